#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <functional>

// The settings file that holds the favourite presets, shared by every instance of the plug-in in
// every process: the key "favoritePresets" holds the full paths joined by line feeds, in the
// order they were marked. Every change is one read-modify-write of the file under a lock that
// all processes take (a lock file beside it), and the file is replaced whole (a new file, then
// one rename), so no instance ever loses a star another instance set, and no reader sees half.
namespace FavoritesFile
{
    inline const juce::String key { "favoritePresets" };

    // <user application data>/Quorvane/<product>_Presets.settings
    juce::File location();

    // The file with its options: XML. It is only ever written through change(), never by the
    // settings object on its own.
    std::unique_ptr<juce::PropertiesFile> open();

    // The stored text as a list: no empty lines and no two paths that differ only in case.
    juce::StringArray parse (const juce::String& storedText);
    juce::String join (const juce::StringArray& paths);

    // Under the lock: reads the file afresh into settings, applies the change to the list and
    // writes the file back. Returns the list as it now stands (also when the write failed).
    juce::StringArray change (juce::PropertiesFile& settings, const std::function<void (juce::StringArray&)>& edit);
}
