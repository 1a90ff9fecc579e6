#pragma once

#include <juce_core/juce_core.h>

// Orders names as people read them: letters ignoring case, runs of digits by their value
// ("Folder 2" before "folder 10", "007" equal to "7"), and a name that is a prefix of another first.
// Returns -1, 0 or +1.
int naturalCompare (const juce::String& a, const juce::String& b);
