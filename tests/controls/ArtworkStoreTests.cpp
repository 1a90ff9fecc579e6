// The shared artwork store: frames decoded only when asked for, each once while it is kept, the
// least recently drawn let go first to stay within the bound, and everything let go when the
// last editor closes.
#include <gtest/gtest.h>
#include "BinaryData.h"
#include "controls/ArtworkStore.h"
#include "controls/ExtraComponent.h"
#include "controls/LookTestSupport.h"

namespace
{
    using Artwork::Store;

    const Artwork::Source knob = K562_ARTWORK (KNB_main_frames, "KNB_main.png");
    const Artwork::Source stars = K562_ARTWORK (STARS_frames, "STARS.png");
    const Artwork::Source lamp = K562_ARTWORK (LED_clip_png, "LED_clip.png");

    struct EmptyStore
    {
        EmptyStore()  { Store::shared().clear(); Store::shared().setBound (Store::defaultBound); }
        ~EmptyStore() { Store::shared().clear(); Store::shared().setBound (Store::defaultBound); }
    };
}

TEST (ArtworkStore, AFrameIsDecodedWhenAskedForAndSharedWhileKept)
{
    EmptyStore empty;
    auto& store = Store::shared();
    EXPECT_FALSE (store.holds (knob, 75));

    const auto a = store.frame (knob, 75);
    ASSERT_TRUE (a.isValid());
    EXPECT_EQ (a.getWidth(), 151);
    EXPECT_EQ (a.getHeight(), 151);
    EXPECT_TRUE (store.holds (knob, 75));
    EXPECT_EQ (store.numHeld(), 1) << "one frame of a strip stored frame by frame, not the strip";
    EXPECT_EQ (store.bytesHeld(), (size_t) 151 * 151 * 4);
    EXPECT_EQ (store.frame (knob, 75).getPixelData(), a.getPixelData());

    // Outside the strip: nothing, and nothing kept.
    EXPECT_FALSE (store.frame (knob, 151).isValid());
    EXPECT_FALSE (store.frame (knob, -1).isValid());
    EXPECT_EQ (store.numHeld(), 1);
}

TEST (ArtworkStore, FramesOfAnImageStoredWholeAreCutFromOneDecodedImage)
{
    EmptyStore empty;
    auto& store = Store::shared();
    const auto off = store.frame (lamp, 0), on = store.frame (lamp, 1);
    ASSERT_TRUE (off.isValid() && on.isValid());
    EXPECT_EQ (off.getBounds(), juce::Rectangle<int> (0, 0, 87, 87));
    EXPECT_EQ (store.numHeld(), 1);
    EXPECT_EQ (store.bytesHeld(), (size_t) 87 * 174 * 4);

    // The lower frame is the lower half of the whole picture.
    const auto whole = store.image (lamp);
    EXPECT_EQ (looktest::maxDifference (whole, 0, 87, on), 0);
    EXPECT_GT (looktest::maxDifference (whole, 0, 87, off), 40);
}

TEST (ArtworkStore, StaysWithinItsBoundDroppingTheLeastRecentlyDrawn)
{
    EmptyStore empty;
    auto& store = Store::shared();
    const size_t frameBytes = (size_t) 151 * 151 * 4;
    store.setBound (10 * frameBytes);

    for (int i = 0; i < 10; ++i)
        store.frame (knob, i);
    store.frame (knob, 0);           // drawn again: now the most recent
    for (int i = 10; i < 15; ++i)
        store.frame (knob, i);

    EXPECT_LE (store.bytesHeld(), store.getBound());
    EXPECT_EQ (store.numHeld(), 10);
    EXPECT_TRUE (store.holds (knob, 0));
    for (int i = 1; i <= 5; ++i)
        EXPECT_FALSE (store.holds (knob, i)) << i;
    for (int i = 6; i < 15; ++i)
        EXPECT_TRUE (store.holds (knob, i)) << i;

    // A frame dropped while a reader still holds it stays valid for that reader.
    const auto held = store.frame (knob, 20);
    store.setBound (0);
    EXPECT_EQ (store.numHeld(), 0);
    EXPECT_TRUE (held.isValid());
    EXPECT_EQ (held.getWidth(), 151);
}

TEST (ArtworkStore, TheLastEditorLeaseToGoEmptiesTheStore)
{
    EmptyStore empty;
    auto& store = Store::shared();
    const int before = store.numEditors();
    {
        Store::EditorLease first;
        {
            Store::EditorLease second;
            EXPECT_EQ (store.numEditors(), before + 2);
            store.frame (knob, 3);
        }
        EXPECT_TRUE (store.holds (knob, 3)) << "another editor is still open";
    }
    EXPECT_EQ (store.numEditors(), before);
    if (before == 0)
    {
        EXPECT_EQ (store.numHeld(), 0);
        EXPECT_EQ (store.bytesHeld(), 0u);
    }
}

TEST (ArtworkStore, TheStarFieldHoldsOneFrameAndKeepsNoneInTheStore)
{
    EmptyStore empty;
    ExtraComponent field (ExtraComponent::starField, {});
    field.setBounds (0, 0, 184, 195);
    EXPECT_EQ (field.getNumFrames(), 200);

    juce::Image shown[2];
    for (int step = 0; step < 2; ++step)
    {
        field.timerCallback (ExtraComponent::frameTimer);
        shown[step] = looktest::paint (field);
    }
    EXPECT_FALSE (Store::shared().holds (stars, field.getFrameIndex()));
    EXPECT_EQ (Store::shared().numHeld(), 0);
    EXPECT_GT (looktest::inkOf (shown[1]), 0);

    // What it draws is the frame the store would give.
    const auto frame = field.getFrame (field.getFrameIndex());
    EXPECT_EQ (frame.getWidth(), 368);
    EXPECT_EQ (frame.getHeight(), 391);
}

TEST (ArtworkStore, TheStarFieldDrawsEachFrameAsTheStripHoldsIt)
{
    // Its one frame rewritten in place for each new frame, the field must give exactly the
    // pixels of that frame decoded afresh and stretched over the same background, at every frame
    // and at sizes whose scale is and is not a whole ratio of the strip's.
    EmptyStore empty;
    juce::Image backdrop (juce::Image::ARGB, 300, 320, true);
    {
        juce::Graphics g (backdrop);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff203040), 0, 0, juce::Colour (0xff80a0c0), 300, 320, false));
        g.fillAll();
    }

    for (auto size : { juce::Point<int> (184, 195), juce::Point<int> (294, 312), juce::Point<int> (237, 251) })
    {
        ExtraComponent field (ExtraComponent::starField, {});
        field.setBounds (0, 0, size.x, size.y);
        int checked = 0;
        while (checked < 200)
        {
            field.timerCallback (ExtraComponent::frameTimer);
            const int index = field.getFrameIndex();
            if (index < 0)
                continue;

            // Each drawn within the field's bounds, as its window clips it.
            juce::Image drawn = backdrop.createCopy(), expected = backdrop.createCopy();
            {
                juce::Graphics g (drawn);
                g.reduceClipRegion (field.getLocalBounds());
                field.paintEntireComponent (g, false);
            }
            {
                juce::Graphics g (expected);
                g.reduceClipRegion (field.getLocalBounds());
                g.drawImage (Artwork::decode (stars, index), field.getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
            }
            ASSERT_EQ (looktest::maxDifference (drawn, 0, 0, expected.getClippedImage (field.getLocalBounds())), 0)
                << "frame " << index << " at " << size.x << " x " << size.y;
            ++checked;
        }
    }
}
