// A host may hand the processor a block longer than the size it prepared for. (Through the VST3
// module this cannot be tried: JUCE's VST3 client copies each block into scratch buffers of the
// prepared size first, as the VST3 contract allows it to.) The processor runs such a block in
// pieces of the prepared size, so the result is the same, bit for bit, as the same audio handed
// over in those pieces.
#include "support/ProcessorTestSupport.h"
#include "processor/PluginIds.h"
#include "dsp/stk/Random15.h"

using namespace k562test;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int preparedBlock = 512;

    struct OversizedCase
    {
        const char* name;
        int hostBlock;
        std::vector<int> pieces;   // the prepared-size pieces the same audio is cut into
    };

    void PrintTo (const OversizedCase& c, std::ostream* os) { *os << c.name; }

    std::unique_ptr<PluginProcessor> makeBusyProcessor()
    {
        auto p = makeProcessor();
        p->prepareToPlay (rate, preparedBlock);
        using namespace PluginIds;
        for (const auto& [id, value] : { std::pair { &oversampling, 1.0f }, { &bbdPower, 1.0f }, { &revPower, 1.0f },
                                         { &regen, 6.0f }, { &decay, 7.0f }, { &outSat, 4.0f }, { &duckingMode, 1.0f } })
            setValue (*p, *id, value);
        return p;
    }

    juce::AudioBuffer<float> noise (int length)
    {
        juce::Random random (5);
        juce::AudioBuffer<float> audio (2, length);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                audio.setSample (ch, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));
        return audio;
    }

    // Processes audio in place, cycling through the block sizes.
    void processInBlocks (PluginProcessor& p, juce::AudioBuffer<float>& audio, const std::vector<int>& sizes)
    {
        juce::MidiBuffer midi;
        for (int start = 0, n = 0; start < audio.getNumSamples(); ++n)
        {
            const int length = juce::jmin (sizes[(size_t) n % sizes.size()], audio.getNumSamples() - start);
            juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 2, start, length);
            p.processBlock (view, midi);
            start += length;
        }
    }
}

class OversizedBlocks : public FreshHomeTest, public ::testing::WithParamInterface<OversizedCase> {};

TEST_P (OversizedBlocks, GiveWhatThePreparedSizePiecesGive)
{
    const auto& c = GetParam();
    int length = 0;
    for (int piece : c.pieces)
        length += piece;
    length *= 6;

    // Each instance runs its whole life from the same seed of the process-wide random generator
    // (the plate and the chips draw from it), with the same warm-up so every ramp has settled
    // before the block lengths differ.
    auto render = [&] (const std::vector<int>& blockSizes)
    {
        stk::seedRandom15 (562);
        auto p = makeBusyProcessor();
        auto warmUp = noise (8 * preparedBlock);
        processInBlocks (*p, warmUp, { preparedBlock });

        auto audio = noise (length);
        processInBlocks (*p, audio, blockSizes);
        return audio;
    };

    const auto expected = render (c.pieces);
    const auto actual = render ({ c.hostBlock });

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
        {
            ASSERT_TRUE (std::isfinite (actual.getSample (ch, i)));
            ASSERT_EQ (actual.getSample (ch, i), expected.getSample (ch, i)) << "channel " << ch << ", sample " << i;
        }
}

INSTANTIATE_TEST_SUITE_P (Processor, OversizedBlocks,
                          ::testing::Values (OversizedCase { "FourTimes", 2048, { 512, 512, 512, 512 } },
                                             OversizedCase { "NotAMultiple", 1000, { 512, 488 } },
                                             OversizedCase { "LongWithShortTail", 4196, { 512, 512, 512, 512, 512, 512, 512, 512, 100 } }),
                          [] (const auto& info) { return std::string (info.param.name); });
