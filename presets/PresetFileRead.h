#pragma once

#include <juce_core/juce_core.h>

// The bytes of a preset file: only a regular file, and only up to a size no preset reaches, so a
// device, a pipe or a huge file named like a preset never blocks or floods the editor. Empty
// when the file is none of those or cannot be read.
juce::MemoryBlock readPresetFile (const juce::File& file);
