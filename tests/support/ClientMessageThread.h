#pragma once

// A thread that takes over as JUCE's message thread and runs its loop, as JUCE's VST3 client does
// on Linux while no editor view holds the host's run loop: the plug-in's timers and asynchronous
// calls then run there, and the thread that made it is a host thread like any other. Only for a
// child process (see ChildRun.h): the process keeps no message thread of its own meanwhile.
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <thread>

namespace k562test
{
    class ClientMessageThread
    {
    public:
        ClientMessageThread()
        {
            juce::WaitableEvent running;
            thread = std::thread ([this, &running]
            {
                auto* messages = juce::MessageManager::getInstance();
                messages->setCurrentThreadAsMessageThread();
                running.signal();
                while (! stop.load())
                    messages->runDispatchLoopUntil (5);
            });
            running.wait();
        }

        ~ClientMessageThread()
        {
            stop = true;
            thread.join();
            juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        }

        // Runs the function on the message thread and waits until it has returned.
        void call (std::function<void()> function)
        {
            juce::WaitableEvent done;
            juce::MessageManager::callAsync ([&] { function(); done.signal(); });
            done.wait();
        }

    private:
        std::atomic<bool> stop { false };
        std::thread thread;
    };
}
