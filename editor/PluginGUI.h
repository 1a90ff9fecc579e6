#pragma once

#include <array>
#include <functional>
#include <memory>
#include <juce_audio_processors/juce_audio_processors.h>
#include "controls/ButtonLAF.h"
#include "controls/ExtraComponent.h"
#include "controls/IOMeter.h"
#include "controls/MComboBox.h"
#include "controls/MComboBoxParameterAttachment.h"
#include "controls/MSlider.h"
#include "controls/MToggleButton.h"
#include "controls/SliderLAF.h"
#include "controls/ToastMessage.h"
#include "editor/K571GUI.h"
#include "editor/K573GUI.h"
#include "editor/LayoutRect.h"
#include "presets/MPresetManager.h"
#include "processor/PluginIds.h"
#include "processor/PluginProcessor.h"


// The main panel: both section panels side by side, the global switches of the top row, the
// ducking and output-stage controls with their displays, the level meter, the preset manager and
// a toast for notices, laid out in the 2002 x 1218 space of the background. Its timers dim the
// controls that have no effect, apply the mono-track rule and the Ctrl+Alt switch-off, and tell
// the host about edits that change no parameter.
class PluginGUI : public juce::AudioProcessorEditor,
                  public juce::Button::Listener,
                  public juce::Slider::Listener,
                  public juce::MultiTimer,
                  public MComboBox::Listener
{
public:
    enum TimerIds { editTimer = 0, behaviourTimer = 4 };
    static constexpr int editIntervalMs = 500, behaviourIntervalMs = 100;

    explicit PluginGUI (PluginProcessor&);
    ~PluginGUI() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override {}
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override {}
    void timerCallback (int timerID) override;
    void comboBoxChanged (MComboBox*) override {}

    // "Set Default Size": the state takes the panel's size, and the host hears of the edit.
    void storeSize();

    // The per-control switch-off under Ctrl+Alt and its undoing, for one of the fifteen controls.
    void bypassHoveredControl (juce::Component&);
    void restoreBypassedControl (juce::Component&);

    // After a preset load or an A/B switch: the meter-mode toggle and the meter's mode both follow
    // the state value.
    void applyMeterModeFromState();

    // Whether the pointer touches a control; the mouse's own answer unless a test replaces it.
    std::function<bool (juce::Component&)> isTouchedByPointer = [] (juce::Component& c)
    {
        return c.isMouseOverOrDragging (false);
    };

    // The design rectangle r scaled to the panel's current size and given to c.
    void setScaledBounds (const LayoutRect& r, juce::Component& c);
    void layoutButton (const LayoutRect& r, LAFs::ButtonLAF& look, juce::Button& b);
    void layoutSlider (const LayoutRect& r, LAFs::SliderLAF& look, juce::Slider& s);

    // The background that is shown (by Module Order), from the shared artwork store.
    juce::Image getBackground() const;
    const Artwork::Source& getBackgroundSource() const noexcept  { return background; }
    juce::Rectangle<float> getDelayIconArea() const noexcept   { return delayIconArea; }
    juce::Rectangle<float> getReverbIconArea() const noexcept  { return reverbIconArea; }
    // The routing-icon frame each section shows now (0 dry input, 1 fed by the other section).
    int getDelayIconFrame() const;
    int getReverbIconFrame() const;
    juce::Array<juce::Image> getDelayIconFrames() const;
    juce::Array<juce::Image> getReverbIconFrames() const;

    // The fifteen controls with a per-control switch, in the order the timer treats them.
    const std::array<juce::Component*, 15>& getSwitchableControls() const noexcept { return switchable; }

private:
    PluginProcessor* processor;

public:
    K571GUI delayPanel { *processor };
    K573GUI reverbPanel { *processor };

    LAFs::ButtonLAF bypassLook { LAFs::ButtonLAF::bypass, false };
    juce::ToggleButton bypassButton;
    LAFs::ButtonLAF polarityLook { LAFs::ButtonLAF::polarity, false };
    juce::ToggleButton polarityButton;
    LAFs::ButtonLAF oversamplingLook { LAFs::ButtonLAF::oversampling, false };
    juce::ToggleButton oversamplingButton;
    LAFs::ButtonLAF moduleOrderLook { LAFs::ButtonLAF::moduleOrder, false };
    juce::ToggleButton moduleOrderButton;
    LAFs::SliderLAF mixTypeLook { LAFs::SliderLAF::mixRule, LAFs::SliderLAF::stepper };
    MSlider mixTypeSlider { {} };
    LAFs::ButtonLAF processingTypeLook { LAFs::ButtonLAF::routing, false };
    juce::ToggleButton processingTypeButton;
    LAFs::ButtonLAF abSwitchLook { LAFs::ButtonLAF::abSwitch, false };
    juce::ToggleButton abSwitchButton;
    LAFs::ButtonLAF abCopyLook { LAFs::ButtonLAF::abCopy, true };
    juce::ToggleButton abCopyButton;
    LAFs::ButtonLAF noiseSwitchLook { LAFs::ButtonLAF::noise, false };
    juce::ToggleButton noiseSwitchButton;
    LAFs::SliderLAF noiseLook { LAFs::SliderLAF::noiseDisplay, LAFs::SliderLAF::filmStrip };
    MSlider noiseSlider { {} };
    LAFs::SliderLAF mainOutLook { LAFs::SliderLAF::mainOutDisplay, LAFs::SliderLAF::filmStrip };
    MSlider mainOutSlider { {} };
    juce::ToggleButton infoDumpButton;
    MComboBox duckingPosBox;
    LAFs::SliderLAF duckingModeLook { LAFs::SliderLAF::duckingMode, LAFs::SliderLAF::segments };
    MSlider duckingModeSlider { {} };
    LAFs::SliderLAF duckingRatioLook { LAFs::SliderLAF::whiteLeft, LAFs::SliderLAF::filmStrip };
    MSlider duckingRatioSlider { {} };
    LAFs::SliderLAF duckingThresholdLook { LAFs::SliderLAF::mainKnob, LAFs::SliderLAF::filmStrip };
    MSlider duckingThresholdSlider { {} };
    ExtraComponent gainReductionDisplay { ExtraComponent::turquoiseRing, [this] { return gainReductionPosition(); } };
    LAFs::SliderLAF duckingRelLook { LAFs::SliderLAF::whiteRight, LAFs::SliderLAF::filmStrip };
    MSlider duckingRelSlider { {} };
    LAFs::ButtonLAF resetLook { LAFs::ButtonLAF::reset, true };
    MToggleButton resetButton;
    LAFs::SliderLAF outLook { LAFs::SliderLAF::mainKnob, LAFs::SliderLAF::filmStrip };
    MSlider outSlider { PluginIds::outGain };
    ExtraComponent outDisplay { ExtraComponent::whiteRing, [this] { return (float) (outSlider.getValue() + 12.0) / 24.0f; } };
    LAFs::SliderLAF satLook { LAFs::SliderLAF::mainKnob, LAFs::SliderLAF::filmStrip };
    MSlider satSlider { PluginIds::outSat };
    ExtraComponent satDisplay { ExtraComponent::redRing, [this] { return (float) satSlider.getValue() / 10.0f; } };
    LAFs::SliderLAF mixLook { LAFs::SliderLAF::mainKnob, LAFs::SliderLAF::filmStrip };
    MSlider mixSlider { PluginIds::outMix };
    LAFs::SliderLAF bbdTypeLook { LAFs::SliderLAF::bbdMode, LAFs::SliderLAF::stepper };
    MSlider bbdTypeSlider { {} };
    ExtraComponent animation { ExtraComponent::starField, [] { return 0.0f; } };
    LAFs::ButtonLAF meterModeLook { LAFs::ButtonLAF::meterMode, false };
    juce::ToggleButton meterModeButton;
    IOMeter levelMeter { [this] { return (float) processor->getFastLevel (0); },
                         [this] { return (float) processor->getPeakLevel (0); },
                         [this] { return (float) processor->getFastLevel (1); },
                         [this] { return (float) processor->getPeakLevel (1); } };
    MPresetManager presetManager { *processor };
    ToastMessage toast;

private:
    void setupButton (juce::Button& b, LAFs::ButtonLAF& look, bool callNow);
    void setupSlider (juce::Slider& s, LAFs::SliderLAF& look);
    void createAttachments();
    void updateBehaviour();
    void switchAbSide();
    void applyModuleOrder();
    void applyMeterMode();
    bool reverbFirst() const;

    float gainReductionPosition() const;

    Artwork::Source background;
    Artwork::Source delayIcon, reverbIcon;
    int paintedDelayIconFrame = -2, paintedReverbIconFrame = -2;   // what the last paint showed
    juce::Rectangle<float> delayIconArea, reverbIconArea;
    std::array<juce::Component*, 15> switchable {};

    std::vector<std::unique_ptr<juce::ButtonParameterAttachment>> buttonAttachments;
    std::vector<std::unique_ptr<juce::SliderParameterAttachment>> sliderAttachments;
    std::unique_ptr<MComboBoxParameterAttachment> duckingPosAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginGUI)
};
