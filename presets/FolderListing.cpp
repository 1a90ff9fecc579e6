/*
 * Reads one level of the file system and filters it down to the folders the tree may show. Both
 * listing functions run the same walk and differ only in the visitor they pass, so their answers
 * follow the same rules. The caller supplies the identities from the tree's root down to the
 * folder, and the walk compares each candidate with them.
 */
#include "presets/FolderListing.h"
#include "presets/FolderGuard.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace FolderListing
{
    Identity identityOf (const juce::File& folder)
    {
        struct stat info {};
        // stat follows links, so a link to a folder yields the identity of its target. The empty
        // result has valid false, and operator== then gives false even against another empty one.
        if (::stat (folder.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISDIR (info.st_mode))
            return {};

        return { info.st_dev, info.st_ino, true };
    }

    namespace
    {
        // Calls visit with each listed entry until it returns false.
        template <typename Visit>
        void forEachSubFolder (const juce::File& folder, const std::vector<Identity>& path,
                               const juce::File& presetsFolder, Visit&& visit)
        {
            DIR* dir = ::opendir (folder.getFullPathName().toRawUTF8());
            if (dir == nullptr)
                return;

            juce::String presetsResolved;   // resolved only when a link has to be judged
            const auto base = folder.getFullPathName();

            while (auto* entry = ::readdir (dir))
            {
                const char* name = entry->d_name;
                if (name[0] == '.')
                    continue;   // ".", "..", and names the platform hides

                struct stat info {};
                // Looked up relative to the open directory, with links followed: a dangling link
                // fails here, and a link to a file is not a directory.
                if (::fstatat (::dirfd (dir), name, &info, 0) != 0 || ! S_ISDIR (info.st_mode))
                    continue;

                const Identity identity { info.st_dev, info.st_ino, true };
                if (std::find (path.begin(), path.end(), identity) != path.end())
                    continue;   // a way back up: the tree would loop

                const juce::File child (base + "/" + juce::String::fromUTF8 (name));

                bool isLink = entry->d_type == DT_LNK;
                if (entry->d_type == DT_UNKNOWN)
                {
                    // Some file systems leave d_type unknown, so the entry itself is examined,
                    // without following it.
                    struct stat own {};
                    isLink = ::fstatat (::dirfd (dir), name, &own, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK (own.st_mode);
                }

                if (isLink)
                {
                    if (presetsResolved.isEmpty())
                        presetsResolved = FolderGuard::resolvedPath (presetsFolder);
                    if (! FolderGuard::isWithin (FolderGuard::resolvedPath (child), presetsResolved, false))
                        continue;
                }

                if (! visit (Entry { child, identity }))
                    break;
            }

            ::closedir (dir);
        }
    }

    std::vector<Entry> subFolders (const juce::File& folder, const std::vector<Identity>& path, const juce::File& presetsFolder)
    {
        std::vector<Entry> entries;
        // Returning true keeps the walk going to the last entry.
        forEachSubFolder (folder, path, presetsFolder, [&entries] (Entry e) { entries.push_back (std::move (e)); return true; });
        return entries;
    }

    bool hasSubFolder (const juce::File& folder, const std::vector<Identity>& path, const juce::File& presetsFolder)
    {
        bool found = false;
        forEachSubFolder (folder, path, presetsFolder, [&found] (const Entry&) { found = true; return false; });
        return found;
    }
}
