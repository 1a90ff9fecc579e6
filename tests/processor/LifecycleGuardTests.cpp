// Host calls out of order or out of range, and input no real signal carries: the processor
// must neither corrupt memory nor let an exception or a non-finite sample out.
#include "support/ChildRun.h"
#include "support/ProcessorTestSupport.h"
#include "processor/PluginIds.h"
#include "dsp/stk/Random15.h"

using namespace k562test;

namespace
{
    // The recovery timers of both sections fire at once, as a message loop would let them.
    void recoverSections (PluginProcessor& p)
    {
        for (int id : { 1, 2 })
        {
            p.getDelaySection().timerCallback (id);
            p.getReverbSection().timerCallback (id);
        }
    }

    // Before prepareToPlay nothing is sized: blocks pass through, non-finite samples as 0.
    int processUnprepared()
    {
        auto p = makeProcessor();
        juce::MidiBuffer midi;
        for (int length : { 1, 7, 512, 4096 })
        {
            juce::AudioBuffer<float> buffer (2, length);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < length; ++i)
                    buffer.setSample (ch, i, i == 0 && ch == 1 ? std::numeric_limits<float>::quiet_NaN()
                                                              : 0.25f * (float) (i % 5) - 0.5f);
            p->processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < length; ++i)
                    if (buffer.getSample (ch, i) != (i == 0 && ch == 1 ? 0.0f : 0.25f * (float) (i % 5) - 0.5f))
                        return 3;
        }

        // Once prepared it processes as usual.
        p->prepareToPlay (48000.0, 64);
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        p->processBlock (buffer, midi);
        return 0;
    }

    // Rates above the ceiling keep the last valid rate and cost no memory; nothing throws.
    int prepareAtAbsurdRates()
    {
        auto p = makeProcessor();
        p->prepareToPlay (48000.0, 256);

        for (double rate : { 10.0e6, 1.0e12, 768000.000001, std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN() })
        {
            p->prepareToPlay (rate, 256);
            if (p->getDelaySection().getSpec().sampleRate != 48000.0)
                return 3;
        }

        p->prepareToPlay (768000.0, 256);
        if (p->getDelaySection().getSpec().sampleRate != 768000.0)
            return 4;

        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        buffer.clear();
        p->processBlock (buffer, midi);
        return 0;
    }

    const ChildCaseRegistration unprepared { "process-unprepared", processUnprepared };
    const ChildCaseRegistration absurdRates { "prepare-at-absurd-rates", prepareAtAbsurdRates };

    // Output of a fresh, recovered processor with long feedback for one input spike followed by
    // silence; the noise generator is seeded the same for every run.
    std::vector<float> spikeResponse (float spike, int blocks)
    {
        stk::seedRandom15 (77);
        auto p = makeProcessor();
        setValue (*p, PluginIds::regen, 10.0f);
        setValue (*p, PluginIds::decay, 10.0f);
        setValue (*p, PluginIds::bbdMix, 100.0f);
        setValue (*p, PluginIds::revMix, 100.0f);
        p->prepareToPlay (48000.0, 512);
        recoverSections (*p);

        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            buffer.clear();
            if (b == 0)
            {
                buffer.setSample (0, 10, spike);
                buffer.setSample (1, 10, spike);
            }
            p->processBlock (buffer, midi);
            for (int i = 0; i < 512; ++i)
                out.push_back (buffer.getSample (0, i));
        }
        return out;
    }
}

class LifecycleGuard : public FreshHomeTest {};

TEST_F (LifecycleGuard, ProcessBeforePrepareCorruptsNothing)
{
    const auto outcome = runChildCase ("process-unprepared");
    EXPECT_TRUE (outcome.passed()) << outcome.describe();
}

TEST_F (LifecycleGuard, RatesAboveTheCeilingKeepTheLastValidRate)
{
    // At 10 MHz the lines alone would need gigabytes: the child has 2 GB of address space.
    const auto outcome = runChildCase ("prepare-at-absurd-rates", {}, 60000);
    EXPECT_TRUE (outcome.passed()) << outcome.describe();
}

TEST_F (LifecycleGuard, UndoHistoryStaysBoundedWithoutPrepareOrMessageLoop)
{
    auto p = makeProcessor();   // never prepared; no timer fires in this test
    auto& regen = parameter (*p, PluginIds::regen);
    auto& mix = parameter (*p, PluginIds::outMix);

    auto automate = [&] (int rounds)
    {
        for (int i = 0; i < rounds; ++i)
        {
            p->setStateValue (i, PluginIds::width, PluginIds::EXTRA);
            p->setStateValue (i, PluginIds::height, PluginIds::EXTRA);
            regen.setValueNotifyingHost ((float) (i % 100) / 100.0f);
            mix.setValueNotifyingHost ((float) (i % 70) / 70.0f);
            if (i % 10 == 0)
                stateOf (*p);   // a host's autosave flushes the parameters into the tree
        }
        return p->getUndoManager().getNumberOfUnitsTakenUpByStoredCommands();
    };

    const int afterFirstRun = automate (1000);
    const int afterLongRun = automate (20000);
    EXPECT_GT (afterFirstRun, 0);
    EXPECT_LE (afterLongRun, afterFirstRun * 3 / 2);
}

TEST_F (LifecycleGuard, AHugeInputSampleActsAsOneAtTheInputCeiling)
{
    // +-16 (about +24 dBFS) is the ceiling: any larger finite sample gives exactly the output
    // of a sample at the ceiling, so a broken upstream 1e20 rings no longer than a loud hit.
    constexpr int blocks = 200;   // about two seconds
    const auto atCeiling = spikeResponse (16.0f, blocks);
    for (float huge : { 1.0e10f, 1.0e20f, std::numeric_limits<float>::max() })
        EXPECT_EQ (spikeResponse (huge, blocks), atCeiling) << huge;
    EXPECT_EQ (spikeResponse (-1.0e20f, blocks), spikeResponse (-16.0f, blocks));

    // Below the ceiling nothing is clamped.
    EXPECT_NE (spikeResponse (15.0f, blocks), atCeiling);
}

TEST_F (LifecycleGuard, NonFiniteInputIsSilenceAndNeverLeaves)
{
    const auto silent = spikeResponse (0.0f, 50);
    for (float bad : { -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                       std::numeric_limits<float>::quiet_NaN() })
        EXPECT_EQ (spikeResponse (bad, 50), silent);
}

TEST_F (LifecycleGuard, ExtremeSettingsAndInputNeverGiveANonFiniteOutput)
{
    // Every parameter at its maximum, full-scale noise at the ceiling, in both host modes.
    for (const bool hostBypass : { false, true })
    {
        auto p = makeProcessor();
        for (const auto& id : p->getParameterIds())
            if (id != PluginIds::bypass && id != PluginIds::reset)
                parameter (*p, id).setValueNotifyingHost (1.0f);
        p->prepareToPlay (44100.0, 256);
        recoverSections (*p);

        juce::Random random (3);
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        for (int b = 0; b < 400; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, b % 50 == 0 && i == 3 ? -std::numeric_limits<float>::infinity()
                                                                   : 16.0f * (random.nextFloat() * 2.0f - 1.0f));
            if (hostBypass)
                p->processBlockBypassed (buffer, midi);
            else
                p->processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << "block " << b;
        }
    }
}
