#include <gtest/gtest.h>
#include "presets/LookAndFeel_MTree.h"
#include "presets/TreeEditorLAF.h"

namespace
{
    // The chevron drawn into a 40 x 40 square on black.
    juce::Image chevron (bool isOpen, bool isMouseOver)
    {
        juce::Image image (juce::Image::RGB, 40, 40, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        LookAndFeel_MTree look;
        look.drawTreeviewPlusMinusBox (g, { 0.0f, 0.0f, 40.0f, 40.0f }, juce::Colours::red, isOpen, isMouseOver);
        return image;
    }

    int brightness (const juce::Image& image, int x, int y)   { return image.getPixelAt (x, y).getGreen(); }
}

TEST (TreeLook, OpenDrawsADownwardVAndClosedARightwardArrow)
{
    // Centre 20, 20 and s = 14: the open V runs from (6, 13) down to (20, 28.4) and up to (34, 13);
    // the closed arrow from (14.4, 6) to (28.4, 20) and back to (14.4, 34).
    const auto open = chevron (true, false);
    EXPECT_GT (brightness (open, 20, 27), 150);    // the V's tip
    EXPECT_GT (brightness (open, 13, 20), 150);    // halfway up its left arm
    EXPECT_LT (brightness (open, 28, 20), 150);    // where the closed arrow's tip would be
    EXPECT_LT (brightness (open, 20, 20), 30);     // the V is open at the top
    EXPECT_LT (brightness (open, 20, 33), 30);     // nothing below its tip

    const auto closed = chevron (false, false);
    EXPECT_GT (brightness (closed, 27, 20), 150);
    EXPECT_GT (brightness (closed, 21, 13), 150);
    EXPECT_LT (brightness (closed, 16, 20), 30);   // the arrow is open to the left
    EXPECT_LT (brightness (closed, 34, 20), 30);   // nothing beyond its tip

    // Hovering makes the mark fully white, otherwise it is white at 0.9.
    EXPECT_EQ (brightness (chevron (true, true), 20, 27), 255);
    EXPECT_NEAR (brightness (open, 20, 27), juce::roundToInt (0.9 * 255), 2);

    // The red background colour is never used.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ (open.getPixelAt (x, y).getRed(), open.getPixelAt (x, y).getGreen());
}

TEST (TreeLook, NoLinesAndAnIndentOf18)
{
    LookAndFeel_MTree look;
    juce::TreeView tree;
    EXPECT_FALSE (look.areLinesDrawnForTreeView (tree));
    EXPECT_EQ (look.getTreeViewIndentSize (tree), 18);
}

TEST (TreeEditorLook, FillsTheFieldWithBlackAtThirtyPercent)
{
    juce::Image image (juce::Image::RGB, 20, 10, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);
    TreeEditorLAF look;
    juce::TextEditor editor;
    look.fillTextEditorBackground (g, 20, 10, editor);

    EXPECT_NEAR (image.getPixelAt (10, 5).getRed(), juce::roundToInt (255 * 0.7), 2);
}
