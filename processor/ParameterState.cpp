#include "processor/ParameterState.h"

// No undo manager: JUCE's copy and the controls' attachments would use it from threads that no
// lock of ours covers, and nothing undoes a parameter. The state values keep theirs.
ParameterState::ParameterState (juce::AudioProcessor& processorToConnectTo, const juce::CriticalSection& stateTreeLock,
                                const juce::Identifier& stateType, ParameterLayout layout)
    : juce::AudioProcessorValueTreeState (processorToConnectTo, nullptr, stateType, std::move (layout)),
      treeLock (stateTreeLock)
{
}

// JUCE's own tick copies the changed values into the tree; copyState does the same copy (under
// JUCE's lock too), so it stands in for it here, with the tree lock held. The copy it returns is
// dropped.
void ParameterState::timerCallback()
{
    const juce::ScopedLock lock (treeLock);
    copyState();
}
