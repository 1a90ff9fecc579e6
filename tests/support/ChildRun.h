#pragma once

// Runs a piece of a test in a child process with a time and a memory limit, for cases where a
// fault would crash or hang the whole test binary. The child is this same binary, started with
// a filter that selects the one test ChildCase.Run; it looks the case up by name among the
// cases registered with K562_CHILD_CASE, works in the parent's HOME, and exits with its result
// (non-zero too when one of its EXPECTs failed).
//
// A child can also get file systems of its own before it starts: small tmpfs volumes (another
// disk, or a full one) and folders bound read-only onto themselves. They are made in a user and
// mount namespace of the child's own, so they exist only for the child, whatever runs beside it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <linux/mount.h>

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

    // The exit status of a child whose file systems could not be made (before it started).
    constexpr int mountsRefusedStatus = 121;

    struct ChildOutcome
    {
        bool finished = false;   // false: killed at the time limit
        int exitCode = -1;       // valid when finished and not signalled
        int signal = 0;          // the signal that ended it, if any

        bool passed() const noexcept { return finished && signal == 0 && exitCode == 0; }
        bool mountsRefused() const noexcept { return finished && signal == 0 && exitCode == mountsRefusedStatus; }
        std::string describe() const
        {
            if (! finished)       return "hung (killed at the time limit)";
            if (signal != 0)      return "crashed with signal " + std::to_string (signal);
            if (mountsRefused())  return "could not get its file systems (no user and mount namespace)";
            return "exited with " + std::to_string (exitCode);
        }
    };

    struct ChildMounts
    {
        struct Volume { std::string path; long bytes; };
        std::vector<Volume> volumes;          // a tmpfs of that size mounted on each (existing) folder
        std::vector<std::string> readOnly;    // existing folders bound read-only onto themselves

        bool empty() const noexcept { return volumes.empty() && readOnly.empty(); }
    };

    namespace detail
    {
        // Between fork and exec: raw system calls only, on strings made before the fork.
        inline bool writeWhole (const char* path, const std::string& text)
        {
            const int fd = ::open (path, O_WRONLY | O_CLOEXEC);
            if (fd < 0)
                return false;
            const bool ok = ::write (fd, text.data(), text.size()) == (ssize_t) text.size();
            return ::close (fd) == 0 && ok;
        }

        struct PreparedMounts
        {
            std::string uidMap, gidMap;
            std::vector<std::pair<std::string, std::string>> volumes;   // path, options
            std::vector<std::string> readOnly;
        };

        inline PreparedMounts prepare (const ChildMounts& mounts)
        {
            PreparedMounts prepared;
            prepared.uidMap = std::to_string (::geteuid()) + " " + std::to_string (::geteuid()) + " 1\n";
            prepared.gidMap = std::to_string (::getegid()) + " " + std::to_string (::getegid()) + " 1\n";
            for (const auto& volume : mounts.volumes)
                prepared.volumes.emplace_back (volume.path, "size=" + std::to_string (volume.bytes) + ",mode=0755");
            prepared.readOnly = mounts.readOnly;
            return prepared;
        }

        inline bool makeMounts (const PreparedMounts& prepared)
        {
            if (::unshare (CLONE_NEWUSER | CLONE_NEWNS) != 0
                 || ! writeWhole ("/proc/self/setgroups", "deny")
                 || ! writeWhole ("/proc/self/uid_map", prepared.uidMap)
                 || ! writeWhole ("/proc/self/gid_map", prepared.gidMap)
                 || ::mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                return false;

            for (const auto& [path, options] : prepared.volumes)
                if (::mount ("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
                    return false;

            for (const auto& path : prepared.readOnly)
            {
                struct mount_attr attributes {};
                attributes.attr_set = MOUNT_ATTR_RDONLY;
                if (::mount (path.c_str(), path.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0
                     || ::syscall (SYS_mount_setattr, AT_FDCWD, path.c_str(), AT_RECURSIVE, &attributes, sizeof (attributes)) != 0)
                    return false;
            }

            return true;
        }
    }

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
                                      long memoryLimitBytes = 2L << 30,
                                      const ChildMounts& mounts = {})
    {
        std::vector<std::string> envStrings { "K562_CHILD_CASE=" + name };
        if (const char* home = std::getenv ("HOME"))
            envStrings.push_back (std::string ("K562_CHILD_HOME=") + home);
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
        const auto prepared = detail::prepare (mounts);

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
            if (! mounts.empty() && ! detail::makeMounts (prepared))
                ::_exit (mountsRefusedStatus);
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

    // Inside scripts/sandbox.sh (and so in CI) a child's file systems must always be made.
    inline bool inTestSandbox()
    {
        return childEnvironment ("K562_SANDBOX") == "1";
    }

    // Whether children can get file systems of their own here (asked once per process).
    bool childMountsAvailable();
}

// For a test whose children need file systems of their own: it fails inside the test sandbox
// when they cannot be made there, and is skipped, saying why, anywhere else.
#define K562_REQUIRE_CHILD_MOUNTS()                                                                      \
    if (! ::k562test::childMountsAvailable())                                                            \
    {                                                                                                    \
        if (::k562test::inTestSandbox())                                                                 \
            FAIL() << "the test sandbox refused a user and mount namespace for a small file system";     \
        GTEST_SKIP() << "needs a user and mount namespace for a small file system of its own: "          \
                        "run it through scripts/test.sh or scripts/sandbox.sh";                          \
    }
