#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class PluginProcessor;

// What the main panel's 100 ms timer decides for single controls: dimming the ones that have no
// effect, the mono-track rule and the Ctrl+Alt switch-off. Alphas tell the states apart: full 1.0,
// dimmed 0.45, switched off 0.5; below 0.75 counts as not shown at full strength.
namespace MainPanelRules
{
    inline constexpr float fullAlpha = 1.0f, dimmedAlpha = 0.45f, switchedOffAlpha = 0.5f;
    inline constexpr float shownThreshold = 0.75f, noticeFloor = 0.4f;

    inline bool isDimmed (const juce::Component& c) noexcept { return c.getAlpha() < shownThreshold; }
    inline bool isShown (const juce::Component& c) noexcept  { return c.getAlpha() > shownThreshold; }

    // BBD Type, the Noise switch and the Noise slider follow BBD Power and the Noise switch.
    // Returns whether the Noise slider changed, so the caller repaints its area.
    bool dimDelayDependents (bool bbdPowerOn, juce::Component& bbdType, juce::Button& noiseSwitch,
                             juce::Component& noiseSlider);

    // A track is mono without a main input bus or with fewer than two channels on it.
    bool isMonoTrack (const juce::AudioProcessor&);

    // Dims and disables a stereo-only control on a mono track and brings it back on a stereo one.
    // Returns whether anything changed.
    bool applyMonoRule (bool mono, juce::Component&);

    // Ctrl and Alt held over a control whose switch is on: the processor treats it as neutral and
    // it is drawn at half strength. Returns whether it was switched off.
    bool switchOffTouched (PluginProcessor&, juce::Component&, juce::ModifierKeys, bool touched);

    // Neither Ctrl nor Alt held: a control switched off comes back. Returns whether it did.
    bool restoreSwitchedOff (PluginProcessor&, juce::Component&, juce::ModifierKeys);

    // The notice for a stereo-only control clicked on a mono track.
    juce::String monoTrackNotice (const juce::String& controlName);
    inline const juce::String rightOffsetName { "Right Channel Delay Offet" };
    inline const juce::String pingPongName    { "Ping Pong" };
}
