// What an editor costs in decoded artwork: nothing until it is drawn (a host that only asks
// whether there is an editor builds one and releases it), then only what it shows, and nothing
// once the last editor has closed.
#include <gtest/gtest.h>
#include "BinaryData.h"
#include "controls/ArtworkStore.h"
#include "editor/PluginEditor.h"
#include "processor/PluginIds.h"
#include "support/ProcessorTestSupport.h"

namespace
{
    using Artwork::Store;

    // Every test here measures the one store shared by the whole process, so the fixture brings it
    // to a known empty state first. Editors are locals of the tests and are destroyed before the
    // fixture's processor.
    class EditorArtworkTest : public k562test::FreshHomeTest
    {
    protected:
        void SetUp() override
        {
            FreshHomeTest::SetUp();
            // Checked before clearing: a counted editor left over from an earlier test would make
            // the numbers below meaningless, and a fatal failure in SetUp skips the test body.
            ASSERT_EQ (Store::shared().numEditors(), 0);
            Store::shared().clear();
            processor = k562test::makeProcessor();
        }

        void paintOnce (PluginEditor& editor)
        {
            juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
            juce::Graphics g (image);
            // Draws the editor with all its children into memory, so no window is needed to
            // trigger the decoding.
            editor.paintEntireComponent (g, false);
        }

        std::unique_ptr<PluginProcessor> processor;
        const Artwork::Source delayFirst = K562_ARTWORK (_K562_background_DR_png, "_K562_background_DR.png");
        const Artwork::Source reverbFirst = K562_ARTWORK (_K562_background_RD_png, "_K562_background_RD.png");
    };
}

TEST_F (EditorArtworkTest, AnEditorBuiltAndReleasedUnshownDecodesNothing)
{
    for (int i = 0; i < 3; ++i)
    {
        auto editor = std::make_unique<PluginEditor> (*processor);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);   // its first timer ticks too
        EXPECT_EQ (Store::shared().numHeld(), 0);
    }
    EXPECT_EQ (Store::shared().bytesHeld(), 0u);
}

TEST_F (EditorArtworkTest, AShownEditorDecodesOnlyItsBackgroundAndStaysWithinTheBound)
{
    // The editor dies at the end of each pass. Were the first pass's delay-first background still
    // held, the second pass would fail on it.
    for (float order : { 0.0f, 1.0f })
    {
        k562test::setValue (*processor, PluginIds::moduleOrder, order);
        auto editor = std::make_unique<PluginEditor> (*processor);
        paintOnce (*editor);

        auto& store = Store::shared();
        EXPECT_EQ (store.holds (delayFirst, -1), order == 0.0f);
        EXPECT_EQ (store.holds (reverbFirst, -1), order != 0.0f);
        EXPECT_GT (store.numHeld(), 20);
        EXPECT_LE (store.bytesHeld(), store.getBound());
    }
}

TEST_F (EditorArtworkTest, TheLastEditorToCloseLetsTheArtworkGo)
{
    auto second = k562test::makeProcessor();
    auto a = std::make_unique<PluginEditor> (*processor);
    auto b = std::make_unique<PluginEditor> (*second);
    paintOnce (*a);
    paintOnce (*b);
    const auto held = Store::shared().numHeld();
    EXPECT_GT (held, 0);

    a.reset();
    // An equal count, not merely a positive one: closing one of two editors must release nothing.
    EXPECT_EQ (Store::shared().numHeld(), held) << "the other instance's editor still shows it all";
    b.reset();
    EXPECT_EQ (Store::shared().numHeld(), 0);
    EXPECT_EQ (Store::shared().bytesHeld(), 0u);
}
