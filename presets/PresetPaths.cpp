/*
 * Turns stored and typed preset names into files or legal names, and files back into stored names.
 * For a preset inside the folder, storedNameFor undoes resolveStoredName: one drops the extension
 * that the other appends. Typed names pass through makeLegalPresetName, which relies on cutToBytes
 * and maxPresetNameBytes for the length limit. No function keeps state between calls.
 */
#include "presets/PresetPaths.h"
#include "presets/FolderGuard.h"
#include "processor/PluginIds.h"

namespace PresetPaths
{
    juce::File resolveStoredName (const juce::File& presetsFolder, const juce::String& storedName)
    {
        const auto name = storedName.replaceCharacter ('\\', '/');
        // Tested after the backslashes are replaced, so a value like "a\..\b" is seen as three
        // components and refused for its "..".
        if (name.isEmpty() || name.startsWithChar ('/') || ! FolderGuard::hasOnlyPlainComponents (name))
            return {};

        // Joined to the folder's full path, so a leading "~" is a plain name (a preset can be
        // called "~"), never a home folder as juce::File would read it.
        const juce::File file (presetsFolder.getFullPathName() + "/" + name + PluginIds::presetFileExtension);
        return FolderGuard::isSafeTarget (presetsFolder, file) ? file : juce::File();
    }

    juce::String storedNameFor (const juce::File& presetsFolder, const juce::File& presetFile)
    {
        const auto relative = presetFile.getRelativePathFrom (presetsFolder).replaceCharacter ('\\', '/');
        // The ending is cut by length without being compared, so presetFile must carry the preset
        // extension.
        return relative.dropLastCharacters (PluginIds::presetFileExtension.length());
    }

    int maxPresetNameBytes()
    {
        return maxFileNameBytes - (int) PluginIds::presetFileExtension.getNumBytesAsUTF8();
    }

    juce::String cutToBytes (const juce::String& text, int maxBytes)
    {
        int bytes = 0;
        auto end = text.getCharPointer();
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        {
            bytes += (int) juce::CharPointer_UTF8::getBytesRequiredFor (*p);
            if (bytes > maxBytes)
                return juce::String (text.getCharPointer(), end);
            // end trails behind p and marks the last character that fitted: "aé" with maxBytes 2
            // counts 1, then 3, and gives "a".
            end = p + 1;
        }
        return text;
    }

    juce::File findCaseTwin (const juce::File& file)
    {
        const auto name = file.getFileName();
        for (const auto& entry : juce::RangedDirectoryIterator (file.getParentDirectory(), false, "*",
                                                                juce::File::findFilesAndDirectories))
        {
            const auto sibling = entry.getFile();
            if (sibling.getFileName() != name && sibling.getFileName().equalsIgnoreCase (name))
                return sibling;
        }

        return {};
    }
}

juce::String makeLegalPresetName (const juce::String& text)
{
    const auto legal = juce::File::createLegalFileName (text.trim()).trimCharactersAtStart (". ");
    // The end is trimmed after the cut, because cutting can leave a dot or blank as the last
    // character.
    return PresetPaths::cutToBytes (legal, PresetPaths::maxPresetNameBytes()).trimCharactersAtEnd (". ");
}
