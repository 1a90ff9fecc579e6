#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "processor/PluginIds.h"

namespace k562test
{
    // Whether a chunk holds the plug-in's whole state: our root, one node per parameter, and the
    // current preset's name (written when the Default preset was applied, and in every state since).
    inline bool holdsWholeState (const void* data, size_t size, int numParameters)
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (data, (int) size);
        if (xml == nullptr || ! xml->hasTagName (PluginIds::modelName))
            return false;

        int parameters = 0;
        bool presetName = false;
        for (const auto* child : xml->getChildIterator())
        {
            parameters += child->hasTagName (PluginIds::PARAM) ? 1 : 0;
            presetName = presetName || (child->hasTagName (PluginIds::EXTRA)
                                        && child->getStringAttribute ("id") == PluginIds::presetName);
        }
        return parameters == numParameters && presetName;
    }
}
