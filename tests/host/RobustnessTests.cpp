// The built module under the abuse a strict validator or a careless host hands out: every common
// rate and block size, odd block lengths, re-preparation, wild automation, poisoned input,
// runaway feedback and state restores racing the audio. After every block the output must be
// finite and free of denormals.
//
// A block longer than the prepared size is not sent here: JUCE's VST3 client copies every block
// into scratch buffers of the prepared size and would overrun them, which the VST3 contract
// (numSamples <= maxSamplesPerBlock) allows it to. The processor's own handling of such blocks is
// tested on the linked processor (tests/processor/OversizedBlockTests.cpp).
#include "HostTestSupport.h"

#include <atomic>
#include <cfloat>
#include <thread>

using namespace hosttest;

namespace
{
    // The first NaN, infinite or denormal sample of the block, described; empty when there is none.
    std::string firstBadSample (const juce::AudioBuffer<float>& audio)
    {
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        {
            const float* data = audio.getReadPointer (ch);
            for (int i = 0; i < audio.getNumSamples(); ++i)
            {
                const float x = data[i];
                const char* kind = std::isnan (x) ? "NaN"
                                 : std::isinf (x) ? "infinity"
                                 : (x != 0.0f && std::abs (x) < FLT_MIN) ? "denormal" : nullptr;
                if (kind != nullptr)
                    return std::string (kind) + " at channel " + std::to_string (ch) + ", sample " + std::to_string (i)
                           + " (" + std::to_string (x) + ")";
            }
        }
        return {};
    }

    // What went through the plug-in: loudness of the output and the first fault found.
    struct RunResult
    {
        double sumOfSquares = 0.0;
        juce::int64 numSamples = 0;
        float peak = 0.0f;
        float smallest = std::numeric_limits<float>::max();   // smallest magnitude that is not 0
        std::string fault;

        double rms() const { return numSamples > 0 ? std::sqrt (sumOfSquares / (double) numSamples) : 0.0; }
        void add (const juce::AudioBuffer<float>& audio)
        {
            for (int ch = 0; ch < audio.getNumChannels(); ++ch)
                for (int i = 0; i < audio.getNumSamples(); ++i)
                {
                    const float x = audio.getSample (ch, i);
                    sumOfSquares += (double) x * (double) x;
                    peak = juce::jmax (peak, std::abs (x));
                    if (x != 0.0f)
                        smallest = juce::jmin (smallest, std::abs (x));
                }
            numSamples += (juce::int64) audio.getNumSamples() * audio.getNumChannels();
        }
    };

    // Fills blocks with white noise of a fixed peak level, reproducibly.
    struct NoiseSource
    {
        explicit NoiseSource (float peakLevel, juce::int64 seed = 562) : level (peakLevel), random (seed) {}

        void fill (juce::AudioBuffer<float>& block)
        {
            for (int ch = 0; ch < block.getNumChannels(); ++ch)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    block.setSample (ch, i, level * (2.0f * random.nextFloat() - 1.0f));
        }

        float level;
        juce::Random random;
    };

    class RobustnessTest : public HostTest
    {
    protected:
        // Runs numSamples of noise (or silence at level 0) in blocks, checking every block.
        // Between blocks, betweenBlocks (if given) may change parameters.
        RunResult run (juce::AudioProcessor& plugin, juce::int64 numSamples, int blockSize, NoiseSource& source,
                       const std::function<void (juce::int64)>& betweenBlocks = {})
        {
            RunResult result;
            juce::AudioBuffer<float> block (2, blockSize);
            juce::MidiBuffer midi;

            for (juce::int64 done = 0; done < numSamples && result.fault.empty();)
            {
                const int length = (int) juce::jmin ((juce::int64) blockSize, numSamples - done);
                block.setSize (2, length, false, false, true);
                source.fill (block);

                if (betweenBlocks)
                    betweenBlocks (done);

                plugin.processBlock (block, midi);
                result.fault = firstBadSample (block);
                if (! result.fault.empty())
                    result.fault += ", block at sample " + std::to_string (done);
                result.add (block);
                done += length;
            }
            return result;
        }

