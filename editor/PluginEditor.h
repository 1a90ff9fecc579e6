#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "controls/ArtworkStore.h"
#include "controls/ButtonLAF.h"
#include "editor/PluginGUI.h"
#include "editor/VersionWindowGui.h"
#include "processor/PluginProcessor.h"

// The plug-in's window: the main panel filling it, the menu button in its top-right corner and
// the About window over a blurred picture of itself. It decides the window size (stored in the
// state, resizable at a fixed ratio), installs the embedded typeface, paints the background and
// the clip lamp, and brings the editor-only state back after a preset load.
class PluginEditor : public juce::AudioProcessorEditor,
                     public juce::Button::Listener,
                     public juce::Slider::Listener,
                     public juce::MultiTimer
{
public:
    enum TimerIds { aboutTimer = 0, lampTimer = 4 };

    explicit PluginEditor (PluginProcessor&);
    ~PluginEditor() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override {}
    void resized() override;
    int getControlParameterIndex (juce::Component&) override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override {}
    void timerCallback (int timerID) override;

    void restoreSize();
    void setupMenuButton (juce::ToggleButton& button, LAFs::ButtonLAF& look);
    void initGuidePaths();
    void showAbout();
    void menuItemChosen (int id);
    void openGuide (const juce::File& guide);

    // How a guide is handed to the desktop and how a missing one is reported; tests replace them.
    std::function<bool (const juce::StringArray&)> launchGuide;
    std::function<void()> warnMissingGuide;
    // The clipper reduction in dB the lamp shows; the processor's readout unless replaced.
    std::function<double()> clipReading;

    juce::Rectangle<float> getClipLampArea() const noexcept { return clipLampArea; }
    const juce::Image& getBlurredBackdrop() const noexcept  { return blurredBackdrop; }
    const juce::StringArray& getGuidePaths() const noexcept { return guidePaths; }
    const juce::PopupMenu& getMenu() const noexcept         { return menu; }

private:
    // First of all members, so it goes last: the artwork the editor drew is let go when the
    // last editor of the process closes.
    Artwork::Store::EditorLease artworkLease;

public:
    LAFs::ButtonLAF menuButtonLook { LAFs::ButtonLAF::menu, true };
    juce::ToggleButton menuButton;
    PluginGUI mainPanel;
    VersionWindowGui aboutWindow;

    static inline const juce::Colour backdropTint { 0xFF232323 };

private:
    void applyAboutFlag();
    void syncAfterPresetLoad();
    void drawScaledBackground (juce::Graphics&, const juce::Image& background, juce::Rectangle<int> target, const juce::Image& unlitLamp);
    float clipLampOpacity() const;
    static juce::Rectangle<int> opaqueCorner (const juce::Image&);

    juce::PopupMenu menu;
    juce::Image blurredBackdrop;
    // The background scaled to the window with the unlit lamp on it: its opaque part without
    // alpha, and the edges where the scaling leaves it partly transparent.
    juce::Image scaledBackgroundImage, backgroundRight, backgroundBottom;
    juce::Rectangle<int> scaledBackgroundBounds;
    const char* scaledFrom = nullptr;   // the embedded background it was scaled from
    juce::StringArray guidePaths;
    juce::Rectangle<float> clipLampArea;
    float paintedLampOpacity = -1.0f;   // what the last paint showed
    PluginProcessor* processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};
