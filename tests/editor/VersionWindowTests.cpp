// The About window: its geometry at the editor's base size, its text and how it paints.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "editor/VersionWindowGui.h"
#include "support/ProcessorTestSupport.h"

// Empty on purpose: it only gives the TEST_F cases the set-up of FreshHomeTest. The year test
// below needs no processor and has its own suite name, because GoogleTest rejects a suite that
// mixes TEST and TEST_F.
class VersionWindow : public k562test::FreshHomeTest {};

TEST_F (VersionWindow, GeometryAtTheBaseSize)
{
    auto processor = k562test::makeProcessor();
    VersionWindowGui about (*processor);
    EXPECT_EQ (about.getBounds(), juce::Rectangle<int> (0, 0, 500, 250));
    EXPECT_FALSE (about.isVisible() && about.getParentComponent() != nullptr);
    EXPECT_EQ (about.aboutFlag, 0);
    EXPECT_EQ (about.appliedFlag, -1);

    about.setSize (500, 350);   // the box the editor gives it at 1001 x 609

    const auto logo = about.getLogoArea();
    EXPECT_EQ (logo.getWidth(), 150.0f);
    EXPECT_EQ (logo.getHeight(), 150.0f);
    // A 150-pixel square centred here spans x 25 to 175 and y 100 to 250, the same square the
    // paint test samples. Move both together.
    EXPECT_EQ (logo.getCentre(), juce::Point<float> (100.0f, 175.0f));

    // Centred across the width, 100 + 300 / 2 = 250, and ending at y 344, 6 pixels above the
    // bottom edge.
    EXPECT_EQ (about.link.getBounds(), juce::Rectangle<int> (100, 320, 300, 24));
    EXPECT_EQ (about.link.getBounds().getCentre(), juce::Point<int> (250, 332));
    EXPECT_TRUE (about.link.isVisible());
    EXPECT_EQ (about.link.getParentComponent(), &about);
    EXPECT_TRUE (about.link.getURL().toString (false).startsWith ("https://"));
    // Ties the visible text to the address it opens, so one can't be changed without the other.
    EXPECT_TRUE (about.link.getURL().toString (false).contains (about.link.getButtonText()));

    EXPECT_EQ (about.getTextArea(), juce::Rectangle<int> (220, 0, 280, 350));
}

TEST_F (VersionWindow, TextNamesProductVersionBuildFormatAndSystem)
{
    for (auto [type, name] : { std::pair { juce::AudioProcessor::wrapperType_VST3, "VST3" },
                               std::pair { juce::AudioProcessor::wrapperType_AAX, "AAX" } })
    {
        auto processor = k562test::makeProcessor (type);
        VersionWindowGui about (*processor);
        const auto lines = juce::StringArray::fromLines (about.composeText());

        // ASSERT ends the test on a wrong count, since the indexes below would then point at the
        // wrong lines. Text sits at the even indexes, blank spacers at the odd ones.
        ASSERT_EQ (lines.size(), 7);
        EXPECT_EQ (lines[0], "K562 Talven Drosk v2.5.2");
        EXPECT_EQ (lines[2], "Build date: " + juce::String (__DATE__));
        EXPECT_TRUE (lines[4].contains (about.year));
        EXPECT_TRUE (lines[4].contains ("Quorvane"));
        EXPECT_EQ (lines[6], juce::String (name) + " plug-in for " + processor->getOsName().substring (0, 7));
        EXPECT_TRUE (lines[1].isEmpty() && lines[3].isEmpty() && lines[5].isEmpty());
    }
}

TEST (VersionWindowYear, LastFourCharactersOfTheBuildDate)
{
    // __DATE__ pads a one-digit day with a second space; counting from the end makes the day's
    // width irrelevant.
    EXPECT_EQ (VersionWindowGui::yearOf ("Jan  9 2026"), "2026");
    EXPECT_EQ (VersionWindowGui::yearOf ("Dec 31 1999"), "1999");
    EXPECT_EQ (VersionWindowGui::yearOf ("2026"), "2026");
    // Input shorter than four characters comes back whole.
    EXPECT_EQ (VersionWindowGui::yearOf ("26"), "26");
    EXPECT_EQ (VersionWindowGui::yearOf (""), "");
}

TEST_F (VersionWindow, PaintsADarkRoundedPanelWithLogoAndWhiteText)
{
    auto processor = k562test::makeProcessor();
    VersionWindowGui about (*processor);
    about.setSize (500, 350);

    juce::Image image (juce::Image::ARGB, 500, 350, true);
    {
        // The inner scope destroys the Graphics before any pixel is read, so its drawing is
        // finished by then.
        juce::Graphics g (image);
        about.paintEntireComponent (g, true);
    }

    if (auto dir = juce::SystemStats::getEnvironmentVariable ("K562_RENDER_DIR", {}); dir.isNotEmpty())
        juce::PNGImageFormat().writeImageToStream (image, *juce::File (dir).getChildFile ("about.png").createOutputStream());

    // The corner lies outside the 10-pixel radius; the panel is black at 0.8.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    // Right of the logo, left of the text block and above both, so this is bare panel: 0.8 * 255 =
    // 204.
    const auto panel = image.getPixelAt (205, 10);
    EXPECT_NEAR (panel.getAlpha(), 204, 1);
    EXPECT_EQ (panel.getRed(), 0);

    // White text lies in the right-hand block, and nowhere between the logo and the block.
    auto whitePixels = [&] (juce::Rectangle<int> r)
    {
        int n = 0;
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.9f && image.getPixelAt (x, y).getAlpha() > 250)
                    ++n;
        return n;
    };
    EXPECT_GT (whitePixels ({ 220, 60, 280, 230 }), 200);
    // Covers x 176 to 215, between the logo's edge at 175 and the text block at 220.
    EXPECT_EQ (whitePixels ({ 176, 20, 40, 280 }), 0);

    // The logo's square is not the plain panel.
    int differing = 0;
    // A 5-pixel step gives 30 x 30 = 900 samples.
    for (int y = 100; y < 250; y += 5)
        for (int x = 25; x < 175; x += 5)
            differing += image.getPixelAt (x, y) != panel ? 1 : 0;
    EXPECT_GT (differing, 100);
}
