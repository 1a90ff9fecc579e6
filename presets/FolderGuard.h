#pragma once

#include <juce_core/juce_core.h>

// The one guard of the Presets folder. Every target that an operation creates, writes, renames,
// moves or deletes passes it first, and so does every folder whose content is listed or written:
// what it lets through lies inside the Presets folder after every link has been resolved, so a
// linked sub-folder that points elsewhere, or a link back up, does not count as inside.
namespace FolderGuard
{
    // The path with its links resolved: the real path of the deepest part that exists, followed
    // by the rest as written. Empty when not even the root can be resolved.
    juce::String resolvedPath (const juce::File& file);

    // Whether a relative path ("/" between its parts) has parts, none of them empty, "." or "..".
    bool hasOnlyPlainComponents (const juce::String& relativePath);

    // Whether inner is outer or lies below it, both given as resolved paths.
    bool isWithin (const juce::String& inner, const juce::String& outer, bool allowSame);

    // A target of an operation: strictly inside the Presets folder (or the folder itself when
    // allowed), as written (no empty, "." or ".." component) and with the links of its parent
    // resolved. The target itself may be a link: the operations act on the link, never on what
    // it points to.
    bool isSafeTarget (const juce::File& presetsFolder, const juce::File& target, bool allowFolderItself = false);

    // A folder whose content is listed, and where new files and folders go: the Presets folder
    // itself or a folder inside it, with every link resolved, its own name included.
    bool isSafeFolder (const juce::File& presetsFolder, const juce::File& folder);
}
