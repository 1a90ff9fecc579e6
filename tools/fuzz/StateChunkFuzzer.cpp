// libFuzzer target: arbitrary bytes as the host's state chunk. Each input is restored into one
// prepared processor; then the processor must still hold finite parameter values, process a
// block into finite output, and save a state that restores and saves again to the same bytes.
// Any violation aborts, so the fuzzer keeps the input.
#include <juce_events/juce_events.h>

#include "processor/PluginProcessor.h"
#include "tools/FreshHome.h"

namespace
{
    struct Fixture
    {
        Fixture()
        {
            k562tools::useFreshHome ("fuzz-home");
            juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_VST3;
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
            processor = std::make_unique<PluginProcessor>();
            processor->prepareToPlay (48000.0, 64);
            processor->getStateInformation (cleanState);
        }

        juce::ScopedJuceInitialiser_GUI juce;
        std::unique_ptr<PluginProcessor> processor;
        juce::MemoryBlock cleanState;
        juce::AudioBuffer<float> buffer { 2, 64 };
        juce::MidiBuffer midi;
    };

    void require (bool condition, const char* what)
    {
        if (! condition)
        {
            std::fprintf (stderr, "state fuzzer: %s\n", what);
            std::abort();
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static Fixture fixture;
    auto& p = *fixture.processor;

    p.setStateInformation (data, (int) juce::jmin (size, (size_t) std::numeric_limits<int>::max()));

    for (auto* parameter : p.getParameters().processor.getParameters())
        require (std::isfinite (parameter->getValue()), "a parameter is not finite");
    for (int slot = 0; slot < ParamSlot::count; ++slot)
        require (std::isfinite (p.getParameterValue (slot)), "a dispatched value is not finite");

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < fixture.buffer.getNumSamples(); ++i)
            fixture.buffer.setSample (ch, i, (float) std::sin (0.05 * i + ch));
    p.processBlock (fixture.buffer, fixture.midi);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < fixture.buffer.getNumSamples(); ++i)
            require (std::isfinite (fixture.buffer.getSample (ch, i)), "output is not finite");

    juce::MemoryBlock first, second;
    p.getStateInformation (first);
    p.setStateInformation (first.getData(), (int) first.getSize());
    p.getStateInformation (second);
    require (first == second, "save, restore and save again differ");

    p.setStateInformation (fixture.cleanState.getData(), (int) fixture.cleanState.getSize());
    return 0;
}
