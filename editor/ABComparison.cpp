#include "editor/ABComparison.h"
#include "processor/PluginProcessor.h"

namespace ABComparison
{
    void switchSide (PluginProcessor& processor, bool toB)
    {
        processor.abSide = toB ? 1 : 0;
        auto& leaving  = toB ? processor.abSlotA : processor.abSlotB;
        auto& arriving = toB ? processor.abSlotB : processor.abSlotA;

        // Keep the arriving side before the leaving one overwrites anything.
        const juce::MemoryBlock toApply (arriving);
        leaving.reset();
        processor.getStateInformation (leaving);
        processor.setStateInformation (toApply.getData(), (int) toApply.getSize());
    }

    void copyToOtherSide (PluginProcessor& processor, bool sideBShown)
    {
        auto& target = sideBShown ? processor.abSlotA : processor.abSlotB;
        target.reset();
        processor.getStateInformation (target);
    }
}
