#include "support/ChildRun.h"
#include "tools/FreshHome.h"

#include <filesystem>
#include <sys/statfs.h>
#include <linux/magic.h>

namespace
{
    // A child that got a tmpfs where it asked for one.
    int probeMounts()
    {
        struct statfs info {};
        return ::statfs (k562test::childEnvironment ("K562_CHILD_PROBE").c_str(), &info) == 0
                && info.f_type == TMPFS_MAGIC ? 0 : 1;
    }

    const k562test::ChildCaseRegistration probe { "mount-probe", probeMounts };
}

namespace k562test
{
    bool childMountsAvailable()
    {
        static const bool available = []
        {
            const auto base = std::filesystem::path (childEnvironment ("HOME")) / "mount-probe";
            std::error_code error;
            std::filesystem::create_directories (base, error);
            const auto outcome = runChildCase ("mount-probe", { { "K562_CHILD_PROBE", base.string() } }, 20000, 2L << 30,
                                               ChildMounts { { { base.string(), 64 * 1024 } }, {} });
            std::filesystem::remove (base, error);
            return outcome.passed();
        }();
        return available;
    }
}

// The entry of a child started by runChildCase: skipped in a normal run of the tests.
TEST (ChildCase, Run)
{
    const auto name = k562test::childEnvironment ("K562_CHILD_CASE");
    if (name.empty())
        GTEST_SKIP() << "only runs as a child of another test";

    const auto found = k562test::childCases().find (name);
    if (found == k562test::childCases().end())
    {
        std::fprintf (stderr, "no child case %s\n", name.c_str());
        std::_Exit (90);
    }

    // The parent's home, where it laid out what the case works on.
    if (const auto home = k562test::childEnvironment ("K562_CHILD_HOME"); ! home.empty())
        k562tools::useHome (home);

    std::fflush (nullptr);
    int result = found->second();
    if (result == 0 && ::testing::Test::HasFailure())
        result = 1;
    std::fflush (nullptr);
    std::_Exit (result);
}
