// The editor of the built VST3 module, opened as a DAW opens it, with audio running meanwhile.
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <juce_audio_processors/juce_audio_processors.h>
#include "VstHost.h"

namespace
{
    // Runs the message loop in 10 ms slices until the condition holds, and returns false once the
    // timeout passes. The condition is tested first, so one that is already true dispatches
    // nothing. Callers that pass a condition which is never true get a fixed wait with live
    // messages.
    bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 3000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }
        return true;
    }

    // The audio thread of the host: blocks of noise for as long as the test runs.
    struct AudioRunner
    {
        explicit AudioRunner (juce::AudioProcessor& p) : processor (p)
        {
            // Started in the constructor body, when the flags and counter the lambda reads through
            // this are already initialised.
            thread = std::thread ([this]
            {
                juce::AudioBuffer<float> buffer (2, 512);
                juce::MidiBuffer midi;
                // The fixed seed gives the same noise on every run.
                juce::Random random (7);
                while (! stop.load())
                {
                    // nextFloat() lies in [0, 1), so samples lie in [-0.8, 0.8); 0.5 becomes 0.
                    for (int c = 0; c < 2; ++c)
                        for (int i = 0; i < 512; ++i)
                            buffer.setSample (c, i, random.nextFloat() * 1.6f - 0.8f);
                    processor.processBlock (buffer, midi);
                    // processBlock works in place, so this reads its output. A peak of 100 or more
                    // clears the flag for good.
                    for (int c = 0; c < 2; ++c)
                        finite = finite && buffer.findMinMax (c, 0, 512).getEnd() < 100.0f;
                    ++blocks;
                    std::this_thread::sleep_for (std::chrono::milliseconds (2));
                }
            });
        }

        // The join waits for the current block, so the processor must outlive this object.
        ~AudioRunner() { stop = true; thread.join(); }

        juce::AudioProcessor& processor;
        std::atomic<bool> stop { false }, finite { true };
        std::atomic<int> blocks { 0 };
        std::thread thread;
    };

    // Returns null when the instance creates no editor, so callers check before use.
    std::unique_ptr<juce::AudioProcessorEditor> openOnDesktop (juce::AudioPluginInstance& instance)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditor());
        if (editor != nullptr)
        {
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowIsResizable);
            editor->setVisible (true);
            pumpUntil ([] { return false; }, 300);
        }
        return editor;
    }
}

TEST (HostEditor, OpensAtItsSizeResizesAtItsRatioAndReopensAtTheStoredSize)
{
    juce::AudioPluginFormatManager formats;
    auto loaded = vsthost::loadPlugin (formats, K562_VST3_BUNDLE, 48000.0, 512);
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto& instance = *loaded.instance;
    ASSERT_TRUE (instance.hasEditor());

    // Declared after the instance, so it is destroyed first, even when an ASSERT returns early.
    AudioRunner audio (instance);

    {
        // The inner scope destroys this editor before the state is read.
        auto editor = openOnDesktop (instance);
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), 1001);
        EXPECT_EQ (editor->getHeight(), 609);

        // A host resize goes through the plug-in's constraint: the ratio stays.
        editor->setSize (1500, 800);
        pumpUntil ([] { return false; }, 200);
        // 1500 x 800 would be 1.875 against about 1.644. The tolerance equals two pixels of width.
        EXPECT_NEAR ((double) editor->getWidth() / editor->getHeight(), 1001.0 / 609.0, 2.0 / editor->getHeight())
            << editor->getWidth() << " x " << editor->getHeight();

        // Already at the ratio: 975 * 1001 / 609 is about 1602.6, so the constraint may move it by
        // a pixel at most.
        editor->setSize (1602, 975);
        pumpUntil ([] { return false; }, 200);
        EXPECT_NEAR (editor->getWidth(), 1602, 1);
        EXPECT_NEAR (editor->getHeight(), 975, 1);
    }

    // Closed: the size went into the state; the state chunk carries it to a new editor.
    const auto state = vsthost::getState (instance);
    vsthost::setState (instance, state);
    {
        auto editor = openOnDesktop (instance);
        ASSERT_NE (editor, nullptr);
        EXPECT_NEAR (editor->getWidth(), 1602, 1);
        EXPECT_NEAR (editor->getHeight(), 975, 1);
    }

    // The flag starts out true, so it proves something only after blocks have run.
    EXPECT_TRUE (pumpUntil ([&] { return audio.blocks.load() > 20; }));
    EXPECT_TRUE (audio.finite.load());
}
