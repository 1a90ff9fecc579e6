/*
 * Checks the level and gain-reduction readouts of a processor driven by hand, with no audio device
 * or running timer. Time passes in two separate ways: processBlock feeds 10 ms of audio per call
 * and sets peaks and targets, while direct calls to timerCallback move falling meters along their
 * ramps. The tests therefore mix blocks and ticks, and the order matters: a fall shows once
 * silence has been processed and ticks have followed. Rises need no tick.
 */
#include "support/ProcessorTestSupport.h"
#include "processor/PluginIds.h"

using namespace k562test;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 480;   // 10 ms

    class MeterTest : public FreshHomeTest
    {
    protected:
        // Both effects are switched off, so the meters see the test signal without delay or reverb
        // tails. The bus layout is set before prepareToPlay because JUCE expects it to stay fixed
        // while a processor is prepared.
        std::unique_ptr<PluginProcessor> make (bool mono = false, juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_VST3)
        {
            auto p = makeProcessor (type);
            if (mono)
            {
                juce::AudioProcessor::BusesLayout layout;
                layout.inputBuses.add (juce::AudioChannelSet::mono());
                layout.outputBuses.add (juce::AudioChannelSet::mono());
                EXPECT_TRUE (p->setBusesLayout (layout));
            }
            setValue (*p, PluginIds::bbdPower, 0.0f);
            setValue (*p, PluginIds::revPower, 0.0f);
            p->prepareToPlay (rate, blockSize);
            return p;
        }

        static void block (PluginProcessor& p, int channels, float clickLevel = 0.0f)
        {
            juce::AudioBuffer<float> audio (channels, blockSize);
            audio.clear();
            audio.setSample (0, 0, clickLevel);
            juce::MidiBuffer midi;
            p.processBlock (audio, midi);
        }

        static void silence (PluginProcessor& p, int channels, double seconds)
        {
            // Counts whole blocks: 0.9 s gives 0.9 * 48000 / 480 = 90 of them.
            for (int i = 0; i < (int) (seconds * rate / blockSize); ++i)
                block (p, channels);
        }

        // 20 blocks of noise at half scale on both channels.
        static void loudNoise (PluginProcessor& p, int seed)
        {
            juce::Random random (seed);
            juce::AudioBuffer<float> audio (2, blockSize);
            juce::MidiBuffer midi;
            for (int b = 0; b < 20; ++b)
            {
                // processBlock works in place and may overwrite the buffer, so the noise is drawn
                // afresh for each block.
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        audio.setSample (ch, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));
                p.processBlock (audio, midi);
            }
        }

        static void ticks (PluginProcessor& p, int count)
        {
            for (int i = 0; i < count; ++i)
                p.timerCallback (11);
        }
    };
}

TEST_F (MeterTest, AClickIsHeldForOneSecondThenFallsAtTwiceTheRampSpeed)
{
    auto p = make();
    block (*p, 2, 0.5f);
    const double clickDb = 20.0 * std::log10 (0.5);
    EXPECT_NEAR (p->getMeter (4), clickDb, 1e-3);      // input peak, channel 0

    silence (*p, 2, 0.9);
    ticks (*p, 10);
    EXPECT_NEAR (p->getMeter (4), clickDb, 1e-3);      // still held

    // With the click's own block, 1 + 90 + 20 = 111 blocks have now been processed, or 1.11 s.
    silence (*p, 2, 0.2);                              // the hold has run out
    ticks (*p, 19);                                    // 1.9 s of a 4 s ramp (100 ms per 50 ms tick)
    EXPECT_GT (p->getMeter (4), -60.0);
    EXPECT_LT (p->getMeter (4), clickDb);
    // 19 + 21 = 40 ticks of 100 ms complete the 4 s ramp, so the meter must rest exactly on its
    // floor.
    ticks (*p, 21);
    EXPECT_EQ (p->getMeter (4), -60.0);
}