        // Both sections start muted and come back on their own timers (1.2 s of message loop).
        static void letSectionsRecover() { juce::MessageManager::getInstance()->runDispatchLoopUntil (1300); }

        // Parameter changes reach the module with the next block; the latency it then reports
        // reaches the host through the message loop.
        static void applyChanges (juce::AudioProcessor& plugin)
        {
            juce::AudioBuffer<float> silence (2, 64);
            silence.clear();
            juce::MidiBuffer midi;
            plugin.processBlock (silence, midi);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        }

        static void setAll (juce::AudioProcessor& plugin, const std::vector<const char*>& assignments)
        {
            for (const char* assignment : assignments)
            {
                juce::String name, text;
                ASSERT_TRUE (vsthost::splitAssignment (assignment, name, text)) << assignment;
                setOrFail (plugin, name, text);
            }
        }
    };

    // Both sections, all three oversamplers and (Ducking Pos "D+R" by default) the section duckers.
    const std::vector<const char*> everythingOn {
        "OS SW=1", "BBD Power=1", "REV Power=1", "DKG Mode=1", "Regen=6", "Decay=8"
    };
}

//==============================================================================
struct RateAndBlock
{
    double sampleRate;
    int blockSize;
    bool allOn;
};

void PrintTo (const RateAndBlock& c, std::ostream* os)
{
    *os << c.sampleRate << " Hz, blocks of " << c.blockSize << (c.allOn ? ", everything on" : ", defaults");
}

class RatesAndBlockSizes : public RobustnessTest, public ::testing::WithParamInterface<RateAndBlock> {};

TEST_P (RatesAndBlockSizes, GiveCleanAudibleOutput)
{
    const auto c = GetParam();
    auto plugin = load (c.sampleRate, c.blockSize);
    ASSERT_NE (plugin, nullptr);
    if (c.allOn)
        setAll (*plugin, everythingOn);

    NoiseSource noise (0.5f);
    const auto result = run (*plugin, (juce::int64) (0.3 * c.sampleRate), c.blockSize, noise);
    EXPECT_EQ (result.fault, "");
    EXPECT_GT (result.rms(), 0.01) << "the noise must come through";
    EXPECT_LE (result.peak, 1.0f) << "the clipper limits the output to full scale";
}

static std::vector<RateAndBlock> allRatesAndBlocks()
{
    std::vector<RateAndBlock> cases;
    for (bool allOn : { false, true })
        for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
            for (int block : { 1, 16, 31, 64, 512, 4096 })
                cases.push_back ({ rate, block, allOn });
    return cases;
}

INSTANTIATE_TEST_SUITE_P (Host, RatesAndBlockSizes, ::testing::ValuesIn (allRatesAndBlocks()),
                          [] (const auto& info)
                          {
                              return std::string (info.param.allOn ? "AllOn_" : "Defaults_")
                                     + std::to_string ((int) info.param.sampleRate) + "Hz_"
                                     + std::to_string (info.param.blockSize);
                          });

