/*
 * Holds the path and name checks for folder browsing, plus the recursive folder copy. childOf() is
 * the base of the copy: copyFolder() checks both ends, copyFolderContents() builds each
 * destination entry through childOf() and calls itself for sub-folders, and a failure at any depth
 * ends the whole copy. Failed lookups return an invalid File instead of an error, so callers
 * compare with juce::File().
 */
#include "presets/BrowserFiles.h"
#include "processor/PluginIds.h"

namespace BrowserFiles
{
    juce::File childOf (const juce::File& folder, const juce::String& name)
    {
        if (folder == juce::File() || name.isEmpty() || name == "." || name == ".."
             || name.containsChar ('/') || name.containsChar (juce::File::getSeparatorChar()))
            return {};

        const juce::File child (folder.getFullPathName() + juce::File::getSeparatorString() + name);
        // The File constructor may normalise the joined path, so the parent is compared again: "x"
        // in "/a/b" passes because the parent of "/a/b/x" is "/a/b".
        return child.getParentDirectory() == folder ? child : juce::File();
    }

    // Compares paths as text, so symbolic links are not resolved.
    bool isInside (const juce::File& file, const juce::File& folder)
    {
        return folder != juce::File() && file.isAChildOf (folder);
    }

    bool isHiddenName (const juce::String& fileName)
    {
        return fileName.startsWithChar ('.');
    }

    bool containsControlCharacter (const juce::String& text)
    {
        // Matches code points below 0x20 and 0x7f: a tab (0x09) or line feed (0x0a) is found, a
        // space (0x20) is not.
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
            if (*p < 0x20 || *p == 0x7f)
                return true;

        return false;
    }

    bool hasPresetExtension (const juce::File& file)
    {
        return file.hasFileExtension (PluginIds::presetFileExtension);
    }

    // The extension is not compared, so a text file with the default preset's name counts too.
    bool isDefaultPresetFile (const juce::File& file)
    {
        return file.existsAsFile()
            && file.getFileNameWithoutExtension().equalsIgnoreCase (PluginIds::defaultPresetName);
    }

    bool isDraggablePreset (const juce::File& file)
    {
        return file.existsAsFile() && hasPresetExtension (file)
            && ! isHiddenName (file.getFileName()) && ! isDefaultPresetFile (file);
    }

    static bool isVisibleFolderEntry (const juce::DirectoryEntry& entry)
    {
        return ! isHiddenName (entry.getFile().getFileName()) && ! entry.isHidden();
    }

    juce::Array<juce::File> visibleSubFolders (const juce::File& folder)
    {
        juce::Array<juce::File> result;
        if (! folder.isDirectory())
            return result;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findDirectories))
            if (isVisibleFolderEntry (entry))
                result.add (entry.getFile());

        return result;
    }

    // Stops at the first match, which saves listing the whole folder when only the yes or no is
    // needed.
    bool hasVisibleSubFolder (const juce::File& folder)
    {
        if (! folder.isDirectory())
            return false;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findDirectories))
            if (isVisibleFolderEntry (entry))
                return true;

        return false;
    }
}

namespace BrowserFiles
{
    juce::File fileFromPath (const juce::String& path)
    {
        // The leading slash is checked first because juce::File expects an absolute path.
        if (! path.startsWithChar ('/') || containsControlCharacter (path))
            return {};

        return juce::File (path);
    }

    // Deep enough for any real folder tree; stops a folder linked into itself.
    static constexpr int maxFolderDepth = 64;

    // Creates destination, then copies entry by entry, hidden ones included. Depth starts at 0, so
    // level 64 is still copied and level 65 makes the copy fail.
    static bool copyFolderContents (const juce::File& source, const juce::File& destination, int depth)
    {
        if (depth > maxFolderDepth || ! destination.createDirectory())
            return false;

        for (const auto& entry : juce::RangedDirectoryIterator (source, false, "*", juce::File::findFilesAndDirectories))
        {
            const auto& from = entry.getFile();
            const auto to = childOf (destination, from.getFileName());

            // An entry that is already there is refused, not overwritten.
            if (to == juce::File() || to.exists())
                return false;

            const auto copied = entry.isDirectory() ? copyFolderContents (from, to, depth + 1)
                                                    : from.copyFileTo (to);
            if (! copied)
                return false;
        }

        return true;
    }

    bool copyFolder (const juce::File& source, const juce::File& destination)
    {
        // Requiring that destination does not exist is also what lets the failure path below
        // delete it whole: nothing was there before this call.
        if (! source.isDirectory() || destination == juce::File() || destination.exists())
            return false;

        if (copyFolderContents (source, destination, 0))
            return true;

        destination.deleteRecursively();
        return false;
    }
}
