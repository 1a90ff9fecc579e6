#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "controls/ComponentMask.h"
#include "controls/ExtraComponent.h"
#include "controls/LabelComponent.h"
#include "controls/MComboBoxParameterAttachment.h"
#include "editor/SectionPanel.h"
#include "processor/PluginIds.h"

class PluginProcessor;

// The panel of the plate reverb section: every control bound to its parameter, laid out in the
// 820 x 1218 space of its half of the background and scaled to the panel's size.
class K573GUI : public SectionPanel
{
public:
    explicit K573GUI (PluginProcessor&);
    ~K573GUI() override;

    void resized() override;
    void paint (juce::Graphics&) override {}

    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void timerCallback (int timerID) override;

    juce::String preDelayText() const;

    // Puts back the panel's own rule after someone else enabled its controls: Pre Delay
    // locked to the host tempo stays disabled.
    void applyControlRules() override;

    // The pre-delay that follows the host tempo: one beat in ms.
    double beatLengthMs() const;

    static constexpr float minimumFilterGap = 100.0f;

    // The controls are read and switched by the main panel.
    LAFs::ButtonLAF markLook { 0, false };
    LAFs::ButtonLAF powerLook { 25, false };
    MToggleButton powerButton;
    LAFs::SliderLAF preDelayLook { 6, 0 };
    MSlider preDelayKnob { PluginIds::preDelay };
    LAFs::ButtonLAF lockLook { 21, false };
    MToggleButton lockButton;
    MComboBox timeDivisionBox;
    LAFs::SliderLAF rhythmLook { 13, 1 };
    MSlider rhythmSelector { {} };
    LAFs::SliderLAF dampingLook { 6, 0 };
    MSlider dampingKnob { PluginIds::damping };
    Tapping tapPad;
    LAFs::SliderLAF decayLook { 17, 0 };
    MSlider decayKnob { PluginIds::decay };
    LAFs::SliderLAF diffOneLook { 6, 0 };
    MSlider diffOneKnob { PluginIds::diffOne };
    LAFs::SliderLAF plateSizeLook { 18, 0 };
    MSlider plateSizeSelector { PluginIds::plateSize };
    LAFs::SliderLAF satLook { 6, 0 };
    MSlider satKnob { PluginIds::revSat };
    ExtraComponent satRing;
    LAFs::SliderLAF diffTwoLook { 6, 0 };
    MSlider diffTwoKnob { PluginIds::diffTwo };
    LAFs::SliderLAF hpfLook { 9, 0 };
    MSlider hpfSlider { PluginIds::revHpf };
    LAFs::SliderLAF bandwidthLook { 6, 0 };
    MSlider bandwidthKnob { PluginIds::revBandwidth };
    LAFs::SliderLAF lpfLook { 10, 0 };
    MSlider lpfSlider { PluginIds::revLpf };
    LAFs::SliderLAF inputLook { 9, 0 };
    MSlider inputSlider { {} };
    LAFs::SliderLAF mixLook { 6, 0 };
    MSlider mixKnob { PluginIds::revMix };
    LAFs::SliderLAF outputLook { 10, 0 };
    MSlider outputSlider { {} };
    LabelComponent preDelayDisplay;
    juce::OwnedArray<juce::ToggleButton> plateMarks;
    ComponentMask powerMask;

private:
    std::array<float, 3> markValues { 0, 1, 2 };

    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    std::unique_ptr<ButtonAttachment> powerAttachment;
    std::unique_ptr<SliderAttachment> preDelayAttachment;
    std::unique_ptr<ButtonAttachment> lockAttachment;
    std::unique_ptr<SliderAttachment> rhythmAttachment, dampingAttachment, decayAttachment,
                                      diffOneAttachment, plateSizeAttachment, satAttachment,
                                      diffTwoAttachment, hpfAttachment, bandwidthAttachment,
                                      lpfAttachment, inputAttachment, mixAttachment, outputAttachment;
    std::unique_ptr<MComboBoxParameterAttachment> timeDivisionAttachment;

    void createPlateMarks();
    void layoutPlateMarks();
    void followHostTempo();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (K573GUI)
};
