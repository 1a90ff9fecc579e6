// The state tree lock is never held while the processor calls out: a restore's parameter
// changes and latency reports reach the host (JUCE's VST3 client listens as below) with the
// lock free, since a host may answer them by waiting for a thread that needs the lock.
#include "support/ProcessorTestSupport.h"

#include <thread>

using namespace k562test;

namespace
{
    // Stands in for the host: each call from the processor tries the lock from a thread of its
    // own, which fails while the calling thread holds it.
    struct LockCheckingHost : juce::AudioProcessorListener
    {
        explicit LockCheckingHost (const juce::CriticalSection& l) : lock (l) {}

        void check()
        {
            ++calls;
            bool free = false;
            std::thread other ([&]
            {
                free = lock.tryEnter();
                if (free)
                    lock.exit();
            });
            other.join();
            callsWhileHeld += free ? 0 : 1;
        }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override   { check(); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            latencyReports += details.latencyChanged ? 1 : 0;
            check();
        }

        const juce::CriticalSection& lock;
        int calls = 0, callsWhileHeld = 0, latencyReports = 0;
    };
}

class StateLock : public FreshHomeTest {};

TEST_F (StateLock, RestoresTellTheHostWithTheLockFree)
{
    auto p = makeProcessor();
    const auto states = contrastingStates (*p);   // they differ in oversampling, so in latency
    p->prepareToPlay (48000.0, 256);

    LockCheckingHost host (p->getStateTreeLock());
    p->addListener (&host);

    for (const auto& state : { states[0], states[1], states[0] })
        restore (*p, state);

    p->removeListener (&host);

    EXPECT_GT (host.calls, 20);
    EXPECT_GE (host.latencyReports, 2);
    EXPECT_EQ (host.callsWhileHeld, 0);
}
