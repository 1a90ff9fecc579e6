#include "support/ChildRun.h"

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

    std::fflush (nullptr);
    const int result = found->second();
    std::fflush (nullptr);
    std::_Exit (result);
}
