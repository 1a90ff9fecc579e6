#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/PluginIds.h"
#include "processor/PluginProcessor.h"
#include "tools/FreshHome.h"

namespace k562test
{
    // Constructs processors as a given plug-in client would: JUCE 7 reads the wrapper type from
    // two places, and both are reset afterwards.
    struct ScopedWrapperType
    {
        explicit ScopedWrapperType (juce::AudioProcessor::WrapperType type)
        {
            juce::PluginHostType::jucePlugInClientCurrentWrapperType = type;
            juce::AudioProcessor::setTypeOfNextNewPlugin (type);
        }

        ~ScopedWrapperType()
        {
            juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Undefined;
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        }
    };

    inline std::unique_ptr<PluginProcessor> makeProcessor (juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_VST3)
    {
        ScopedWrapperType wrapper (type);
        return std::make_unique<PluginProcessor>();
    }

    // Every test starts in its own empty HOME, also when the whole binary runs in one process.
    class FreshHomeTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // A case run in a child process works in its parent's home, laid out for it there.
            if (const char* parentHome = std::getenv ("K562_CHILD_HOME"); parentHome != nullptr && *parentHome != 0)
            {
                k562tools::useHome (parentHome);
                home = juce::File (juce::String (parentHome));
                return;
            }

            home = juce::File (juce::String (k562tools::useFreshHome()));
        }

        juce::File home;
    };

    inline juce::RangedAudioParameter& parameter (PluginProcessor& p, const juce::String& id)
    {
        auto* param = p.getParameters().getParameter (id);
        if (param == nullptr)
            throw std::runtime_error ("no parameter " + id.toStdString());
        return *param;
    }

    inline void setValue (PluginProcessor& p, const juce::String& id, float plainValue)
    {
        auto& param = parameter (p, id);
        param.setValueNotifyingHost (param.convertTo0to1 (plainValue));
    }

    inline float valueOf (PluginProcessor& p, const juce::String& id)
    {
        auto& param = parameter (p, id);
        return param.convertFrom0to1 (param.getValue());
    }

    inline juce::MemoryBlock stateOf (PluginProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    // States that change every section's settings: rates, filters, sizes, routing, oversampling.
    inline std::vector<juce::MemoryBlock> contrastingStates (PluginProcessor& p)
    {
        const std::vector<std::vector<std::pair<const juce::String*, float>>> settings {
            { { &PluginIds::oversampling, 1 }, { &PluginIds::plateSize, 2 }, { &PluginIds::bbdType, 1 },
              { &PluginIds::regen, 9 }, { &PluginIds::processingType, 1 }, { &PluginIds::bbdLpf, 3000 },
              { &PluginIds::revLpf, 2000 }, { &PluginIds::clockRate, 40 }, { &PluginIds::duckingPos, 3 } },
            { { &PluginIds::oversampling, 0 }, { &PluginIds::plateSize, 0 }, { &PluginIds::bbdType, 0 },
              { &PluginIds::regen, 1 }, { &PluginIds::processingType, 0 }, { &PluginIds::bbdLpf, 15000 },
              { &PluginIds::revLpf, 9000 }, { &PluginIds::clockRate, 300 }, { &PluginIds::duckingPos, 0 },
              { &PluginIds::duckingAttack, 5 }, { &PluginIds::bbdHpf, 500 }, { &PluginIds::revHpf, 800 } },
        };

        std::vector<juce::MemoryBlock> states;
        for (const auto& set : settings)
        {
            for (const auto& [id, value] : set)
                setValue (p, *id, value);
            states.push_back (stateOf (p));
        }
        return states;
    }

    // A state element with the given root tag and one PARAM node per (id, value).
    inline juce::XmlElement stateXml (const juce::String& rootTag,
                                      std::initializer_list<std::pair<juce::String, juce::var>> params)
    {
        juce::XmlElement xml (rootTag);
        for (const auto& [id, value] : params)
        {
            auto* node = xml.createNewChildElement ("PARAM");
            node->setAttribute ("id", id);
            node->setAttribute ("value", value.toString());
        }
        return xml;
    }

    inline juce::MemoryBlock chunkOf (const juce::XmlElement& xml)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        return block;
    }

    inline void restore (PluginProcessor& p, const juce::MemoryBlock& block)
    {
        p.setStateInformation (block.getData(), (int) block.getSize());
    }

    // Runs the message loop so timers and asynchronous calls fire.
    inline void pumpMessages (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }
}
