#pragma once

#include <juce_core/juce_core.h>

// Copies into the Presets folder (a Shift-drag in the browser, files dropped from outside). Only
// files that could be loaded as presets are read: a regular file of at most the loading cap,
// opened without blocking, so a FIFO cannot hang the copy and a link to a device cannot fill the
// disk. Nothing is ever replaced, and nothing is left behind by a copy that does not complete.
namespace PresetCopy
{
    enum class Result
    {
        copied,
        refused,   // a link (inside a folder), a FIFO, a device, a socket or a file over the cap
        failed     // missing, unreadable, the destination taken, or the write failed (a full disk)
    };

    // One file, whose links are followed to what they name, to destination, which must not exist.
    Result copyFile (const juce::File& source, const juce::File& destination);

    // A folder with everything in it to destination, which must not exist. Its entries are taken
    // as they are, never through a link: folders are copied, regular files as above, and anything
    // else refuses the whole copy. Whatever ends the copy early, the partial copy is removed.
    Result copyFolder (const juce::File& source, const juce::File& destination);

    // The text shown, under the operation's own title, when something was refused.
    extern const char* const refusedMessage;
}
