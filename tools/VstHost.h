#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_formats/juce_audio_formats.h>

namespace Steinberg::Vst { class IComponent; }

// A small VST3 host: loads a built bundle the way a DAW does and drives it. Shared by the
// command-line host and the tests that exercise the built module.
namespace vsthost
{
    // A play head that reports a fixed tempo, advancing its position with every block.
    class TempoPlayHead : public juce::AudioPlayHead
    {
    public:
        explicit TempoPlayHead (double bpmToReport) : bpm (bpmToReport) {}

        juce::Optional<PositionInfo> getPosition() const override;
        void advance (int numSamples) noexcept   { samplePosition += numSamples; }
        void setTempo (double newBpm) noexcept   { bpm = newBpm; }
        void setSampleRate (double rate) noexcept { sampleRate = rate; }

    private:
        double bpm;
        double sampleRate = 48000.0;
        juce::int64 samplePosition = 0;
    };

    struct LoadResult
    {
        std::unique_ptr<juce::AudioPluginInstance> instance;
        juce::String error;
    };

    // Loads the first plug-in of the bundle, prepared for the rate and block size with stereo
    // buses. The format manager must outlive the instance.
    LoadResult loadPlugin (juce::AudioPluginFormatManager& formats, const juce::String& bundlePath,
                           double sampleRate, int blockSize);

    // The module's VST3 component, reached through JUCE's hosting extensions; nullptr for a
    // plug-in of another format.
    Steinberg::Vst::IComponent* componentOf (juce::AudioPluginInstance& plugin);

    // The parameter with this exact name, or nullptr.
    juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& processor, const juce::String& name);

    // Sets a parameter by name through the plug-in's own text parsing. Returns an error text,
    // empty on success. Numeric parameters refuse a text that does not start with a number.
    juce::String setParameterFromText (juce::AudioProcessor& processor, const juce::String& name, const juce::String& text);

    // "Name=text" into its two parts; false when there is no "=" or no name.
    bool splitAssignment (const juce::String& assignment, juce::String& name, juce::String& text);

    // Runs the buffer through the processor in blocks of blockSize, advancing the play head.
    void processInBlocks (juce::AudioProcessor& processor, juce::AudioBuffer<float>& audio, int blockSize,
                          TempoPlayHead* playHead);

    // The built-in test signal: stereo plucks and a chord burst, so echoes and the reverb tail
    // are plain to hear.
    juce::AudioBuffer<float> makeTestSignal (double sampleRate, double seconds);

    bool readWav (const juce::File& file, juce::AudioBuffer<float>& audio, double& sampleRate, juce::String& error);

    // Writes through a temporary file that replaces the target only when everything succeeded.
    bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, juce::String& error);

    juce::MemoryBlock getState (juce::AudioProcessor& processor);
    void setState (juce::AudioProcessor& processor, const juce::MemoryBlock& state);

    // One line per parameter: index, name, default text and step count.
    juce::StringArray describeParameters (juce::AudioProcessor& processor);
}
