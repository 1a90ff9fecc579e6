/*
 * Renders audio through a complete PluginProcessor and checks the output together with what the
 * processor reports: latency, tempo-locked times, meters and gain readouts. Most tests take a
 * processor from prepared(), which applies the parameters before prepareToPlay, and pass
 * repeatable noise through run(), which overwrites the buffer block by block; a test that needs
 * the input afterwards keeps a copy. The tempo tests call processBlock directly and change the bpm
 * of a FixedTempo between blocks. Where two renders are compared with each other, the shared
 * random generator is seeded anew before each processor is built, so that only the tested
 * parameter differs.
 */
#include "support/ProcessorTestSupport.h"
#include "processor/PluginIds.h"
#include "dsp/stk/Random15.h"

using namespace k562test;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    // A play head that reports a tempo and leaves the other position fields unset. Tests change
    // bpm between blocks, and the next processBlock sees the new value.
    class FixedTempo : public juce::AudioPlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (bpm);
            return info;
        }
        double bpm = 120.0;
    };

    // The same seed gives the same samples on each call. nextFloat lies in [0, 1), so samples lie
    // in [-level, level): at level 0.5 a draw of 0.75 becomes 0.25. The channels are filled one
    // after the other from one sequence, so left and right differ.
    juce::AudioBuffer<float> noise (int channels, int length, float level, int seed)
    {
        juce::Random random (seed);
        juce::AudioBuffer<float> audio (channels, length);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < length; ++i)
                audio.setSample (ch, i, level * (random.nextFloat() * 2.0f - 1.0f));
        return audio;
    }

    // Feeds the buffer through in blocks no longer than the prepared size. The last one may be
    // shorter: 4800 samples make 18 blocks of 256 and one of 192.
    void run (PluginProcessor& p, juce::AudioBuffer<float>& audio, int block = blockSize)
    {
        juce::MidiBuffer midi;
        for (int start = 0; start < audio.getNumSamples(); start += block)
        {
            const int n = juce::jmin (block, audio.getNumSamples() - start);
            // The view points into audio's own memory, so the processor's output replaces the
            // input there without a copy.
            juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, n);
            p.processBlock (view, midi);
        }
    }

    class ChainTest : public FreshHomeTest
    {
    protected:
        // Settings go in before prepareToPlay, so the processor is prepared, and its latency can
        // be read, with them already in force. The pairs hold pointers to the ids, which must
        // outlive the call.
        std::unique_ptr<PluginProcessor> prepared (std::initializer_list<std::pair<const juce::String*, float>> settings = {})
        {
            auto p = makeProcessor();
            for (const auto& [id, v] : settings)
                setValue (*p, *id, v);
            p->prepareToPlay (rate, blockSize);
            return p;
        }
    };
}

TEST_F (ChainTest, BypassOutputsTheInputDelayedByTheReportedLatency)
{
    struct Case { float os, bbd, rev, parallel; };
    const Case cases[] = {
        { 0, 1, 1, 0 }, { 1, 1, 1, 0 }, { 1, 0, 1, 0 }, { 1, 1, 0, 0 }, { 1, 0, 0, 0 },
        { 1, 1, 1, 1 }, { 1, 0, 1, 1 }, { 0, 0, 0, 1 },
    };

    for (const auto& c : cases)
    {
        auto p = prepared ({ { &PluginIds::oversampling, c.os }, { &PluginIds::bbdPower, c.bbd },
                             { &PluginIds::revPower, c.rev }, { &PluginIds::processingType, c.parallel },
                             { &PluginIds::bypass, 1.0f } });
        // Read anew for each case, after preparation, because the settings of the case can change
        // it.
        const int latency = p->getLatencySamples();
        const auto input = noise (2, 4096, 0.5f, 7);
        auto audio = input;
        run (*p, audio);

        // Equality is exact, so bypass may not filter or scale at all. With a latency of 98,
        // samples 0 to 97 must be zero and sample 98 must equal input sample 0. Collecting the
        // result in one flag gives one message per case instead of one per sample.
        bool exact = true;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                exact = exact && audio.getSample (ch, i) == (i >= latency ? input.getSample (ch, i - latency) : 0.0f);
        EXPECT_TRUE (exact) << "os " << c.os << " bbd " << c.bbd << " rev " << c.rev << " parallel " << c.parallel
                            << " latency " << latency;
    }
}

