#pragma once

// The whole plug-in's output as digests: a fixed set of configurations, each rendered from a
// fresh processor at two rates and three block schemes with a seeded random generator, and the
// bits of every output sample folded into one 64-bit FNV-1a hash. Any change of one output bit
// changes the digest, so every speed-up can prove it changed nothing. Used by the k562digest
// tool (which prints the table) and by the bit-identity test (which compares against it).

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dsp/stk/Random15.h"
#include "processor/PluginIds.h"
#include "processor/PluginProcessor.h"

namespace k562digest
{
    struct Setting { const juce::String* id; float value; };

    struct Configuration
    {
        const char* name;
        std::vector<Setting> settings;   // applied before prepareToPlay
        std::vector<Setting> halfway;    // applied between blocks at the middle of the render
    };

    struct BlockScheme
    {
        const char* name;
        int preparedSize;
        std::vector<int> sizes;   // block lengths, cycled
    };

    inline std::vector<Configuration> configurations()
    {
        using namespace PluginIds;
        const std::vector<Setting> everything {
            { &oversampling, 1 }, { &bbdPower, 1 }, { &revPower, 1 }, { &duckingMode, 1 },
            { &bbdSat, 5 }, { &revSat, 5 }, { &outSat, 5 }, { &regen, 5 }, { &decay, 6 },
            { &modDepth, 4 }, { &modRate, 3 },
        };
        auto parallel = everything;
        parallel.push_back ({ &processingType, 1 });
        auto reverbFirst = everything;
        reverbFirst.push_back ({ &moduleOrder, 1 });

        const std::vector<Setting> gainChanges { { &PluginIds::outGain, -4.5f }, { &mainOut, 3.0f }, { &outMix, 60 } };

        auto pingPong = [] (float type, float bbdTypeValue) {
            return std::vector<Setting> {
                { &pingPongType, type }, { &noiseSwitch, 1 }, { &noiseLevel, -20 }, { &modDepth, 6 },
                { &modRate, 25 }, { &offsetL, 4.5f }, { &offsetR, 13 }, { &regen, 6 }, { &bbdMix, 60 },
                { &bbdType, bbdTypeValue }, { &oversampling, 1 }, { &bbdSat, 3 },
            };
        };

        // Threshold -24 dB sits inside the input's level steps, so the gain computers cross it.
        auto ducking = [] (float mode, float position, float knee) {
            return std::vector<Setting> {
                { &duckingMode, mode }, { &duckingPos, position }, { &duckingThreshold, -24 },
                { &duckingKnee, knee }, { &duckingRatio, 6 }, { &duckingAttack, 5 }, { &duckingRelease, 80 },
                { &bbdMix, 50 }, { &revMix, 40 },
            };
        };
        const std::vector<Setting> thresholdChange { { &duckingThreshold, -12 }, { &duckingKnee, 3 } };

        return {
            { "defaults", {}, {} },
            { "everything on, series", everything, gainChanges },
            { "everything on, parallel", parallel, gainChanges },
            { "everything on, reverb first", reverbFirst, { { &revMix, 80 }, { &bbdMix, 30 } } },
            { "ping-pong 1, noise, modulation, offsets", pingPong (1, 0), { { &offsetR, 2 } } },
            { "ping-pong 2, noise, modulation, offsets", pingPong (2, 1), { { &noiseLevel, -40 } } },
            { "duck on both sections, soft knee", ducking (1, 2, 6), thresholdChange },
            { "kcud at the output, hard knee", ducking (2, 3, 0), thresholdChange },
            { "gate on the delay, soft knee", ducking (3, 0, 10), thresholdChange },
            { "oversampling off, saturation", { { &bbdSat, 7 }, { &revSat, 4 }, { &outSat, 8 }, { &regen, 4 } },
              { { &outSat, 2 }, { &mixType, 3 } } },
            { "large plate", { { &plateSize, 2 }, { &decay, 8 }, { &preDelay, 30 }, { &revMix, 70 }, { &bbdPower, 0 } },
              { { &damping, 9000 } } },
            { "medium plate, polarity, mix rule", { { &plateSize, 1 }, { &decay, 3 }, { &revMix, 50 }, { &polarity, 1 },
                                                    { &mixType, 5 }, { &oversampling, 1 } },
              { { &plateSize, 0 } } },
        };
    }