//==============================================================================
TEST_F (RobustnessTest, EmptyBlocksBetweenNormalOnes)
{
    auto plugin = load (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    setAll (*plugin, everythingOn);

    NoiseSource noise (0.5f);
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    int blockIndex = 0;
    const auto result = run (*plugin, 48000, 256, noise, [&] (juce::int64)
    {
        if (++blockIndex % 3 == 0)
            plugin->processBlock (empty, midi);
    });

    EXPECT_EQ (result.fault, "");
    EXPECT_GT (result.rms(), 0.01);
}

// A host changing the rate under a running plug-in: prepareToPlay again without releaseResources.
// (JUCE's VST3 host deactivates the module itself before the new setup, as VST3 requires.) The
// output stays clean, and the delay runs at the new rate: the echo of an impulse lands one beat
// (ClockRate 120, "1/4") after it, plus the reported latency the host would compensate.
TEST_F (RobustnessTest, PreparedAgainAtANewRateWhilePlaying)
{
    auto plugin = load (44100.0, 512);
    ASSERT_NE (plugin, nullptr);
    setAll (*plugin, { "OS SW=1", "BBD Power=1", "REV Power=0", "BBD Mix=100", "Regen=0", "Noise SW.=0",
                       "Mod Depth=0", "Texture=0" });

    NoiseSource noise (0.5f), silence (0.0f);
    EXPECT_EQ (run (*plugin, 22050, 512, noise).fault, "");

    for (const auto& [rate, block] : { std::pair { 96000.0, 256 }, { 192000.0, 1024 }, { 48000.0, 480 }, { 88200.0, 31 } })
    {
        plugin->prepareToPlay (rate, block);
        const auto result = run (*plugin, (juce::int64) (0.75 * rate), block, noise);
        EXPECT_EQ (result.fault, "") << rate;
        EXPECT_GT (result.rms(), 0.001) << rate << ": the echoes of the last quarter second";
        EXPECT_EQ (run (*plugin, (juce::int64) rate, block, silence).fault, "") << rate;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        ASSERT_EQ (plugin->getLatencySamples(), 98) << rate;

        juce::AudioBuffer<float> audio (2, (int) rate);
        audio.clear();
        audio.setSample (0, 0, 0.9f);
        audio.setSample (1, 0, 0.9f);
        vsthost::processInBlocks (*plugin, audio, block, nullptr);
        const auto* left = audio.getReadPointer (0);
        const auto* loudest = std::max_element (left, left + audio.getNumSamples(),
                                                [] (float a, float b) { return std::abs (a) < std::abs (b); });
        EXPECT_GT (std::abs (*loudest), 0.05f) << rate;
        // The chip's filters add a few samples: 1 ms of tolerance.
        EXPECT_NEAR ((double) (loudest - left), 0.5 * rate + 98.0, rate / 1000.0) << rate;
    }
}

//==============================================================================
struct AutomationCase
{
    const char* name;
    bool includeMutingParameters;   // Bypass and Reset restart the sections' mute on every change
};

void PrintTo (const AutomationCase& c, std::ostream* os) { *os << c.name; }

class RandomAutomation : public RobustnessTest, public ::testing::WithParamInterface<AutomationCase> {};

TEST_P (RandomAutomation, OfEveryParameterEvery32Samples)
{
    auto plugin = load (48000.0, 32);
    ASSERT_NE (plugin, nullptr);
    letSectionsRecover();

    const auto& parameters = plugin->getParameters();
    juce::Random random (1234);
    NoiseSource noise (0.7f);
    juce::int64 lastPump = 0;

    const auto result = run (*plugin, 4 * 48000, 32, noise, [&] (juce::int64 position)
    {
        for (auto* p : parameters)
        {
            const auto name = p->getName (64);
            if (! GetParam().includeMutingParameters && (name == "Bypass" || name == "Reset"))
                continue;
            p->setValueNotifyingHost (random.nextFloat());
        }

        // A host keeps its message loop going: latency reports and the sections' timers run there.
        if (position - lastPump >= 4800)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            lastPump = position;
        }
    });

    EXPECT_EQ (result.fault, "");
    // The clipper holds the wet path to full scale; the mixer adds at most the dry input (each of
    // its gains is at most 1 under every rule), and M. Out at most +9 dB: (1 + 0.7) x 2.818.
    EXPECT_LE (result.peak, 4.8f);
}