TEST_F (ChainTest, ParallelWithBothSectionsOffPassesTheInputUnchanged)
{
    // Input and output are compared at the same index, so this setting may add no delay either.
    auto p = prepared ({ { &PluginIds::processingType, 1.0f }, { &PluginIds::bbdPower, 0.0f }, { &PluginIds::revPower, 0.0f } });
    const auto input = noise (2, 2048, 0.5f, 3);
    auto audio = input;
    run (*p, audio);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_EQ (audio.getSample (ch, i), input.getSample (ch, i)) << ch << " " << i;
}

TEST_F (ChainTest, ParallelHalvesAddUpInTimeWithOneSectionOversampled)
{
    // Only the delay section runs, fully dry inside (BBD Mix 0): the delay half and the bypassed
    // reverb half must meet in time, so the output is the input delayed by the reported latency.
    auto p = prepared ({ { &PluginIds::processingType, 1.0f }, { &PluginIds::revPower, 0.0f },
                         { &PluginIds::bbdMix, 0.0f }, { &PluginIds::oversampling, 1.0f } });
    const int latency = p->getLatencySamples();
    // 98 is twice the 49 samples of one section, the offset used in the last check. The test stops
    // here if it changes, because the lags below would no longer mean anything.
    ASSERT_EQ (latency, 98);

    const auto input = noise (2, 8192, 0.3f, 5);
    auto audio = input;
    run (*p, audio);

    // Correlation with the input at a lag: the whole signal sits at the reported latency, none of
    // it one section latency early.
    auto correlation = [&] (int lag)
    {
        double sum = 0.0, energy = 0.0;
        for (int i = 4096; i < audio.getNumSamples(); ++i)
        {
            sum += (double) audio.getSample (0, i) * input.getSample (0, i - lag);
            energy += (double) input.getSample (0, i - lag) * input.getSample (0, i - lag);
        }
        return sum / energy;
    };

    // If one half arrived 49 samples early, this value would drop and the next would rise. Over
    // 4096 samples chance alone gives about 1/64, or 0.016, well below the limit of 0.1.
    EXPECT_GT (correlation (latency), 0.85);
    EXPECT_LT (std::abs (correlation (latency - 49)), 0.1);
}

TEST_F (ChainTest, PolarityFlipInvertsTheFinalOutput)
{
    auto render = [this] (float polarity)
    {
        // The generator is shared by all processors, so without a new seed the second render would
        // continue the sequence where the first left it.
        stk::seedRandom15 (11);
        auto p = prepared ({ { &PluginIds::polarity, polarity }, { &PluginIds::noiseSwitch, 0.0f },
                             { &PluginIds::bbdMix, 50.0f }, { &PluginIds::revMix, 40.0f }, { &PluginIds::outSat, 3.0f } });
        auto audio = noise (2, 4096, 0.4f, 9);
        run (*p, audio);
        return audio;
    };

    const auto plain = render (0.0f);
    const auto flipped = render (1.0f);
    // The samples must be exact negatives although the output saturation is turned up; a flip
    // ahead of a stage that treats the two signs differently would not give that.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < plain.getNumSamples(); ++i)
            ASSERT_EQ (flipped.getSample (ch, i), -plain.getSample (ch, i)) << ch << " " << i;
}

TEST_F (ChainTest, ModuleOrderChangesTheSeriesChain)
{
    auto render = [this] (float order)
    {
        stk::seedRandom15 (5);
        auto p = prepared ({ { &PluginIds::moduleOrder, order }, { &PluginIds::bbdMix, 60.0f },
                             { &PluginIds::revMix, 60.0f }, { &PluginIds::bbdSat, 8.0f } });
        auto audio = noise (2, 8192, 0.4f, 2);
        run (*p, audio);
        return audio;
    };

    // The parameter acts as a switch at 0.5: 0.0 and 0.4 must render identically, as must 0.5 and
    // 1.0, while 0.4 and 0.5 must differ. The settings keep both sections audible, as their order
    // could not be heard otherwise.
    const auto at0 = render (0.0f), at04 = render (0.4f), at05 = render (0.5f), at1 = render (1.0f);
    auto same = [] (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (0, i) != b.getSample (0, i))
                return false;
        return true;
    };
    EXPECT_TRUE (same (at0, at04));
    EXPECT_TRUE (same (at05, at1));
    EXPECT_FALSE (same (at04, at05));
}

