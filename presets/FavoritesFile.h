#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The settings file that holds the favourite presets, shared by every instance of the plug-in:
// the key "favoritePresets" holds the full paths joined by line feeds, in the order they were marked.
namespace FavoritesFile
{
    inline const juce::String key { "favoritePresets" };

    // <user application data>/Quorvane/<product>_Presets.settings
    juce::File location();

    // The file with its options: XML, saved 200 ms after a change unless saved at once.
    std::unique_ptr<juce::PropertiesFile> open();

    // The stored text as a list: no empty lines and no two paths that differ only in case.
    juce::StringArray parse (const juce::String& storedText);
    juce::String join (const juce::StringArray& paths);
}
