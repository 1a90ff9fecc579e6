#include "presets/PresetTrash.h"
#include "presets/FolderGuard.h"
#include "presets/NoReplaceRename.h"
#include "presets/PresetPaths.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    const char* pathOf (const juce::File& file)   { return file.getFullPathName().toRawUTF8(); }

    bool lstatOf (const juce::File& file, struct stat& info)
    {
        return ::lstat (pathOf (file), &info) == 0;
    }

    bool existsWithoutFollowing (const juce::File& file)
    {
        struct stat info {};
        return lstatOf (file, info);
    }

    // A folder of ours to keep trash in, made (for the user alone) when missing: one the user
    // owns, and on another file system a real folder, not a link. (The home trash is the user's
    // own to place, so a link there is followed.)
    bool isOrMakeOwnFolder (const juce::File& folder, bool followLinks)
    {
        if (::mkdir (pathOf (folder), 0700) != 0 && errno != EEXIST)
            return false;

        struct stat info {};
        const bool found = followLinks ? ::stat (pathOf (folder), &info) == 0 : lstatOf (folder, info);
        return found && S_ISDIR (info.st_mode) && info.st_uid == ::getuid();
    }

    bool hasTrashFolders (const juce::File& trash, bool followLinks)
    {
        return isOrMakeOwnFolder (trash, followLinks) && isOrMakeOwnFolder (trash.getChildFile ("files"), followLinks)
            && isOrMakeOwnFolder (trash.getChildFile ("info"), followLinks);
    }

    // The device of a path that may not exist yet: that of its deepest existing part.
    bool deviceOf (juce::File file, dev_t& device)
    {
        for (;;)
        {
            struct stat info {};
            if (::stat (pathOf (file), &info) == 0)
            {
                device = info.st_dev;
                return true;
            }
            if (file.isRoot() || file == juce::File())
                return false;
            file = file.getParentDirectory();
        }
    }

    // The top folder of the file system that holds the folder (given with its links resolved).
    juce::File topOfFileSystem (juce::File folder, dev_t device)
    {
        while (! folder.isRoot())
        {
            struct stat info {};
            const auto parent = folder.getParentDirectory();
            if (::stat (pathOf (parent), &info) != 0 || info.st_dev != device)
                break;
            folder = parent;
        }
        return folder;
    }

    juce::File volumeTrash (const juce::File& top)
    {
        const auto uid = juce::String ((juce::int64) ::getuid());

        // An administrator's shared trash: only a real folder with the sticky bit will do.
        struct stat shared {};
        const auto sharedTrash = top.getChildFile (".Trash");
        if (lstatOf (sharedTrash, shared) && S_ISDIR (shared.st_mode) && (shared.st_mode & S_ISVTX) != 0)
            if (const auto mine = sharedTrash.getChildFile (uid); hasTrashFolders (mine, false))
                return mine;

        const auto own = top.getChildFile (".Trash-" + uid);
        return hasTrashFolders (own, false) ? own : juce::File();
    }

    // The Path line holds the path, percent-encoded except for unreserved characters and "/".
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

    // The home trash records the absolute path; a trash at the top of a file system records the
    // path from that top, so the item can come back wherever the file system is mounted.
    juce::String originalPath (const juce::File& item, const juce::File& trash)
    {
        if (trash == PresetTrash::getTrashFolder())
            return item.getFullPathName();

        const auto resolved = juce::File (FolderGuard::resolvedPath (item.getParentDirectory())).getChildFile (item.getFileName());
        auto top = trash.getParentDirectory();
        if (top.getFileName() == ".Trash")
            top = top.getParentDirectory();
        return resolved.getRelativePathFrom (top);
    }

    juce::String trashInfoText (const juce::String& path)
    {
        return "[Trash Info]\nPath=" + encodePath (path)
             + "\nDeletionDate=" + juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S") + "\n";
    }

    // The name an item gets in the trash: its own, numbered when taken, cut so that the record's
    // name (the name and ".trashinfo") still fits in a file name.
    juce::String trashNameFor (const juce::String& name, int attempt)
    {
        const juce::String number = attempt == 1 ? juce::String() : "." + juce::String (attempt);
        const auto room = PresetPaths::maxFileNameBytes - (int) juce::String (".trashinfo").getNumBytesAsUTF8()
                        - (int) number.getNumBytesAsUTF8();
        return PresetPaths::cutToBytes (name, room) + number;
    }

    bool writeAll (int fd, const std::string& text)
    {
        return ::write (fd, text.data(), text.size()) == (ssize_t) text.size();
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

    juce::File trashFor (const juce::File& item)
    {
        struct stat info {};
        dev_t homeDevice {};
        if (! lstatOf (item, info))
            return {};

        const auto home = getTrashFolder();
        if (deviceOf (home, homeDevice) && homeDevice == info.st_dev)
        {
            std::error_code error;
            std::filesystem::create_directories (pathOf (home.getParentDirectory()), error);
            return hasTrashFolders (home, true) ? home : juce::File();
        }

        const juce::File resolvedParent (FolderGuard::resolvedPath (item.getParentDirectory()));
        if (resolvedParent == juce::File())
            return {};

        return volumeTrash (topOfFileSystem (resolvedParent, info.st_dev));
    }

    bool moveToTrash (const juce::File& item)
    {
        if (item.getFullPathName().isEmpty() || ! existsWithoutFollowing (item))
            return false;

        const auto trash = trashFor (item);
        if (trash == juce::File())
            return false;

        const auto filesFolder = trash.getChildFile ("files"), infoFolder = trash.getChildFile ("info");
        const auto text = trashInfoText (originalPath (item, trash)).toStdString();

        for (int attempt = 1; attempt < 10000; ++attempt)
        {
            const auto name = trashNameFor (item.getFileName(), attempt);
            const auto info = infoFolder.getChildFile (name + ".trashinfo");
            const auto destination = filesFolder.getChildFile (name);

            if (existsWithoutFollowing (destination))
                continue;

            // The record is claimed with O_EXCL, so two deletions never pick the same name.
            const int fd = ::open (pathOf (info), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0)
            {
                if (errno == EEXIST)
                    continue;
                return false;
            }

            const bool written = writeAll (fd, text);
            const bool closed = ::close (fd) == 0;

            // A rename moves the item, so a link goes in as the link and nothing is copied.
            if (written && closed && renameWithoutReplacing (item, destination))
                return true;

            ::unlink (pathOf (info));
            return false;
        }

        return false;
    }

    bool deleteForGood (const juce::File& item)
    {
        if (item.getFullPathName().isEmpty() || ! existsWithoutFollowing (item))
            return false;

        std::error_code error;
        std::filesystem::remove_all (item.getFullPathName().toStdString(), error);   // does not follow links
        return ! existsWithoutFollowing (item);
    }
}
