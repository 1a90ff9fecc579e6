/*
 * Removes an item by moving it into the trash folder, or by deleting it when the move fails.
 * moveToTrash first claims a free name by creating its info file, then writes the record, and
 * renames the item last, so an item that arrives in the trash has its record. When writing or
 * renaming fails, the info file is taken away again and the item stays put. No state is kept
 * between calls; the file system itself settles who owns a name.
 */
#include "presets/PresetTrash.h"
#include "presets/NoReplaceRename.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // A broken link counts as existing, because lstat looks at the link and not at its target.
    bool existsWithoutFollowing (const juce::File& file)
    {
        struct stat info {};
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
    }

    // An existing folder keeps its mode; a new one is opened to its owner only. The final look at
    // the disk decides the result, not the error code.
    bool makePrivateFolder (const juce::File& folder)
    {
        if (folder.isDirectory())
            return true;

        std::error_code error;
        std::filesystem::create_directories (folder.getFullPathName().toStdString(), error);
        ::chmod (folder.getFullPathName().toRawUTF8(), 0700);
        return folder.isDirectory();
    }

    // The Path line holds the absolute path, percent-encoded except for unreserved characters and "/".
    juce::String encodePath (const juce::String& path)
    {
        juce::String encoded;
        // Works on UTF-8 bytes, not characters: a blank becomes "%20" and "é" (C3 A9) becomes
        // "%C3%A9". An encoded line break cannot split the Path line.
        for (auto* p = path.toRawUTF8(); *p != 0; ++p)
        {
            const auto c = (unsigned char) *p;
            if (juce::CharacterFunctions::isLetterOrDigit ((char) c) && c < 128)
                encoded << (char) c;
            else if (c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
                encoded << (char) c;
            else
                encoded << "%" << juce::String::toHexString ((int) c).paddedLeft ('0', 2).toUpperCase();
        }
        return encoded;
    }

    juce::String trashInfoText (const juce::File& item)
    {
        return "[Trash Info]\nPath=" + encodePath (item.getFullPathName())
             + "\nDeletionDate=" + juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S") + "\n";
    }

    // Claims an info file for name with O_EXCL, so two deletions never pick the same name.
    int claimInfoFile (const juce::File& info)
    {
        return ::open (info.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
}

namespace PresetTrash
{
    juce::File getTrashFolder()
    {
        const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
        const juce::File base = dataHome.startsWithChar ('/')
                                    ? juce::File (dataHome)
                                    : juce::File ("~").getChildFile (".local/share");
        return base.getChildFile ("Trash");
    }

    bool moveToTrash (const juce::File& item)
    {
        if (item.getFullPathName().isEmpty() || ! existsWithoutFollowing (item))
            return false;

        const auto trash = getTrashFolder();
        const auto filesFolder = trash.getChildFile ("files"), infoFolder = trash.getChildFile ("info");
        if (! makePrivateFolder (filesFolder) || ! makePrivateFolder (infoFolder))
            return false;

        const auto baseName = item.getFileName();
        // The first try uses the plain name, later ones add a number: "Pad", "Pad.2", "Pad.3".
        for (int attempt = 1; attempt < 10000; ++attempt)
        {
            const auto name = attempt == 1 ? baseName : baseName + "." + juce::String (attempt);
            const auto info = infoFolder.getChildFile (name + ".trashinfo");
            const auto destination = filesFolder.getChildFile (name);

            if (existsWithoutFollowing (destination))
                continue;

            const int fd = claimInfoFile (info);
            if (fd < 0)
            {
                // A taken info name moves on to the next number; other errors would likely repeat,
                // so they end the attempt.
                if (errno == EEXIST)
                    continue;
                return false;
            }

            const auto text = trashInfoText (item).toStdString();
            const bool written = ::write (fd, text.data(), text.size()) == (ssize_t) text.size();
            // A file system may report a failed write only on close, so its result counts too.
            const bool closed = ::close (fd) == 0;

            // A rename moves the item, so a link goes in as the link and nothing is copied.
            if (written && closed && renameWithoutReplacing (item, destination))
                return true;

            ::unlink (info.getFullPathName().toRawUTF8());
            return false;
        }

        return false;
    }

    bool trashOrDelete (const juce::File& item)
    {
        if (item.getFullPathName().isEmpty() || ! existsWithoutFollowing (item))
            return false;

        // The trash rename cannot cross file systems; an item on another one is therefore deleted
        // for good below.
        if (moveToTrash (item))
            return true;

        std::error_code error;
        std::filesystem::remove_all (item.getFullPathName().toStdString(), error);   // does not follow links
        // Judged by whether the item is gone, since a folder may be removed only in part.
        return ! existsWithoutFollowing (item);
    }
}
