#pragma once

class PluginProcessor;

// The A/B comparison of two complete settings. The processor keeps the slot of the side that is
// not shown; switching stores the leaving side and restores the arriving one. An empty slot (the
// first visit of a side) is refused by the state restore, so both sides start equal.
namespace ABComparison
{
    // Switches to side B when toB, to side A otherwise.
    void switchSide (PluginProcessor&, bool toB);

    // Stores the current settings into the slot of the side that is not shown.
    void copyToOtherSide (PluginProcessor&, bool sideBShown);
}
