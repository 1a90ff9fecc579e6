// The embedded typefaces: the main face is Roboto Medium, and the symbol face draws the marks the
// preset browser needs, which the main face lacks.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "controls/Typefaces.h"

namespace
{
    // Counts the pixels of a centred text that are more than half opaque. The image starts
    // transparent, so a glyph without an outline counts 0.
    int inkOf (const juce::Font& font, const juce::String& text)
    {
        // A software image keeps drawing and pixel reading in memory, independent of the
        // platform's own image type.
        juce::Image image (juce::Image::ARGB, 64, 64, true, juce::SoftwareImageType());
        {
            // The inner block ends the Graphics before the pixels are read, so that the drawing is
            // complete.
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            g.setFont (font);
            g.drawText (text, image.getBounds(), juce::Justification::centred, false);
        }
        int ink = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ink += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
        return ink;
    }
}

TEST (Typefaces, TheMainFaceIsRobotoMedium)
{
    const auto face = Typefaces::main();
    ASSERT_NE (face, nullptr);
    EXPECT_EQ (face->getName(), "Roboto");
    EXPECT_EQ (face->getStyle(), "Medium");
    EXPECT_GT (inkOf (Typefaces::mainFont (40.0f), "A"), 40);
    // Compares the pointers: a face made anew per call would have another address.
    EXPECT_EQ (Typefaces::main(), face) << "made once, not per call";
}

TEST (Typefaces, TheSymbolFaceDrawsEveryMarkOfTheBrowser)
{
    ASSERT_NE (Typefaces::symbols(), nullptr);
    // Each mark is drawn separately, so a failure names the code point that is missing.
    for (const juce::juce_wchar mark : { 0x2714, 0x2718, 0x2605, 0x2606 })   // ✔ ✘ ★ ☆
    {
        SCOPED_TRACE ((int) mark);
        EXPECT_GT (inkOf (Typefaces::symbolFont (40.0f), juce::String::charToString (mark)), 30);
    }
}
