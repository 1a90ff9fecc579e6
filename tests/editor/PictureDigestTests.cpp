// The editor's look, pixel for pixel: every state of the picture table renders to exactly its
// stored digest. A change of how the artwork is stored, decoded or cached must leave every
// digest alone; a deliberate change of the look updates the table (printed by
// `k562shot --digests`) in the same commit, with the reason.
//
// Each state is drawn in a process of its own, as k562shot draws it: what a picture shows must
// not depend on what an earlier editor of the same process left behind.
#include <gtest/gtest.h>

#include <cinttypes>
#include <map>

#include "editor/PictureDigests.h"
#include "support/ChildRun.h"
#include "support/ProcessorTestSupport.h"
#include "tools/EditorPicture.h"

namespace
{
    std::string hex (uint64_t x)
    {
        char text[24];
        std::snprintf (text, sizeof (text), "0x%016" PRIx64, x);
        return text;
    }

    // Child: draws the state named in K562_CHILD_INPUT and writes its digest to K562_CHILD_OUTPUT.
    int drawOneState()
    {
        k562tools::useFreshHome ("picture-child");
        const auto name = k562test::childEnvironment ("K562_CHILD_INPUT");
        for (const auto& state : k562picture::states())
            if (name == state.name)
            {
                juce::String error;
                const auto picture = k562picture::render (state.request, error);
                const auto& image = picture.image;
                if (! image.isValid() || image.getWidth() != state.request.width || image.getHeight() != state.request.height)
                    return 2;

                if (auto dir = juce::SystemStats::getEnvironmentVariable ("K562_RENDER_DIR", {}); dir.isNotEmpty())
                    if (auto stream = juce::File (dir).getChildFile (juce::String (state.name).replaceCharacter (' ', '-') + ".png").createOutputStream())
                        juce::PNGImageFormat().writeImageToStream (image, *stream);

                const juce::File out (k562test::childEnvironment ("K562_CHILD_OUTPUT"));
                return out.replaceWithText (hex (k562picture::digestOf (picture))) ? 0 : 3;
            }
        return 1;
    }

    const k562test::ChildCaseRegistration registration { "draw-picture-state", drawOneState };
}

class PictureDigestTest : public k562test::FreshHomeTest {};

TEST_F (PictureDigestTest, EveryStateDrawsItsStoredPicture)
{
    std::map<std::string, uint64_t> stored;
    for (const auto& entry : k562test::pictureDigests)
        stored[entry.state] = entry.digest;

    const auto states = k562picture::states();
    ASSERT_EQ (states.size(), stored.size());

    for (const auto& state : states)
    {
        const auto found = stored.find (state.name);
        ASSERT_NE (found, stored.end()) << "no stored digest for " << state.name;

        const auto output = home.getChildFile ("digest.txt");
        output.deleteFile();
        const auto outcome = k562test::runChildCase ("draw-picture-state",
                                                     { { "K562_CHILD_INPUT", state.name },
                                                       { "K562_CHILD_OUTPUT", output.getFullPathName().toStdString() } },
                                                     60000);
        ASSERT_TRUE (outcome.passed()) << state.name << ": " << outcome.describe();
        EXPECT_EQ (output.loadFileAsString().toStdString(), hex (found->second)) << state.name;
    }
}
