/*
 * Exchanges two settings by saving and restoring the processor's whole state.
 */
#include "editor/ABComparison.h"
#include "processor/PluginProcessor.h"

namespace ABComparison
{
    void switchSide (PluginProcessor& processor, bool toB)
    {
        processor.abSide = toB ? 1 : 0;
        auto& leaving  = toB ? processor.abSlotA : processor.abSlotB;
        auto& arriving = toB ? processor.abSlotB : processor.abSlotA;

        // The leaving side is saved first, because the restore replaces the live settings.
        leaving.reset();
        processor.getStateInformation (leaving);
        processor.setStateInformation (arriving.getData(), (int) arriving.getSize());
    }

    void copyToOtherSide (PluginProcessor& processor, bool sideBShown)
    {
        // With side B shown the hidden slot is A.
        auto& target = sideBShown ? processor.abSlotA : processor.abSlotB;
        target.reset();
        processor.getStateInformation (target);
    }
}
