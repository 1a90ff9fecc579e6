/*
 * Answers questions about names and files and builds File objects from outside text, keeping no
 * state between calls. Functions that return a File signal refusal with an invalid one, so callers
 * must test for it. The preset tests build on each other: isDraggablePreset() combines the
 * extension, hidden-name and default-preset rules.
 */
#include "presets/BrowserFiles.h"
#include "processor/PluginIds.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

namespace BrowserFiles
{
    juce::File childOf (const juce::File& folder, const juce::String& name)
    {
        if (folder == juce::File() || name.isEmpty() || name == "." || name == ".."
             || name.containsChar ('/') || name.containsChar (juce::File::getSeparatorChar()))
            return {};

        const juce::File child (folder.getFullPathName() + juce::File::getSeparatorString() + name);
        // Reading the parent back confirms that the path, once parsed by juce::File, still lies
        // directly in folder.
        return child.getParentDirectory() == folder ? child : juce::File();
    }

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
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
            if (*p < 0x20 || *p == 0x7f)
                return true;

        return false;
    }

    bool hasPresetExtension (const juce::File& file)
    {
        return file.hasFileExtension (PluginIds::presetFileExtension);
    }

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

    juce::Array<juce::File> filesIn (const juce::File& folder)
    {
        juce::Array<juce::File> files;
        DIR* dir = ::opendir (folder.getFullPathName().toRawUTF8());
        // A folder that cannot be opened gives the same empty list as one without files.
        if (dir == nullptr)
            return files;

        const auto base = folder.getFullPathName();
        while (auto* entry = ::readdir (dir))
        {
            const char* name = entry->d_name;
            if (entry->d_type == DT_DIR || std::strcmp (name, ".") == 0 || std::strcmp (name, "..") == 0)
                continue;

            struct stat info {};
            // Only entries not listed as regular files cost this extra look. The flag 0 makes
            // fstatat follow links, and it also settles entries whose type the file system leaves
            // unknown. If the call fails, as for a broken link, the entry stays in the list.
            if (entry->d_type != DT_REG && ::fstatat (::dirfd (dir), name, &info, 0) == 0 && S_ISDIR (info.st_mode))
                continue;   // a link to a folder

            files.add (juce::File (base + "/" + juce::String::fromUTF8 (name)));
        }

        ::closedir (dir);
        return files;
    }
}

namespace BrowserFiles
{
    juce::File fileFromPath (const juce::String& path)
    {
        // An empty or relative path fails the first test, so juce::File is given absolute paths
        // only.
        if (! path.startsWithChar ('/') || containsControlCharacter (path))
            return {};

        return juce::File (path);
    }
}
