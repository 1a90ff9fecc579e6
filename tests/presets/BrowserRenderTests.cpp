#include "BrowserTestSupport.h"
#include "presets/FavoritesFile.h"
#include "presets/LookAndFeel_MTree.h"

using namespace k562test;

namespace
{
    // Sizes every node as the browser's owner does at its layout: a fixed row height, and a
    // width that grows by one indent per level.
    void sizeItems (juce::TreeViewItem& item, int height, int width, int indent, int depth = 0)
    {
        if (auto* node = dynamic_cast<MTreeViewItem*> (&item))
            node->setItemSize (height, width + indent * depth);

        for (int i = 0; i < item.getNumSubItems(); ++i)
            sizeItems (*item.getSubItem (i), height, width, indent, depth + 1);
    }

    bool near (juce::Colour a, juce::Colour b, int tolerance = 3)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
            && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
    }

    // Opaque black with ARGB FF555555 at the given alpha byte over it.
    juce::Colour greyOverBlack (int alphaByte)
    {
        const auto v = (juce::uint8) juce::roundToInt (0x55 * alphaByte / 255.0);
        return juce::Colour (v, v, v);
    }
}

class BrowserRenderTest : public FreshHomeTest {};

TEST_F (BrowserRenderTest, TreeDrawsItsBackgroundFrameAndRows)
{
    makeTree ({ "Ambient/Pads/", "Drums/", "Vocals/", "Default.K562Preset" });
    ScopedEditorTypeface editorFace;
    LookAndFeel_MTree look;
    BrowserTree browser (300, 260);
    browser.tree.setLookAndFeel (&look);
    browser.tree.setColour (juce::TreeView::backgroundColourId, juce::Colours::black.withAlpha (0.9f));
    browser.tree.setIndentSize (18);
    sizeItems (*browser.root, 26, 140, 18);
    browser.node ("Drums")->setSelected (true, true);
    pumpMessages (30);

    const auto image = browser.tree.createComponentSnapshot (browser.tree.getLocalBounds(), true, 1.0f);
    keep (image, "tree.png");

    const auto frame = greyOverBlack (128).interpolatedWith (juce::Colour (0xffd3d3d3), 128 / 255.0f);
    EXPECT_TRUE (near (image.getPixelAt (150, 250), greyOverBlack (128)));   // below the rows
    EXPECT_TRUE (near (image.getPixelAt (0, 250), frame));                   // left edge
    EXPECT_TRUE (near (image.getPixelAt (150, 259), frame));                 // bottom edge
    EXPECT_TRUE (near (image.getPixelAt (299, 250), greyOverBlack (128)));   // no right edge

    // "Favorites" is written in yellow on the first row.
    bool yellow = false;
    for (int x = 0; x < 200 && ! yellow; ++x)
        for (int y = 0; y < 26 && ! yellow; ++y)
        {
            const auto c = image.getPixelAt (x, y);
            yellow = c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() < 60;
        }
    EXPECT_TRUE (yellow);
    browser.tree.setLookAndFeel (nullptr);
}

TEST_F (BrowserRenderTest, ListDrawsStarsNamesAndTheSelectedRow)
{
    ScopedEditorTypeface editorFace;
    const auto presets = makeTree ({ "Default.K562Preset", "Warm Hall.K562Preset", "Slapback.K562Preset" });
    auto settings = FavoritesFile::open();
    MListBoxModel model;
    MListBox list ("File List");
    model.settings = settings.get();
    model.listBox = &list;
    list.setModel (&model);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::black.withAlpha (0.9f));
    list.setRowHeight (26);
    list.setBounds (0, 0, 300, 130);
    model.showFolder (presets);
    list.updateContent();
    model.toggleFavorite (1);
    list.selectRow (2);

    const auto image = list.createComponentSnapshot (list.getLocalBounds(), true, 1.0f);
    keep (image, "list.png");

    const auto layout = MListBoxModel::layoutForRow (26);
    const auto starAt = [&] (int row) { return inkIn (image, { layout.pad, row * 26 + layout.pad, layout.side, layout.side }); };
    const auto star = image.getPixelAt (layout.pad + layout.side / 2, 26 + layout.pad + layout.side / 2);

    // The filled star covers far more than the outlined one; two empty-glyph boxes would be alike.
    EXPECT_GT (starAt (0), 10);
    EXPECT_GT (starAt (1), starAt (0) * 3 / 2);
    EXPECT_TRUE (star.getRed() > 200 && star.getGreen() > 200 && star.getBlue() < 60);   // yellow
    EXPECT_TRUE (near (image.getPixelAt (299, 2 * 26 + 2), juce::Colour (0xff555555)));   // selected row
    EXPECT_TRUE (near (image.getPixelAt (150, 125), greyOverBlack (76)));                 // empty area
}
