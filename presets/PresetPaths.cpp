/*
 * Maps stored preset names to files and back, and decides whether a path may be touched. Incoming
 * text is checked component by component, then the joined path is checked as a child of the
 * folder. Guarding a target adds a stage that resolves links and compares canonical paths, since a
 * lexical check cannot see where a linked sub-folder leads. A refusal is an empty file or false.
 */
#include "presets/PresetPaths.h"
#include "processor/PluginIds.h"

#include <filesystem>

namespace
{
    bool isBadComponent (const juce::String& component)
    {
        return component.isEmpty() || component == "." || component == "..";
    }

    // True when the relative path text has no empty, "." or ".." component.
    bool hasOnlyPlainComponents (const juce::String& relativePath)
    {
        juce::StringArray components;
        // Empty tokens are kept, so "a//b" gives "a", "" and "b" and is refused.
        components.addTokens (relativePath, "/", "");
        if (components.isEmpty())
            return false;

        for (const auto& component : components)
            if (isBadComponent (component))
                return false;

        return true;
    }

    // The path need not exist in full: links are resolved for the part that does. An error gives
    // an empty path, which isWithin refuses.
    std::filesystem::path canonicalOf (const juce::File& file)
    {
        std::error_code error;
        auto path = std::filesystem::weakly_canonical (std::filesystem::path (file.getFullPathName().toStdString()), error);
        return error ? std::filesystem::path() : path;
    }

    bool isWithin (const std::filesystem::path& inner, const std::filesystem::path& outer, bool allowSame)
    {
        if (inner.empty() || outer.empty())
            return false;

        const auto innerText = inner.string(), outerText = outer.string();
        if (innerText == outerText)
            return allowSame;

        // The added separator stops "/x/Presets2" from matching "/x/Presets"; the root "/" already
        // ends in one.
        const auto prefix = outerText.back() == '/' ? outerText : outerText + "/";
        return innerText.rfind (prefix, 0) == 0;
    }
}

namespace PresetPaths
{
    juce::File resolveStoredName (const juce::File& presetsFolder, const juce::String& storedName)
    {
        const auto name = storedName.replaceCharacter ('\\', '/');
        if (name.isEmpty() || name.startsWithChar ('/') || ! hasOnlyPlainComponents (name))
            return {};

        // Joined to the folder's full path, so a leading "~" is a plain name (a preset can be
        // called "~"), never a home folder as juce::File would read it.
        const juce::File file (presetsFolder.getFullPathName() + "/" + name + PluginIds::presetFileExtension);
        return file.isAChildOf (presetsFolder) ? file : juce::File();
    }

    // The last characters are cut by count, unchecked, so the file must carry the preset
    // extension.
    juce::String storedNameFor (const juce::File& presetsFolder, const juce::File& presetFile)
    {
        const auto relative = presetFile.getRelativePathFrom (presetsFolder).replaceCharacter ('\\', '/');
        return relative.dropLastCharacters (PluginIds::presetFileExtension.length());
    }

    bool isSafeTarget (const juce::File& presetsFolder, const juce::File& target, bool allowFolderItself)
    {
        if (presetsFolder.getFullPathName().isEmpty() || target.getFullPathName().isEmpty())
            return false;

        // The folder is not a child of itself, so it has to be settled before the child test.
        if (target == presetsFolder)
            return allowFolderItself;

        if (! target.isAChildOf (presetsFolder)
             || ! hasOnlyPlainComponents (target.getRelativePathFrom (presetsFolder)))
            return false;

        // The target's parent, with every link resolved, must still lie in the folder.
        return isWithin (canonicalOf (target.getParentDirectory()), canonicalOf (presetsFolder), true);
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

// Dots and blanks are trimmed after the illegal characters are gone, since removing those can bare
// new ones: "../Lead" becomes "..Lead", then "Lead".
juce::String makeLegalPresetName (const juce::String& text)
{
    return juce::File::createLegalFileName (text.trim())
               .trimCharactersAtStart (". ")
               .trimCharactersAtEnd (". ");
}
