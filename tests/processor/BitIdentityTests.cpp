// The whole plug-in, bit for bit: every configuration, rate and block scheme of the digest set
// renders to exactly the stored digest. A speed-up must leave every digest alone; a deliberate
// change of sound updates the table (printed by k562digest) in the same commit, with the reason.
#include <gtest/gtest.h>

#include <cinttypes>
#include <map>

#include "processor/OutputDigests.h"
#include "support/ProcessorTestSupport.h"
#include "tools/OutputDigest.h"

namespace
{
    std::string hex (uint64_t x)
    {
        char text[24];
        std::snprintf (text, sizeof (text), "0x%016" PRIx64, x);
        return text;
    }
}

class BitIdentityTest : public k562test::FreshHomeTest {};

TEST_F (BitIdentityTest, EveryRenderMatchesItsStoredDigest)
{
    std::map<std::string, uint64_t> stored;
    for (const auto& entry : k562test::outputDigests)
        stored[entry.key] = entry.digest;

    int renders = 0;
    for (const auto& configuration : k562digest::configurations())
        for (double rate : k562digest::rates())
            for (const auto& scheme : k562digest::blockSchemes())
            {
                const auto key = k562digest::keyOf (configuration, rate, scheme);
                const auto found = stored.find (key);
                ASSERT_NE (found, stored.end()) << "no stored digest for " << key;
                EXPECT_EQ (hex (k562digest::render (configuration, rate, scheme)), hex (found->second)) << key;
                ++renders;
            }

    EXPECT_EQ (renders, (int) stored.size()) << "the table holds digests of renders that no longer exist";
}
