#pragma once

#include <juce_core/juce_core.h>

// What the browser's drags carry: a folder as { kind: "dir", path } and presets as
// { kind: "files", paths: [...] }. Anything else is not one of ours.
juce::var makeFolderDragDescription (const juce::String& path);
juce::var makeFilesDragDescription (const juce::StringArray& paths);

bool readFolderDragDescription (const juce::var& description, juce::String& path);

// Clears `paths`, then appends every path; true only when at least one came out.
bool readFilesDragDescription (const juce::var& description, juce::StringArray& paths);
