/*
 * Loads the built module for the tests in two ways: into the test process through a fixture, or in
 * a child process through the command-line host. The fixture sets its home folder before the test
 * body runs and owns the format manager that load() hands to the loader. runHostTool puts both
 * output streams of the child on one pipe, reads it until it closes or the time is up, then reaps
 * the child and turns its status into one exit code. The fixture's helpers report trouble to
 * GoogleTest, while runHostTool leaves the judgement to its caller.
 */
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "VstHost.h"
#include "FreshHome.h"

namespace hosttest
{
    inline const juce::String bundlePath { K562_VST3_BUNDLE };

    // Each test loads fresh instances in its own empty HOME.
    class HostTest : public ::testing::Test
    {
    protected:
        void SetUp() override { home = juce::File (juce::String (k562tools::useFreshHome())); }

        // A failed load records a test failure but does not end the test: the null pointer is
        // still returned, so check it before use.
        std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 48000.0, int blockSize = 512)
        {
            auto result = vsthost::loadPlugin (formats, bundlePath, sampleRate, blockSize);
            if (result.instance == nullptr)
                ADD_FAILURE() << result.error;
            return std::move (result.instance);
        }

        juce::AudioPluginFormatManager formats;
        juce::File home;
    };

    // The ASSERT returns from this function only, so the calling test carries on after a failure.
    inline void setOrFail (juce::AudioProcessor& plugin, const juce::String& name, const juce::String& text)
    {
        const auto error = vsthost::setParameterFromText (plugin, name, text);
        ASSERT_TRUE (error.isEmpty()) << error;
    }

    struct Outcome { int exitCode; juce::String output; };

    // Runs our command-line host in a child process from the given folder, with its output and
    // errors together: a module that crashes takes only the child down. A child killed by a
    // signal gives 128 + the signal (JUCE's ChildProcess would report 0 for it), one that runs
    // past the time limit is killed and gives -1.
    inline Outcome runHostTool (const juce::StringArray& arguments, const juce::File& workingFolder,
                                int timeLimitMs = 60000)
    {
        std::vector<std::string> words { K562_HOST_TOOL };
        for (const auto& a : arguments)
            words.push_back (a.toStdString());

        // These pointers lead into the strings of words, so words must be complete before this
        // loop and stay unchanged until the child has started.
        std::vector<char*> argv;
        for (auto& w : words)
            argv.push_back (w.data());
        argv.push_back (nullptr);

        int fds[2];
        if (::pipe (fds) != 0)
            return { -1, "no pipe" };

        // The child performs these actions in the order they are added: both streams are copied
        // from the pipe's write end before that end is closed.
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init (&actions);
        ::posix_spawn_file_actions_adddup2 (&actions, fds[1], 1);
        ::posix_spawn_file_actions_adddup2 (&actions, fds[1], 2);
        ::posix_spawn_file_actions_addclose (&actions, fds[0]);
        ::posix_spawn_file_actions_addclose (&actions, fds[1]);
        const auto folder = workingFolder.getFullPathName().toStdString();
        ::posix_spawn_file_actions_addchdir_np (&actions, folder.c_str());

        pid_t pid = 0;
        // Once the child has its copies, the parent closes its own write end; while that stayed
        // open, read() below would never see the end of the output.
        const int spawned = ::posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ);
        ::posix_spawn_file_actions_destroy (&actions);
        ::close (fds[1]);

        if (spawned != 0)
        {
            ::close (fds[0]);
            return { -1, "could not start " + juce::String (words[0]) };
        }

        std::string output;
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeLimitMs;
        bool timedOut = false;

        for (;;)
        {
            const auto now = juce::Time::getMillisecondCounter();
            if (now >= deadline)
            {
                timedOut = true;
                ::kill (pid, SIGKILL);
                break;
            }

            // The wait lasts at most the time left, and a wait without data goes back to the
            // deadline check.
            pollfd p { fds[0], POLLIN, 0 };
            if (::poll (&p, 1, (int) (deadline - now)) <= 0)
                continue;

            char chunk[4096];
            const auto n = ::read (fds[0], chunk, sizeof (chunk));
            if (n <= 0)
                break;
            output.append (chunk, (size_t) n);
        }

        ::close (fds[0]);
        int status = 0;
        ::waitpid (pid, &status, 0);

        // The timeout is tested first, because the SIGKILL sent at the deadline would otherwise
        // give 128 + 9 = 137.
        const int exitCode = timedOut ? -1
                           : WIFEXITED (status) ? WEXITSTATUS (status)
                           : WIFSIGNALED (status) ? 128 + WTERMSIG (status) : -1;
        // The bytes are decoded only once all are collected, so a UTF-8 character split between
        // two reads stays whole.
        return { exitCode, juce::String::fromUTF8 (output.data(), (int) output.size()) };
    }

    // An empty buffer counts as finite, and denormal samples pass.
    inline bool allFinite (const juce::AudioBuffer<float>& audio)
    {
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                if (! std::isfinite (audio.getSample (ch, i)))
                    return false;
        return true;
    }
}
