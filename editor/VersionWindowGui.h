#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class PluginProcessor;

// The About window: logo on the left, product, version, build date, notice and the plug-in
// format and system on the right, the maker's web site at the bottom. The editor owns it hidden,
// lays it over its centre and drives the two flags below.
class VersionWindowGui : public juce::AudioProcessorEditor
{
public:
    explicit VersionWindowGui (PluginProcessor&);
    ~VersionWindowGui() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void setupLink (juce::HyperlinkButton& button, const juce::URL& target, const juce::String& text);

    // The text block as painted, composed from the processor's current host info.
    juce::String composeText() const;

    // The build date in the compiler's form ("Jan  9 2026") and the year cut from it.
    static juce::String yearOf (const juce::String& buildDate);

    juce::Rectangle<float> getLogoArea() const noexcept;
    juce::Rectangle<int> getTextArea() const noexcept;

    juce::HyperlinkButton link;
    const juce::String version { "2.5.2" };
    const juce::String buildDate { __DATE__ };
    const juce::String year { yearOf (buildDate) };

    // 1 while the editor wants the overlay shown; the value its timer last applied (-1: none yet).
    int aboutFlag = 0;
    int appliedFlag = -1;

    static constexpr int referenceWidth = 500, referenceHeight = 250;

private:
    PluginProcessor* processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VersionWindowGui)
};