    inline std::vector<BlockScheme> blockSchemes()
    {
        return { { "64", 64, { 64 } }, { "512", 512, { 512 } }, { "odd", 173, { 173, 31, 1, 128, 173 } } };
    }

    inline std::vector<double> rates() { return { 44100.0, 48000.0 }; }

    // Stereo noise in level steps (from -6 dB down to -48 dB, and stretches of exact silence), so
    // the duckers cross their thresholds and the silent paths run too.
    inline juce::AudioBuffer<float> makeInput (double rate, int numSamples)
    {
        juce::Random random (18);
        juce::AudioBuffer<float> input (2, numSamples);
        const float levelsDb[] = { -6, -30, -18, -100, -42, -12, -24, -48, -100, -9 };
        const int step = (int) (rate * 0.07);

        for (int i = 0; i < numSamples; ++i)
        {
            const float db = levelsDb[(size_t) ((i / step) % (int) std::size (levelsDb))];
            const float gain = db <= -100.0f ? 0.0f : std::pow (10.0f, db / 20.0f);
            for (int ch = 0; ch < 2; ++ch)
                input.setSample (ch, i, gain * (2.0f * random.nextFloat() - 1.0f));
        }
        return input;
    }

    inline void apply (PluginProcessor& processor, const std::vector<Setting>& settings)
    {
        for (const auto& s : settings)
            if (auto* p = processor.getParameters().getParameter (*s.id))
                p->setValueNotifyingHost (p->convertTo0to1 (s.value));
    }

    struct Fnv
    {
        uint64_t h = 1469598103934665603ull;
        void add (const void* data, size_t bytes) noexcept
        {
            auto* b = static_cast<const unsigned char*> (data);
            for (size_t i = 0; i < bytes; ++i)
                h = (h ^ b[i]) * 1099511628211ull;
        }
    };

    // The processor's sections start muted and are restored by their timers; the render calls
    // the restore directly, so the result never depends on when a message loop runs.
    inline void restoreSections (PluginProcessor& processor)
    {
        processor.getDelaySection().timerCallback (2);
        processor.getReverbSection().timerCallback (2);
    }

    inline uint64_t render (const Configuration& configuration, double rate, const BlockScheme& scheme,
                            double seconds = 0.8)
    {
        stk::seedRandom15 (562);

        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        auto processor = std::make_unique<PluginProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        apply (*processor, configuration.settings);
        processor->prepareToPlay (rate, scheme.preparedSize);
        restoreSections (*processor);

        const int total = (int) (rate * seconds);
        const auto input = makeInput (rate, total);
        juce::AudioBuffer<float> block (2, scheme.preparedSize);
        juce::MidiBuffer midi;
        Fnv fnv;
        bool changed = false;

        for (int position = 0, index = 0; position < total; ++index)
        {
            if (! changed && position >= total / 2)
            {
                apply (*processor, configuration.halfway);
                changed = true;
            }

            const int n = juce::jmin (scheme.sizes[(size_t) index % scheme.sizes.size()], total - position);
            block.setSize (2, n, false, false, true);
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, input, ch, position, n);

            processor->processBlock (block, midi);

            for (int i = 0; i < n; ++i)
                for (int ch = 0; ch < 2; ++ch)
                {
                    const float x = block.getSample (ch, i);
                    uint32_t bits;
                    std::memcpy (&bits, &x, sizeof (bits));
                    fnv.add (&bits, sizeof (bits));
                }

            position += n;
        }

        return fnv.h;
    }

    // The name of one render in the table: "<configuration> | <rate> | <block scheme>".
    inline std::string keyOf (const Configuration& c, double rate, const BlockScheme& b)
    {
        return std::string (c.name) + " | " + std::to_string ((int) rate) + " | " + b.name;
    }
}
