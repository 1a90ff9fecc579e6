#pragma once

#include <juce_core/juce_core.h>

// Where preset names and paths from outside are turned into files. A stored preset name comes
// from preset files and from the host's project, and typed names come from the user: none of
// them may make the plug-in reach a file outside the Presets folder.
namespace PresetPaths
{
    // The file that a stored "qv_k562_presetname" value names: the value is a path relative to
    // the Presets folder without the extension. "\" counts as "/". An empty value, a value that
    // starts with "/", or one with an empty, "." or ".." component gives an empty file, as does
    // anything that would not lie inside the folder, also once links are resolved (a name
    // through a linked folder that points elsewhere). A leading "~" is part of a name, never
    // the home folder.
    juce::File resolveStoredName (const juce::File& presetsFolder, const juce::String& storedName);

    // The value stored for a preset file: its path relative to the Presets folder with "/" as
    // separator and without the preset extension.
    juce::String storedNameFor (const juce::File& presetsFolder, const juce::File& presetFile);

    // File names take at most 255 bytes of UTF-8; a preset's name leaves room for the extension.
    inline constexpr int maxFileNameBytes = 255;
    int maxPresetNameBytes();

    // The longest start of text that takes at most maxBytes bytes of UTF-8, cut between two
    // characters, never inside one.
    juce::String cutToBytes (const juce::String& text, int maxBytes);

    // A sibling of file (not file itself) whose name equals file's name ignoring case.
    juce::File findCaseTwin (const juce::File& file);
}

// A typed name made fit for a preset or folder name: trimmed, stripped of the characters file
// names cannot hold, of leading dots and blanks (so it never names a hidden file), cut to fit a
// file name with the preset extension (in bytes, between two characters) and stripped of
// trailing dots and blanks. The result may be empty.
juce::String makeLegalPresetName (const juce::String& text);
