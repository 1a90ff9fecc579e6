// Prints the output digest of every configuration, rate and block scheme of OutputDigest.h in
// the form of the table in tests/processor/OutputDigests.h, so a deliberate change of sound can
// update that table in the same commit.
//
//   k562digest
#include <juce_events/juce_events.h>

#include <cinttypes>
#include <cstdio>

#include "tools/FreshHome.h"
#include "tools/OutputDigest.h"

int main()
{
    // The processor applies its Default preset in the documents folder: keep it away from the real one.
    const auto home = k562tools::useFreshHome ("k562digest");
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    for (const auto& configuration : k562digest::configurations())
        for (double rate : k562digest::rates())
            for (const auto& scheme : k562digest::blockSchemes())
                std::printf ("        { \"%s\", 0x%016" PRIx64 "ull },\n",
                             k562digest::keyOf (configuration, rate, scheme).c_str(),
                             k562digest::render (configuration, rate, scheme));

    juce::File (home).deleteRecursively();
    return 0;
}