TEST_F (MeterTest, FastMetersFollowFallsOverTheirRamp)
{
    auto p = make();
    juce::AudioBuffer<float> loud (2, blockSize);
    for (int i = 0; i < blockSize; ++i)
    {
        loud.setSample (0, i, 0.5f);
        loud.setSample (1, i, 0.25f);
    }
    juce::MidiBuffer midi;
    p->processBlock (loud, midi);
    EXPECT_NEAR (p->getMeter (8), 20.0 * std::log10 (0.5), 1e-3);
    EXPECT_NEAR (p->getMeter (9), 20.0 * std::log10 (0.25), 1e-3);
    // The fast level is the mean of both channels in decibels: (-6.02 - 12.04) / 2 = -9.03.
    EXPECT_NEAR (p->getFastLevel (0), (20.0 * std::log10 (0.5) + 20.0 * std::log10 (0.25)) / 2.0, 1e-3);

    block (*p, 2);                                     // silence: -100 becomes the target
    ticks (*p, 2);                                     // 200 ms of the 400 ms ramp
    // The ramp is linear in decibels, so halfway from -6.02 to -100 is -53.01.
    EXPECT_NEAR (p->getMeter (8), 20.0 * std::log10 (0.5) + (-100.0 - 20.0 * std::log10 (0.5)) * 0.5, 0.01);
    ticks (*p, 2);
    EXPECT_EQ (p->getMeter (8), -100.0);
    EXPECT_EQ (p->getFastLevel (5), -60.0);
}

TEST_F (MeterTest, MonoTrackMetersOnlyTheFirstChannel)
{
    auto p = make (true);
    block (*p, 1, 0.5f);
    EXPECT_NEAR (p->getPeakLevel (0), 20.0 * std::log10 (0.5), 1e-3);
    // The absent channel must stay out of the mean: counting its -60 would give about -33 instead
    // of -6.02.
    EXPECT_NEAR (p->getFastLevel (0), p->getMeter (8), 1e-9);
    for (int index : { 1, 3, 5, 7, 9, 11 })
        EXPECT_EQ (p->getMeter (index), -60.0) << index;
}

TEST_F (MeterTest, GainReductionFollowsTheSelectedDucker)
{
    // Built without make(), which would switch off the reverb whose ducker is read here.
    auto p = makeProcessor();
    setValue (*p, PluginIds::duckingMode, 1.0f);
    setValue (*p, PluginIds::duckingThreshold, -40.0f);
    setValue (*p, PluginIds::duckingRatio, 10.0f);
    setValue (*p, PluginIds::bbdPower, 0.0f);
    setValue (*p, PluginIds::duckingPos, 2.0f);        // D+R, only the reverb on
    p->prepareToPlay (rate, blockSize);

    loudNoise (*p, 3);

    const double reverbReadout = p->getReverbSection().getGainReduction();
    EXPECT_GT (reverbReadout, 1.0);
    EXPECT_NEAR (p->getGainReduction(), reverbReadout, 1e-9);

    // Turning the mode off clears the readout at once, with no further block or tick.
    setValue (*p, PluginIds::duckingMode, 0.0f);
    EXPECT_EQ (p->getGainReduction(), 0.0);
}

TEST_F (MeterTest, AaxTimerTicksFeedTheGainReductionParameter)
{
    auto p = make (false, juce::AudioProcessor::wrapperType_AAX);
    auto& gr = parameter (*p, PluginIds::gainReduction);
    setValue (*p, PluginIds::duckingPos, 3.0f);
    setValue (*p, PluginIds::duckingMode, 1.0f);
    setValue (*p, PluginIds::duckingThreshold, -40.0f);
    setValue (*p, PluginIds::duckingRatio, 20.0f);

    loudNoise (*p, 4);

    p->timerCallback (13);
    const double g = p->getGainReduction();
    ASSERT_GT (g, 0.0);
    // The parameter follows a curve that ends at 35 dB: a reduction of 7 dB gives (7 / 35)^0.43,
    // about 0.50, and 35 dB or more gives 1.
    EXPECT_NEAR (gr.getValue(), std::pow (juce::jmin (g, 35.0) / 35.0, 0.43), 5e-4);   // GR moves in steps of 0.001

    setValue (*p, PluginIds::duckingMode, 0.0f);
    p->timerCallback (11);
    EXPECT_EQ (gr.getValue(), 0.0f);
}
