// Host calls from several threads at once, as DAWs make them: the audio thread processes while
// the message thread restores states and saves, and a host thread automates parameters. Run
// under ThreadSanitizer (scripts/tsan.sh) these show every unsynchronised access between them;
// in every build the output stays finite and the states stay whole.
#include "support/ProcessorTestSupport.h"
#include "processor/PluginIds.h"

#include <thread>

using namespace k562test;

class ConcurrentHostCalls : public FreshHomeTest {};

TEST_F (ConcurrentHostCalls, RestoreSaveAndAutomationWhileAudioRuns)
{
    auto p = makeProcessor();
    const auto states = contrastingStates (*p);
    p->prepareToPlay (48000.0, 128);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, badSamples { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        juce::Random random (1);
        while (! stop.load())
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 128; ++i)
                    buffer.setSample (ch, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));
            p->processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 128; ++i)
                    badSamples += std::isfinite (buffer.getSample (ch, i)) ? 0 : 1;
            ++blocks;
        }
    });

    // Automation of every parameter arrives on a thread of the host's own. (Bypass and Reset
    // restart the sections' timers, which only the message thread may do; the switches that
    // change the latency are left to the restores, since JUCE reports a latency from one thread
    // at a time.)
    const juce::StringArray notAutomated { PluginIds::bypass, PluginIds::reset, PluginIds::oversampling,
                                           PluginIds::bbdPower, PluginIds::revPower, PluginIds::processingType };
    std::vector<juce::RangedAudioParameter*> automated;
    for (const auto& id : p->getParameterIds())
        if (! notAutomated.contains (id))
            automated.push_back (&parameter (*p, id));

    std::thread automation ([&]
    {
        juce::Random random (2);
        while (! stop.load())
        {
            automated[(size_t) random.nextInt ((int) automated.size())]->setValueNotifyingHost (random.nextFloat());
            std::this_thread::yield();
        }
    });

    for (int round = 0; round < 40; ++round)
    {
        restore (*p, states[(size_t) round % states.size()]);
        const auto saved = stateOf (*p);
        EXPECT_NE (juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize()), nullptr);
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    stop = true;
    automation.join();
    audio.join();

    EXPECT_EQ (badSamples.load(), 0);
    EXPECT_GT (blocks.load(), 20) << "the audio must run while the states are restored";
}
