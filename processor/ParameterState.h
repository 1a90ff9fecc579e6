#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The processor's parameter state: JUCE's, with one change. JUCE copies changed parameter values
// into the state tree from a timer of its own, on whichever thread runs the plug-in's messages,
// under a lock of its own that nothing outside can take. Here that copy runs under the lock that
// guards the state tree, like every other access to the tree, so a host's state call on its own
// thread never meets a half-made change.
class ParameterState : public juce::AudioProcessorValueTreeState
{
public:
    ParameterState (juce::AudioProcessor& processorToConnectTo, const juce::CriticalSection& stateTreeLock,
                    const juce::Identifier& stateType, ParameterLayout layout);

private:
    void timerCallback() override;

    const juce::CriticalSection& treeLock;
};
