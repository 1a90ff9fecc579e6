#pragma once

#include <gtest/gtest.h>
#include "VstHost.h"
#include "FreshHome.h"

namespace hosttest
{
    inline const juce::String bundlePath { K562_VST3_BUNDLE };

    // Each test loads fresh instances in its own empty HOME.
    class HostTest : public ::testing::Test
    {
    protected:
        void SetUp() override { home = juce::File (juce::String (k562tools::useFreshHome())); }

        std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 48000.0, int blockSize = 512)
        {
            auto result = vsthost::loadPlugin (formats, bundlePath, sampleRate, blockSize);
            if (result.instance == nullptr)
                ADD_FAILURE() << result.error;
            return std::move (result.instance);
        }

        juce::AudioPluginFormatManager formats;
        juce::File home;
    };

    inline void setOrFail (juce::AudioProcessor& plugin, const juce::String& name, const juce::String& text)
    {
        const auto error = vsthost::setParameterFromText (plugin, name, text);
        ASSERT_TRUE (error.isEmpty()) << error;
    }

    inline bool allFinite (const juce::AudioBuffer<float>& audio)
    {
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                if (! std::isfinite (audio.getSample (ch, i)))
                    return false;
        return true;
    }
}
