#pragma once

#include <juce_core/juce_core.h>
#include <sys/types.h>
#include <vector>

// The sub-folders that the browser's tree shows. A folder is known by its device and inode, so
// a link back to a folder on the way down (a link to ".", to a parent, a bind of one) is never
// listed and the tree cannot loop; a link is listed only when it leads to a folder inside the
// Presets folder, so the tree never descends into a linked tree elsewhere (such as /usr).
namespace FolderListing
{
    struct Identity
    {
        dev_t device = 0;
        ino_t inode = 0;
        bool valid = false;

        bool operator== (const Identity& other) const noexcept
        {
            return valid && other.valid && device == other.device && inode == other.inode;
        }
    };

    // The folder's identity, links followed; invalid when it is not a folder.
    Identity identityOf (const juce::File& folder);

    struct Entry
    {
        juce::File folder;
        Identity identity;
    };

    // The visible sub-folders of folder (no name beginning with "."), in the order the file
    // system gives them, leaving out every one whose identity is among `path` (the folder itself
    // and its ancestors in the tree) and every link that does not lead inside presetsFolder.
    std::vector<Entry> subFolders (const juce::File& folder, const std::vector<Identity>& path,
                                   const juce::File& presetsFolder);

    // Whether subFolders would list anything; stops at the first.
    bool hasSubFolder (const juce::File& folder, const std::vector<Identity>& path, const juce::File& presetsFolder);
}
