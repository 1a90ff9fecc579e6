#pragma once

// Runs a piece of a test in a child process with a time and a memory limit, for cases where a
// fault would crash or hang the whole test binary. The child is this same binary, started with
// a filter that selects the one test ChildCase.Run; it looks the case up by name among the
// cases registered with K562_CHILD_CASE and exits with its result.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace k562test
{
    using ChildCase = std::function<int()>;   // 0 when the case holds

    inline std::map<std::string, ChildCase>& childCases()
    {
        static std::map<std::string, ChildCase> cases;
        return cases;
    }

    struct ChildCaseRegistration
    {
        ChildCaseRegistration (const std::string& name, ChildCase run) { childCases()[name] = std::move (run); }
    };

    struct ChildOutcome
    {
        bool finished = false;   // false: killed at the time limit
        int exitCode = -1;       // valid when finished and not signalled
        int signal = 0;          // the signal that ended it, if any

        bool passed() const noexcept { return finished && signal == 0 && exitCode == 0; }
        std::string describe() const
        {
            if (! finished)   return "hung (killed at the time limit)";
            if (signal != 0)  return "crashed with signal " + std::to_string (signal);
            return "exited with " + std::to_string (exitCode);
        }
    };

    constexpr bool builtWithSanitizer()
    {
       #if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
        return true;
       #elif defined (__has_feature)
        #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer)
        return true;
        #else
        return false;
        #endif
       #else
        return false;
       #endif
    }

    // Runs the registered case in a child with the given environment added. The address space
    // is capped (not under a sanitizer, which reserves far more) and the child is killed at
    // the time limit.
    inline ChildOutcome runChildCase (const std::string& name,
                                      const std::vector<std::pair<std::string, std::string>>& environment = {},
                                      int timeLimitMs = 20000,
                                      long memoryLimitBytes = 2L << 30)
    {
        std::vector<std::string> envStrings { "K562_CHILD_CASE=" + name };
        for (const auto& [key, value] : environment)
            envStrings.push_back (key + "=" + value);
        for (char** e = environ; *e != nullptr; ++e)
            if (std::string (*e).rfind ("K562_CHILD_", 0) != 0)
                envStrings.emplace_back (*e);

        std::vector<char*> envp;
        for (auto& s : envStrings)
            envp.push_back (s.data());
        envp.push_back (nullptr);

        std::string self = "/proc/self/exe", filter = "--gtest_filter=ChildCase.Run";
        char* argv[] = { self.data(), filter.data(), nullptr };

        const pid_t pid = ::fork();
        if (pid < 0)
            return {};

        if (pid == 0)
        {
            // Only async-signal-safe calls between fork and exec.
            if (! builtWithSanitizer())
            {
                struct rlimit limit { (rlim_t) memoryLimitBytes, (rlim_t) memoryLimitBytes };
                ::setrlimit (RLIMIT_AS, &limit);
            }
            ::execve (argv[0], argv, envp.data());
            ::_exit (127);
        }

        ChildOutcome outcome;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeLimitMs);
        for (;;)
        {
            int status = 0;
            const pid_t done = ::waitpid (pid, &status, WNOHANG);
            if (done == pid)
            {
                outcome.finished = true;
                if (WIFSIGNALED (status))
                    outcome.signal = WTERMSIG (status);
                else if (WIFEXITED (status))
                    outcome.exitCode = WEXITSTATUS (status);
                return outcome;
            }

            if (std::chrono::steady_clock::now() > deadline)
            {
                ::kill (pid, SIGKILL);
                ::waitpid (pid, &status, 0);
                return outcome;
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    }

    inline std::string childEnvironment (const char* key)
    {
        const char* value = std::getenv (key);
        return value != nullptr ? value : "";
    }
}
