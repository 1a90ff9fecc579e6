#pragma once

#include <juce_core/juce_core.h>

// Preset files are replaced whole or not at all: the bytes go to a hidden temporary file beside
// the target (its name short and of one length, so any target name the file system takes will
// do), every step is checked (open, write, flush to disk, size), and only then does one rename
// put the new file in the old one's place. Whatever fails, the old file stays as it was.
namespace AtomicFileWrite
{
    // False for empty data (never a deletion), a target that is a folder, or any failed step.
    bool replaceFile (const juce::File& target, const void* data, size_t size);
    bool replaceFile (const juce::File& target, const juce::MemoryBlock& data);

    // The same for a new file: false, with nothing changed, when target exists by then.
    bool createFile (const juce::File& target, const juce::MemoryBlock& data);

    // Whether file is one of our own temporary files (by its name alone).
    bool isTemporaryFile (const juce::File& file);

    // Removes our own temporary files directly in folder that were left behind more than
    // maxAgeSeconds ago (a write that was interrupted). Nothing else is touched.
    void removeStaleTemporaryFiles (const juce::File& folder, double maxAgeSeconds = 60.0);
}