TEST_F (ChainTest, ALockedPreDelayFollowsTheHostTempoItself)
{
    // DAW sync switched on before the host's tempo has arrived (a host that sets both at once,
    // or its first block) takes the beat of the 11 bpm stand-in, 1000 ms after the clamp; the
    // tempo that arrives with the next block must bring it to one beat of that tempo, editor or
    // no editor, and so must every later change of tempo. Unlocked, the knob's value stays.
    auto p = prepared ({ { &PluginIds::preDelay, 250.0f } });
    FixedTempo playHead;
    p->setPlayHead (&playHead);
    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;

    // Checked before any block has run, so the parameter change alone must set the value: 60000 /
    // 11 is about 5455 ms, limited to 1000.
    setValue (*p, PluginIds::revLockToDaw, 1.0f);
    EXPECT_NEAR (p->effectivePreDelay.load(), 1000.0f, 1e-3);

    struct Step { double bpm; float expectedMs; };
    // One beat is 60000 / bpm: 468.75 ms at 128, 600 at 100 and 300 at 200. At 45 it would be 1333
    // ms, so the limit of 1000 applies.
    for (const auto& step : { Step { 128.0, 60000.0f / 128.0f }, Step { 100.0, 600.0f }, Step { 45.0, 1000.0f }, Step { 200.0, 300.0f } })
    {
        playHead.bpm = step.bpm;
        audio.clear();
        p->processBlock (audio, midi);
        EXPECT_NEAR (p->effectivePreDelay.load(), step.expectedMs, 1e-3) << step.bpm;
        // The plate has to receive the same time as the published value, here in seconds instead
        // of milliseconds.
        EXPECT_NEAR (p->getReverbSection().getPlate().getPreDelaySeconds(), step.expectedMs / 1000.0, 1e-6) << step.bpm;
    }
    EXPECT_FLOAT_EQ (valueOf (*p, PluginIds::preDelay), 250.0f) << "the processor leaves the parameter to the editor";

    setValue (*p, PluginIds::revLockToDaw, 0.0f);
    // Still locked, 90 bpm would give 666.7 ms; 250 shows that the knob's value is back in use.
    playHead.bpm = 90.0;
    p->processBlock (audio, midi);
    EXPECT_NEAR (p->effectivePreDelay.load(), 250.0f, 1e-3);
    // playHead is declared after p and so destroyed before it; clearing the pointer keeps the
    // processor from holding a dangling one.
    p->setPlayHead (nullptr);
}

TEST_F (ChainTest, HostTempoIsClampedAndOnlyANewTempoResendsTheClock)
{
    auto p = prepared ({ { &PluginIds::bbdLockToDaw, 1.0f } });
    FixedTempo playHead;
    p->setPlayHead (&playHead);
    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;

    // 10 bpm is raised to 20, and one beat at 20 bpm is 60 / 20 = 3 seconds. Below, 4000 is
    // lowered to 3000, which gives 60 / 3000 = 0.02 seconds.
    playHead.bpm = 10.0;
    audio.clear();
    p->processBlock (audio, midi);
    EXPECT_EQ (p->hostTempo.load(), 20.0);
    EXPECT_NEAR (p->getDelaySection().getChip (0).getDelayTime(), 3.0, 1e-6);

    playHead.bpm = 4000.0;
    p->processBlock (audio, midi);
    EXPECT_EQ (p->hostTempo.load(), 3000.0);
    EXPECT_NEAR (p->getDelaySection().getChip (0).getDelayTime(), 0.02, 1e-6);

    // A repeated tempo does not re-send: a clock rate stored behind the dispatch's back stays unused.
    setValue (*p, PluginIds::bbdLockToDaw, 0.0f);
    // Written straight into the stored values, past setValue, so no parameter change is announced.
    // The tempo is still 3000, hence the old rate of 120 stays in effect until 90 bpm arrives and
    // the stored 300 is picked up.
    p->parameterValues[ParamSlot::clockRate].store (300.0f);
    p->processBlock (audio, midi);
    EXPECT_NEAR (p->effectiveClockRate.load(), 120.0f, 1e-3);

    playHead.bpm = 90.0;
    p->processBlock (audio, midi);
    EXPECT_NEAR (p->effectiveClockRate.load(), 300.0f, 1e-3);
    p->setPlayHead (nullptr);
}

