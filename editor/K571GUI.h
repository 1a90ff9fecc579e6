#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "controls/ComponentMask.h"
#include "controls/ExtraComponent.h"
#include "controls/LabelComponent.h"
#include "controls/Lamp.h"
#include "controls/MComboBoxParameterAttachment.h"
#include "editor/SectionPanel.h"
#include "processor/PluginIds.h"

class PluginProcessor;

// The panel of the bucket-brigade delay section: every control bound to its parameter, laid
// out in the 820 x 1218 space of its half of the background and scaled to the panel's size.
class K571GUI : public SectionPanel
{
public:
    explicit K571GUI (PluginProcessor&);
    ~K571GUI() override;

    void resized() override;
    void paint (juce::Graphics&) override;

    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void timerCallback (int timerID) override;

    void mouseMove (const juce::MouseEvent&) override;

    juce::String clockRateText() const;

    // Puts back the panel's own rules after someone else enabled its controls: a knob locked
    // to the host tempo stays disabled, and on a one-channel bus R Offset and the ping-pong
    // selector stay dimmed and disabled.
    void applyControlRules() override;

    // Channel count of the main output bus, 0 without one.
    int outputChannelCount() const;

    static constexpr float monoAlpha = 0.45f;

    // The controls are read and switched by the main panel.
    LAFs::ButtonLAF markLook { 0, false };
    LAFs::ButtonLAF powerLook { 25, false };
    MToggleButton powerButton;
    Lamp lamp;
    LAFs::SliderLAF clockRateLook { 6, 0 };
    MSlider clockRateKnob { {} };
    LAFs::ButtonLAF clockUnitLook { 28, false };
    juce::ToggleButton clockUnitButton;
    LAFs::ButtonLAF lockLook { 21, false };
    MToggleButton lockButton;
    MComboBox timeDivisionBox;
    LAFs::SliderLAF offsetLLook { 5, 0 };
    MSlider offsetLKnob { PluginIds::offsetL };
    LAFs::SliderLAF offsetRLook { 5, 0 };
    MSlider offsetRKnob { PluginIds::offsetR };
    LAFs::SliderLAF rhythmLook { 13, 1 };
    MSlider rhythmSelector { {} };
    LAFs::SliderLAF textureLook { 6, 0 };
    MSlider textureKnob { PluginIds::texture };
    Tapping tapPad;
    LAFs::SliderLAF regenLook { 16, 0 };
    MSlider regenKnob { {} };
    LAFs::SliderLAF pingPongLook { 15, 1 };
    MSlider pingPongSelector { {} };
    LAFs::SliderLAF modRateLook { 6, 0 };
    MSlider modRateKnob { {} };
    LAFs::SliderLAF modDepthLook { 6, 0 };
    MSlider modDepthKnob { PluginIds::modDepth };
    LAFs::SliderLAF satLook { 6, 0 };
    MSlider satKnob { PluginIds::bbdSat };
    ExtraComponent satRing;
    LAFs::SliderLAF hpfLook { 7, 0 };
    MSlider hpfSlider { PluginIds::bbdHpf };
    LAFs::SliderLAF bwLook { 6, 0 };
    MSlider bwKnob { PluginIds::bbdBw };
    LAFs::SliderLAF lpfLook { 8, 0 };
    MSlider lpfSlider { PluginIds::bbdLpf };
    LAFs::SliderLAF inputLook { 7, 0 };
    MSlider inputSlider { {} };
    LAFs::ButtonLAF phaseLook { 27, false };
    MToggleButton phaseButton;
    LAFs::SliderLAF mixLook { 6, 0 };
    MSlider mixKnob { {} };
    LAFs::SliderLAF outputLook { 8, 0 };
    MSlider outputSlider { {} };
    juce::OwnedArray<juce::ToggleButton> regenMarks;
    LabelComponent rateDisplay;
    ComponentMask powerMask;

private:
    std::array<float, 11> markValues { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    int lastChannelCount = 3;

    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    std::unique_ptr<ButtonAttachment> powerAttachment;
    std::unique_ptr<SliderAttachment> clockRateAttachment;
    std::unique_ptr<ButtonAttachment> lockAttachment;
    std::unique_ptr<SliderAttachment> offsetLAttachment, offsetRAttachment, rhythmAttachment,
                                      textureAttachment, regenAttachment, pingPongAttachment,
                                      modRateAttachment, modDepthAttachment, satAttachment,
                                      hpfAttachment, bwAttachment, lpfAttachment, inputAttachment;
    std::unique_ptr<ButtonAttachment> phaseAttachment;
    std::unique_ptr<SliderAttachment> mixAttachment, outputAttachment;
    std::unique_ptr<MComboBoxParameterAttachment> timeDivisionAttachment;

    void createRegenMarks();
    void layoutRegenMarks();
    void layoutOffsets();
    void followHostTempo();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (K571GUI)
};
