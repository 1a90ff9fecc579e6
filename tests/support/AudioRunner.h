/*
 * Construction starts a thread that fills, processes and checks one stereo block after another,
 * while the owner can read the atomics; destruction stops and joins it.
 */
#pragma once

// The audio thread of a host: blocks of noise through a processor for as long as it lives.
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace k562test
{
    class AudioRunner
    {
    public:
        // The first block may run before the constructor returns, so p must be ready for blockSize
        // by then, and it must outlive the runner.
        explicit AudioRunner (juce::AudioProcessor& p, int blockSize = 512, int pauseMs = 2)
            : processor (p)
        {
            thread = std::thread ([this, blockSize, pauseMs]
            {
                juce::AudioBuffer<float> buffer (2, blockSize);
                juce::MidiBuffer midi;
                juce::Random random (7);
                while (! stop.load())
                {
                    for (int c = 0; c < 2; ++c)
                        for (int i = 0; i < blockSize; ++i)
                            buffer.setSample (c, i, random.nextFloat() * 1.6f - 0.8f);
                    processor.processBlock (buffer, midi);
                    // Written as a negated "less than" so that NaN, which fails every such
                    // comparison, counts as bad too; one bad sample clears the flag for good.
                    for (int c = 0; c < 2; ++c)
                        for (int i = 0; i < blockSize; ++i)
                            if (! (std::abs (buffer.getSample (c, i)) < 100.0f))
                                finite = false;
                    // Counted after the check, so finite already covers every block counted.
                    ++blocks;
                    if (pauseMs > 0)
                        std::this_thread::sleep_for (std::chrono::milliseconds (pauseMs));
                }
            });
        }

        ~AudioRunner()
        {
            // The flag must come first, or join would never return.
            stop = true;
            thread.join();
        }

        juce::AudioProcessor& processor;
        std::atomic<bool> stop { false };
        std::atomic<bool> finite { true };   // every sample finite and below 100
        std::atomic<int> blocks { 0 };

    private:
        std::thread thread;
    };
}