TEST_F (ChainTest, ClipperReadoutRisesForOvershoots)
{
    // With both sections off, the level reaching the clipper is that of the test signal.
    auto p = prepared ({ { &PluginIds::bbdPower, 0.0f }, { &PluginIds::revPower, 0.0f } });
    auto quiet = noise (2, 2048, 0.2f, 1);
    run (*p, quiet);
    EXPECT_NEAR (p->getClipReduction(), 0.0, 1e-9);

    juce::AudioBuffer<float> loud (2, 2048);
    // Every sample has magnitude 2, so the RMS is exactly 2 in any block, and clipping to 1 costs
    // 6.02 dB.
    for (int i = 0; i < 2048; ++i)
        for (int ch = 0; ch < 2; ++ch)
            loud.setSample (ch, i, (i % 2) ? 2.0f : -2.0f);
    run (*p, loud);
    EXPECT_NEAR (p->getClipReduction(), 20.0 * std::log10 (2.0), 0.01);   // RMS 2 clipped to RMS 1
}

TEST_F (ChainTest, OutputDuckerReadoutRisesAtOnceAndFallsOverHalfASecond)
{
    auto p = prepared ({ { &PluginIds::bbdPower, 0.0f }, { &PluginIds::revPower, 0.0f },
                         { &PluginIds::duckingPos, 3.0f }, { &PluginIds::duckingMode, 1.0f },
                         { &PluginIds::duckingThreshold, -40.0f }, { &PluginIds::duckingRatio, 10.0f } });
    // A tenth of a second of noise with an RMS near 0.29, about -11 dB, or 29 dB over the
    // threshold. A plain 10:1 ratio would take off some 26 dB, so asking for more than 10 leaves
    // ample room.
    auto loud = noise (2, 4800, 0.5f, 4);
    run (*p, loud);
    const double ducked = p->getGainReduction();
    EXPECT_GT (ducked, 10.0);

    // After 0.25 s of silence the readout must be partly down; the further 0.4 s below brings the
    // silence to 0.65 s, by when it must have reached zero.
    juce::AudioBuffer<float> silence (2, (int) (0.25 * rate));
    silence.clear();
    run (*p, silence);
    const double falling = p->getGainReduction();
    EXPECT_LT (falling, ducked);
    EXPECT_GT (falling, 0.5);

    juce::AudioBuffer<float> more (2, (int) (0.4 * rate));
    more.clear();
    run (*p, more);
    EXPECT_NEAR (p->getGainReduction(), 0.0, 0.01);

    // No block runs after the switch, so the readout itself must give exactly 0 as soon as the
    // mode is off.
    setValue (*p, PluginIds::duckingMode, 0.0f);
    EXPECT_EQ (p->getGainReduction(), 0.0);
}

TEST_F (ChainTest, NonFiniteInputIsTreatedAsSilence)
{
    auto p = prepared ({ { &PluginIds::bbdMix, 50.0f }, { &PluginIds::revMix, 50.0f } });
    auto audio = noise (2, 4096, 0.5f, 8);
    // The bad samples cross the block boundary at 256, NaN on the left and infinity on the right.
    // One that entered a delay line or a filter state could return much later, so the output is
    // checked to its end.
    for (int i = 100; i < 300; ++i)
    {
        audio.setSample (0, i, std::numeric_limits<float>::quiet_NaN());
        audio.setSample (1, i, std::numeric_limits<float>::infinity());
    }
    run (*p, audio);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (audio.getSample (ch, i))) << ch << " " << i;
}

TEST_F (ChainTest, OversizedAndEmptyBlocksAreHandled)
{
    auto p = prepared();
    // 5 * 256 + 17 = 1297 samples, passed in a single call instead of through run(), which would
    // split them.
    auto big = noise (2, blockSize * 5 + 17, 0.5f, 6);
    juce::MidiBuffer midi;
    p->processBlock (big, midi);     // five and a bit prepared blocks in one call
    for (int i = 0; i < big.getNumSamples(); ++i)
        ASSERT_TRUE (std::isfinite (big.getSample (0, i)));

    juce::AudioBuffer<float> empty (2, 0);
    p->processBlock (empty, midi);
    // With no samples to measure, the meters must show -60 and not the result of a division by
    // zero samples.
    EXPECT_EQ (p->getMeter (4), -60.0);
    EXPECT_EQ (p->getMeter (10), -60.0);
}

TEST_F (ChainTest, PrepareWithoutAValidRateKeepsTheLastOne)
{
    auto p = prepared();
    // A rate of 0 must not replace the 48000 set by prepared(), and the processor must still
    // render finite audio afterwards.
    p->prepareToPlay (0.0, blockSize);
    EXPECT_EQ (p->getDelaySection().getChip (0).getSampleRate(), rate);
    auto audio = noise (2, 2048, 0.5f, 1);
    run (*p, audio);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        ASSERT_TRUE (std::isfinite (audio.getSample (1, i)));
}