INSTANTIATE_TEST_SUITE_P (Host, RandomAutomation,
                          ::testing::Values (AutomationCase { "AllParameters", true },
                                             AutomationCase { "AllButBypassAndReset", false }),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
struct PoisonCase
{
    const char* name;
    float value;
    bool wholeBlock;
};

void PrintTo (const PoisonCase& c, std::ostream* os) { *os << c.name; }

class PoisonedInput : public RobustnessTest, public ::testing::WithParamInterface<PoisonCase> {};

TEST_P (PoisonedInput, OutputRecoversAtOnce)
{
    const auto c = GetParam();
    auto plugin = load (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    setAll (*plugin, everythingOn);
    applyChanges (*plugin);
    letSectionsRecover();

    NoiseSource noise (0.5f);
    const auto before = run (*plugin, 48000, 512, noise);
    ASSERT_EQ (before.fault, "");

    juce::AudioBuffer<float> poison (2, 512);
    noise.fill (poison);
    if (c.wholeBlock)
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (poison.getWritePointer (ch), c.value, 512);
    else
        poison.setSample (0, 200, c.value);

    juce::MidiBuffer midi;
    plugin->processBlock (poison, midi);
    EXPECT_EQ (firstBadSample (poison), "");

    // Every block after the poisoned one is clean, and within 20 ms the output is as loud as
    // before (each 10 ms block at least a third of the earlier level).
    const auto settle = run (*plugin, 960, 480, noise);
    EXPECT_EQ (settle.fault, "");
    for (int i = 0; i < 20; ++i)
    {
        const auto after = run (*plugin, 480, 480, noise);
        ASSERT_EQ (after.fault, "") << "block " << i;
        ASSERT_GT (after.rms(), before.rms() / 3.0) << "block " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Host, PoisonedInput,
                          ::testing::Values (PoisonCase { "NaNBlock", std::numeric_limits<float>::quiet_NaN(), true },
                                             PoisonCase { "OneNaN", std::numeric_limits<float>::quiet_NaN(), false },
                                             PoisonCase { "InfinityBlock", std::numeric_limits<float>::infinity(), true },
                                             PoisonCase { "MinusInfinity", -std::numeric_limits<float>::infinity(), false },
                                             PoisonCase { "HugeBlock", 1.0e30f, true },
                                             PoisonCase { "DenormalBlock", 1.0e-40f, true }),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
TEST_F (RobustnessTest, MaximumFeedbackAndDecayForALongRun)
{
    auto plugin = load (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    setAll (*plugin, { "Regen=10", "Decay=10", "Diff 1=100", "Diff 2=100", "Plate Size=2", "BBD Type=0",
                       "Texture=0", "BBD Power=1", "REV Power=1", "OS SW=1", "BBD Mix=100", "REV Mix=100" });
    applyChanges (*plugin);
    letSectionsRecover();

    // 25 s of loud noise, then 5 s of silence in which the tails ring out.
    NoiseSource loud (1.0f, 99);
    const auto ringing = run (*plugin, 25 * 48000, 512, loud);
    EXPECT_EQ (ringing.fault, "");
    EXPECT_GT (ringing.rms(), 0.01);
    EXPECT_LE (ringing.peak, 1.0f);

    NoiseSource silence (0.0f);
    const auto tail = run (*plugin, 5 * 48000, 512, silence);
    EXPECT_EQ (tail.fault, "");
    EXPECT_LE (tail.peak, 1.0f);
}

// Tails that ring down on silence pass through every tiny magnitude on their way to zero: that is
// where denormals would appear (these tails come within a few dB of the smallest normal float).
// A burst, then 20 s of silence, checked block by block. Texture stays at 0: its clipper adds a DC
// step that the chips' single-precision high-pass leaves at about -190 dBFS for good.
struct TailCase
{
    const char* name;
    std::vector<const char*> settings;
};

void PrintTo (const TailCase& c, std::ostream* os) { *os << c.name; }

class DecayingTails : public RobustnessTest, public ::testing::WithParamInterface<TailCase> {};

TEST_P (DecayingTails, RingOutWithoutDenormals)
{
    auto plugin = load (48000.0, 480);
    ASSERT_NE (plugin, nullptr);
    setAll (*plugin, { "OS SW=1", "Texture=0", "Regen=5", "Decay=5", "BBD Mix=50", "REV Mix=50" });
    setAll (*plugin, GetParam().settings);
    applyChanges (*plugin);
    letSectionsRecover();

    NoiseSource burst (0.8f), silence (0.0f);
    ASSERT_EQ (run (*plugin, 4800, 480, burst).fault, "");
    EXPECT_EQ (run (*plugin, 19 * 48000, 480, silence).fault, "");

    const auto lastSecond = run (*plugin, 48000, 480, silence);
    EXPECT_EQ (lastSecond.fault, "");
    EXPECT_LT (lastSecond.peak, 1.0e-10f) << "the tail must ring out (below -200 dBFS after 20 s)";
}

INSTANTIATE_TEST_SUITE_P (Host, DecayingTails,
                          ::testing::Values (TailCase { "Delay", { "BBD Power=1", "REV Power=0" } },
                                             TailCase { "Reverb", { "BBD Power=0", "REV Power=1" } },
                                             TailCase { "BothInParallel", { "BBD Power=1", "REV Power=1", "Processing Type=1" } }),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
TEST_F (RobustnessTest, StateRestoredWhileAudioRuns)
{
    auto plugin = load (48000.0, 256);
    ASSERT_NE (plugin, nullptr);

    // Three different states, taken from the instance itself.
    std::vector<juce::MemoryBlock> states;
    setAll (*plugin, { "OS SW=1", "Plate Size=2", "BBD Type=1", "Regen=9", "Processing Type=1" });
    states.push_back (vsthost::getState (*plugin));
    setAll (*plugin, { "OS SW=0", "Plate Size=0", "BBD Type=0", "Processing Type=0", "REV Power=0", "Bypass=1" });
    states.push_back (vsthost::getState (*plugin));
    setAll (*plugin, { "REV Power=1", "Bypass=0", "DKG Mode=2", "BBD Sub Div=1/64", "Mix Type=6" });
    vsthost::findParameter (*plugin, "Ducking Pos")->setValueNotifyingHost (1.0f);   // "OUT"
    states.push_back (vsthost::getState (*plugin));
    applyChanges (*plugin);

    // JUCE's host restores a VST3 state on the message thread only (it takes the message manager
    // lock), as DAWs do; so here the audio runs on a thread of its own and the test thread is the
    // message thread that restores the states, block after block.
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::string audioFault;
    std::thread audio ([&]
    {
        NoiseSource noise (0.5f);
        juce::AudioBuffer<float> block (2, 256);
        juce::MidiBuffer midi;
        while (! stop && audioFault.empty())
        {
            noise.fill (block);
            plugin->processBlock (block, midi);
            audioFault = firstBadSample (block);
            ++blocks;
        }
    });

    const int blocksBefore = blocks;
    for (int restore = 0; restore < 60; ++restore)
    {
        vsthost::setState (*plugin, states[(size_t) restore % states.size()]);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    const int blocksDuring = blocks - blocksBefore;
    stop = true;
    audio.join();

    EXPECT_EQ (audioFault, "");
    EXPECT_GT (blocksDuring, 20) << "the audio must run while the states are restored";
}

//==============================================================================
struct RoutingCase
{
    bool oversampling, delayOn, reverbOn, parallel;
    int latency;
};

void PrintTo (const RoutingCase& c, std::ostream* os)
{
    *os << "OS " << c.oversampling << ", BBD " << c.delayOn << ", REV " << c.reverbOn << ", parallel " << c.parallel
        << ": latency " << c.latency;
}

class LatencyAndBypass : public RobustnessTest, public ::testing::WithParamInterface<RoutingCase> {};

TEST_P (LatencyAndBypass, BypassDelaysTheInputByTheReportedLatency)
{
    const auto c = GetParam();
    auto plugin = load (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    setOrFail (*plugin, "OS SW", c.oversampling ? "1" : "0");
    setOrFail (*plugin, "BBD Power", c.delayOn ? "1" : "0");
    setOrFail (*plugin, "REV Power", c.reverbOn ? "1" : "0");
    setOrFail (*plugin, "Processing Type", c.parallel ? "1" : "0");
    applyChanges (*plugin);
    EXPECT_EQ (plugin->getLatencySamples(), c.latency);

    setOrFail (*plugin, "Bypass", "1");
    applyChanges (*plugin);
    EXPECT_EQ (plugin->getLatencySamples(), c.latency);

    // Silence ahead of the noise flushes what the latency lines held; then the output is the input
    // shifted by the latency, bit for bit, zeros first.
    NoiseSource silence (0.0f);
    run (*plugin, 4096, 512, silence);

    const int length = 8192;
    juce::AudioBuffer<float> input (2, length), output (2, length);
    NoiseSource noise (0.8f, 7);
    noise.fill (input);
    output.makeCopyOf (input);
    vsthost::processInBlocks (*plugin, output, 512, nullptr);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
        {
            const float expected = i >= c.latency ? input.getSample (ch, i - c.latency) : 0.0f;
            ASSERT_EQ (output.getSample (ch, i), expected) << "channel " << ch << ", sample " << i;
        }
}

// Latency: 49 samples per oversampler in use, only with OS SW on. In parallel the signal passes
// one section only, so one section's latency counts however many are on.
INSTANTIATE_TEST_SUITE_P (Host, LatencyAndBypass,
                          ::testing::Values (RoutingCase { false, false, false, false, 0 },
                                             RoutingCase { false, true,  false, false, 0 },
                                             RoutingCase { false, false, true,  false, 0 },
                                             RoutingCase { false, true,  true,  false, 0 },
                                             RoutingCase { false, false, false, true,  0 },
                                             RoutingCase { false, true,  false, true,  0 },
                                             RoutingCase { false, false, true,  true,  0 },
                                             RoutingCase { false, true,  true,  true,  0 },
                                             RoutingCase { true,  false, false, false, 49 },
                                             RoutingCase { true,  true,  false, false, 98 },
                                             RoutingCase { true,  false, true,  false, 98 },
                                             RoutingCase { true,  true,  true,  false, 147 },
                                             RoutingCase { true,  false, false, true,  49 },
                                             RoutingCase { true,  true,  false, true,  98 },
                                             RoutingCase { true,  false, true,  true,  98 },
                                             RoutingCase { true,  true,  true,  true,  98 }),
                          [] (const auto& info)
                          {
                              const auto& p = info.param;
                              return std::string (p.oversampling ? "OsOn" : "OsOff") + (p.delayOn ? "_Bbd" : "")
                                     + (p.reverbOn ? "_Rev" : "") + (p.parallel ? "_Parallel" : "_Series");
                          });

//==============================================================================
// A tempo-locked delay follows the play head: one instance, the host changing its tempo, the echo
// of an impulse measured at each. Mod Depth and Texture at 0 keep the echo a clean copy whose
// position does not depend on the sections' timers.
TEST_F (RobustnessTest, TempoLockedDelayFollowsTheHostTempo)
{
    const double rate = 48000.0;
    auto plugin = load (rate, 512);
    ASSERT_NE (plugin, nullptr);
    setAll (*plugin, { "BBD Lock2DAW=1", "BBD Mix=100", "Regen=0", "REV Power=0", "Noise SW.=0", "ClockRate=300",
                       "Mod Depth=0", "Texture=0" });

    // The period is 60 / tempo at "1/4", the tempo limited to 20..3000 bpm.
    struct Case { double bpm, echoSeconds; };
    const Case cases[] = { { 120.0, 0.5 }, { 75.0, 0.8 }, { 10.0, 3.0 }, { 4000.0, 0.02 }, { 20.0, 3.0 }, { 50.0, 1.2 } };

    vsthost::TempoPlayHead playHead (120.0);
    for (const auto& c : cases)
    {
        // The chips smooth their delay time at 2 Hz, and their lines keep what they were fed: a
        // longer delay reads older audio again. 3.5 s of silence settles the time and takes the
        // previous impulse beyond the longest delay of the table.
        playHead.setTempo (c.bpm);
        juce::AudioBuffer<float> preRoll (2, (int) (3.5 * rate));
        preRoll.clear();
        vsthost::processInBlocks (*plugin, preRoll, 512, &playHead);

        juce::AudioBuffer<float> audio (2, (int) ((c.echoSeconds + 0.5) * rate));
        audio.clear();
        audio.setSample (0, 0, 0.9f);
        audio.setSample (1, 0, 0.9f);
        vsthost::processInBlocks (*plugin, audio, 512, &playHead);
        ASSERT_TRUE (allFinite (audio));

        const auto* left = audio.getReadPointer (0);
        const auto* loudest = std::max_element (left, left + audio.getNumSamples(),
                                                [] (float a, float b) { return std::abs (a) < std::abs (b); });
        EXPECT_GT (std::abs (*loudest), 0.05f) << "no echo at " << c.bpm << " bpm";
        // The chip's filters add a few samples; 1 ms is far below any neighbouring tempo's shift.
        EXPECT_NEAR ((double) (loudest - left), c.echoSeconds * rate, 48.0) << "at " << c.bpm << " bpm";
    }
}
