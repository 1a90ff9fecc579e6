// The threads of JUCE's VST3 client on Linux, with the processor linked directly: the plug-in's
// timers on a message thread of their own, the editor opened and closed there, the host's calls
// on the test's own thread and audio on a third. Run under ThreadSanitizer (scripts/tsan.sh)
// these show every unguarded access to the state tree, the undo manager and the values the
// timers share with the host; in every build the states stay whole and the output finite. Each
// case runs in a child process, which gives its message thread away for the whole run.
//
// K562_COMPLIANT_HOST_SECONDS sets how long the host drives the processor (default 3 s).
#include "editor/PluginEditor.h"
#include "support/AudioRunner.h"
#include "support/ChildRun.h"
#include "support/ClientMessageThread.h"
#include "support/ProcessorTestSupport.h"
#include "support/WholeState.h"

using namespace k562test;

namespace
{
    int hostSeconds()
    {
        const auto text = childEnvironment ("K562_COMPLIANT_HOST_SECONDS");
        return juce::jlimit (1, 24 * 3600, text.empty() ? 3 : std::atoi (text.c_str()));
    }

    juce::uint32 deadlineAfter (int seconds)
    {
        return juce::Time::getMillisecondCounter() + (juce::uint32) seconds * 1000u;
    }

    bool isWholeState (const PluginProcessor& p, const juce::MemoryBlock& chunk)
    {
        return holdsWholeState (chunk.getData(), chunk.getSize(), p.getParameterIds().size());
    }

    // A prepared processor among the client's threads: its timers on the client's message
    // thread, audio running on a thread of its own, and states to restore.
    struct ClientThreads
    {
        ClientThreads()
        {
            states = contrastingStates (*processor);
            processor->prepareToPlay (48000.0, 128);
            client = std::make_unique<ClientMessageThread>();
            audio = std::make_unique<AudioRunner> (*processor, 128, 1);
        }

        // The editor is built and torn down on the client's thread, as the client does.
        void openEditor()   { client->call ([this] { editor = std::make_unique<PluginEditor> (*processor); }); }
        void closeEditor()  { client->call ([this] { editor.reset(); }); }

        std::unique_ptr<PluginProcessor> processor = makeProcessor();
        std::vector<juce::MemoryBlock> states;
        std::unique_ptr<ClientMessageThread> client;
        std::unique_ptr<AudioRunner> audio;
        std::unique_ptr<PluginEditor> editor;
    };

    // What a host edits from its own thread. Bypass and Reset restart the sections' timers and
    // come from the audio thread in a real host; they are left to the states.
    std::vector<juce::RangedAudioParameter*> editedByTheHost (PluginProcessor& p)
    {
        std::vector<juce::RangedAudioParameter*> edited;
        for (const auto& id : p.getParameterIds())
            if (id != PluginIds::bypass && id != PluginIds::reset)
                edited.push_back (&parameter (p, id));
        return edited;
    }

    //==============================================================================
    // The editor opened for long enough that its preset manager starts the modified-mark timer,
    // then closed; then the host restores, saves and edits on its own thread while that timer,
    // the meter clock and the parameter state's own timer run on the client's thread.
    int hostCallsWhileTheClientThreadRunsTheTimers()
    {
        ClientThreads threads;
        auto& p = *threads.processor;

        threads.openEditor();
        const auto opened = juce::Time::getMillisecondCounter();
        while (! p.modifiedMarkTimerRunning.load() && juce::Time::getMillisecondCounter() - opened < 20000)
            juce::Thread::sleep (10);
        threads.closeEditor();

        if (! p.modifiedMarkTimerRunning.load())
        {
            std::fprintf (stderr, "the preset manager never started the modified-mark timer\n");
            return 2;
        }

        const auto edited = editedByTheHost (p);
        juce::Random random (3);
        int rounds = 0, broken = 0;
        for (const auto end = deadlineAfter (hostSeconds()); juce::Time::getMillisecondCounter() < end; ++rounds)
        {
            restore (p, threads.states[(size_t) rounds % threads.states.size()]);
            broken += isWholeState (p, stateOf (p)) ? 0 : 1;
            edited[(size_t) random.nextInt ((int) edited.size())]->setValueNotifyingHost (random.nextFloat());
        }

        // The timer wrote the mark on the client's thread while the host worked.
        const bool markWritten = p.modifiedMarkShown.load();
        std::fprintf (stderr, "%d rounds, %d broken states, %d audio blocks\n", rounds, broken, threads.audio->blocks.load());
        return broken == 0 && markWritten && threads.audio->finite.load() ? 0 : 1;
    }

    // A host thread restores and saves states without pause while the editor is built, shown
    // for a moment and torn down on the client's thread, again and again.
    int restoresWhileTheEditorIsBuilt()
    {
        ClientThreads threads;
        auto& p = *threads.processor;

        std::atomic<bool> stop { false };
        std::atomic<int> restores { 0 }, broken { 0 };
        std::thread host ([&]
        {
            for (size_t i = 0; ! stop.load(); ++i)
            {
                restore (p, threads.states[i % threads.states.size()]);
                broken += isWholeState (p, stateOf (p)) ? 0 : 1;
                ++restores;
            }
        });

        int openings = 0;
        for (const auto end = deadlineAfter (hostSeconds()); openings < 2 || juce::Time::getMillisecondCounter() < end; ++openings)
        {
            threads.openEditor();
            juce::Thread::sleep (20);
            threads.closeEditor();
        }

        stop = true;
        host.join();

        std::fprintf (stderr, "%d openings, %d restores, %d broken states\n", openings, restores.load(), broken.load());
        return restores.load() > 0 && broken.load() == 0 && threads.audio->finite.load() ? 0 : 1;
    }

    const ChildCaseRegistration timersOnTheClientThread { "client-thread-timers", hostCallsWhileTheClientThreadRunsTheTimers };
    const ChildCaseRegistration editorBuiltDuringRestores { "client-thread-editor", restoresWhileTheEditorIsBuilt };

    void expectCleanRun (const std::string& childCase)
    {
        const auto outcome = runChildCase (childCase, {}, (hostSeconds() + 300) * 1000, 16L << 30);
        EXPECT_TRUE (outcome.passed()) << childCase << ": " << outcome.describe();
    }
}

TEST (ConcurrentHostCallsWithEditor, HostCallsWhileTheClientThreadRunsTheTimers)
{
    expectCleanRun ("client-thread-timers");
}

TEST (ConcurrentHostCallsWithEditor, RestoresWhileTheClientThreadBuildsTheEditor)
{
    expectCleanRun ("client-thread-editor");
}
