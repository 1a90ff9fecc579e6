#include <gtest/gtest.h>
#include "presets/NaturalCompare.h"

TEST (NaturalCompare, OrdersNamesAsPeopleReadThem)
{
    struct Case { const char* a; const char* b; int expected; };
    const Case cases[] = {
        { "Folder 2",  "folder 10", -1 },   // digit runs by value, letters ignoring case
        { "folder 10", "Folder 2",   1 },
        { "Folder 9",  "Folder 10", -1 },
        { "007",       "7",          0 },   // leading zeros do not count
        { "a007b",     "a7c",       -1 },   // after equal numbers the text goes on
        { "abc",       "abcd",      -1 },   // a prefix first
        { "abcd",      "abc",        1 },
        { "",          "a",         -1 },
        { "a",         "",           1 },
        { "",          "",           0 },
        { "a",         "B",         -1 },
        { "B",         "a",          1 },
        { "x1",        "xa",        -1 },   // '1' is below 'a'
        { "00",        "0",          0 },
        { "v99999999999999999999", "v100000000000000000000", -1 },   // longer than 64 bits, still by value
        { "v18446744073709551617", "v2", 1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (naturalCompare (juce::String::fromUTF8 (c.a), juce::String::fromUTF8 (c.b)), c.expected)
            << '"' << c.a << "\" vs \"" << c.b << '"';
}
