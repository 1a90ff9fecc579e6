#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "controls/ButtonLAF.h"
#include "controls/LabelComponent.h"
#include "controls/MComboBox.h"
#include "controls/MSlider.h"
#include "controls/MToggleButton.h"
#include "controls/SliderLAF.h"
#include "controls/Tapping.h"
#include "editor/DelayPanelLayout.h"
#include "editor/LayoutRect.h"
#include "editor/ReverbPanelLayout.h"

class PluginProcessor;

// What the delay and the reverb panel share: the 820 x 1218 layout space scaled to the panel,
// the set-up and layout of controls with their looks, the time-division items with the rhythm
// suffix, the tempo lock's target, the power mask and the pointer tracking of the Shift hint.
class SectionPanel : public juce::AudioProcessorEditor,
                     public juce::Button::Listener,
                     public juce::Slider::Listener,
                     public juce::MultiTimer,
                     public MComboBox::Listener
{
public:
    explicit SectionPanel (PluginProcessor&);
    ~SectionPanel() override;

    void paintOverChildren (juce::Graphics&) override {}
    void comboBoxChanged (MComboBox*) override {}

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    // Puts back the panel's own rules after someone else enabled its controls (the per-control
    // switch-on under Ctrl+Alt): a knob locked to the host tempo stays disabled.
    virtual void applyControlRules() = 0;

    static constexpr int tempoTimer = 0, maskTimer = 4, timerInterval = 100;
    // Both section panels share one design space.
    static constexpr float baseWidth = DelayPanelLayout::width, baseHeight = DelayPanelLayout::height;
    static_assert (ReverbPanelLayout::width == baseWidth && ReverbPanelLayout::height == baseHeight);
    static constexpr float maskClear = 0.0f, maskDimmed = 0.5f;

    // A design rectangle scaled to a panel of width x height, each product in float, truncated.
    static juce::Rectangle<int> scaled (const LayoutRect& base, int width, int height) noexcept;

    // The power mask covers the panel below its power switch, in proportion to the panel.
    static juce::Rectangle<int> maskBounds (int width, int height) noexcept;

    // Pixels for a full-scale drag by slider look kind; 0 keeps JUCE's default.
    static int dragSensitivity (int sliderKind, juce::Rectangle<int> bounds) noexcept;

    // " D" for dotted (1), " T" for triplet (2), nothing otherwise.
    static juce::String rhythmSuffix (double rhythmValue);

    // The value a tempo-locked knob takes: clamped to its range and snapped to its interval.
    static double lockedValue (const juce::Slider& knob, double wanted) noexcept;

    // Timer 0 runs the lock's handler again only when the knob is not at the tempo's target,
    // compared as the knob holds its value, so a target it already has is not sent every tick.
    static bool isAtLockedValue (const juce::Slider& knob, double wanted) noexcept;

    // Component alpha is stored in 8 bits: true when it reads back as `wanted` would.
    static bool hasAlpha (const juce::Component&, float wanted) noexcept;

protected:
    // Starts the two 100 ms timers and runs each once.
    void startPanelTimers();

    void setupButton (juce::Button&, LAFs::ButtonLAF&, bool runHandler);
    void setupSlider (MSlider&, LAFs::SliderLAF&);
    void layoutComponent (const LayoutRect& base, juce::Component&);
    void layoutSlider (const LayoutRect& base, MSlider&, LAFs::SliderLAF&);
    void layoutButton (const LayoutRect& base, juce::Button&, LAFs::ButtonLAF&);

    // Switches and tap pads count a click only in the middle of their picture.
    static void switchHit (MToggleButton&);
    static void padHit (Tapping&);

    // The knob's circle with the value band below it.
    static void knobHit (MSlider&, float centreY = 0.816f, float radius = 1.0f);

    // Invisible click areas over printed numbers: one per value, named prefix + value + "btn".
    template <size_t N>
    void createMarks (LAFs::ButtonLAF& look, const juce::String& prefix, const std::array<float, N>& values,
                      juce::OwnedArray<juce::ToggleButton>& marks)
    {
        for (auto value : values)
            addMark (look, prefix + juce::String (value) + "btn", marks);
    }

    // The seven division items with their colours, the panel as their listener.
    void addDivisionItems (MComboBox&);

    // Relabels the division items for the rhythm and shows the stored division on the face.
    void relabelDivisions (MComboBox&, double rhythmValue, int storedDivisionSlot);

    void applyLockRule (juce::Button& lock, juce::Slider& knob);

    // Timer 4: the mask clear or dimmed by the power switch; repaints on a change.
    void followPower (juce::Component& mask, const juce::Button& power);

    // The display of the effective time fades in on a press over the rhythm selector, and in
    // timer 0 while Shift is held with the pointer in the division selector or over the rhythm.
    void setTimeHint (MComboBox&, juce::Slider& rhythm, LabelComponent& display);
    void showTimeHintOnShift();

    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attach (const juce::String& id, juce::Slider&);
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attach (const juce::String& id, juce::Button&);

    PluginProcessor& processor;
    juce::Point<int> lastPointer;

private:
    MComboBox* hintBox = nullptr;
    juce::Slider* hintRhythm = nullptr;
    LabelComponent* hintDisplay = nullptr;

    void trackPointer (const juce::MouseEvent&, bool atMouseDown);
    void addMark (LAFs::ButtonLAF&, const juce::String& name, juce::OwnedArray<juce::ToggleButton>&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SectionPanel)
};
