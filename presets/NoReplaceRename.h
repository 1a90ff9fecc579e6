#pragma once

#include <juce_core/juce_core.h>

// Moves from to to by one rename that never replaces an existing destination: the kernel refuses
// when to exists (or, on a file system without that refusal, to is checked right before the
// plain rename). A link is moved as the link. False when nothing was moved.
bool renameWithoutReplacing (const juce::File& from, const juce::File& to);
