// The image button look: its strips and frames, the picture rectangle, the momentary release,
// the pressed look and the text plate.
#include <gtest/gtest.h>
#include "controls/ArtworkStore.h"
#include "BinaryData.h"
#include "controls/ButtonLAF.h"
#include "resources/ResourceTable.h"
#include "LookTestSupport.h"

using LAFs::ButtonLAF;

namespace
{
    // A toggle button drawn by its own look, the look declared first as the panels do.
    struct LookedButton
    {
        // The button takes its look in the constructor body, once both members exist. The size is
        // set here too, so a test states the whole drawing area in one line.
        LookedButton (int kind, bool momentary, int w, int h) : look (kind, momentary)
        {
            button.setClickingTogglesState (true);
            button.setLookAndFeel (&look);
            button.setSize (w, h);
        }
        // The button lets go of the look while both are still alive, because a component keeps
        // only a reference to its look and feel.
        ~LookedButton() { button.setLookAndFeel (nullptr); }

        // Members are destroyed in reverse order, so with the look declared first the button goes
        // before the look it draws with.
        ButtonLAF look;
        juce::ToggleButton button;
    };

    // Counts notifications, not state changes: a toggle set with dontSendNotification leaves the
    // count as it is, so what it shows comes from the look's own release.
    struct ClickCounter : juce::Button::Listener
    {
        void buttonClicked (juce::Button*) override { ++clicks; }
        int clicks = 0;
    };
}

TEST (ButtonLAF, EachKindCutsItsStripIntoEqualFrames)
{
    struct Case { int kind; const char* file; };
    const Case cases[] = {
        { 3, "ICON_01_bypass.png" }, { 4, "ICON_02_phase.png" }, { 5, "ICON_04_os.png" }, { 7, "ICON_13_state_switch.png" },
        { 8, "ICON_14_state_copy.png" }, { 9, "ICON_30_menu.png" }, { 14, "ICON_07_arrow_LEFT.png" },
        { 15, "ICON_09_arrow_RIGHT.png" }, { 16, "S_button.png" }, { 17, "BTN_RMS_PK_switch.png" }, { 18, "ICON_order.png" },
        { 19, "BTN_TRQ_ppong2.png" }, { 20, "BTN_TRQ_ppong1.png" }, { 21, "BTN_ORNG_lock.png" }, { 22, "BTN_RED_sync.png" },
        { 23, "ICON_routing.png" }, { 24, "BTN_RED_reset.png" }, { 25, "BTN_RED_power.png" }, { 26, "ICON_BBD_NOISE_BTN.png" },
        { 27, "BTN_GRN_phase.png" }, { 28, "BTN_clkrate.png" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kind);
        // The row is found by text: wrapping one side in a juce::String compares the characters,
        // where two plain char pointers would compare addresses.
        const auto& spec = *std::find_if (std::begin (k562resources::imageSpecs), std::end (k562resources::imageSpecs),
                                          [&] (auto& s) { return juce::String (s.fileName) == c.file; });
        ButtonLAF look (c.kind, false);
        // Fatal checks, since the loop below indexes the frames by the table's count.
        ASSERT_EQ (look.getFrameCount(), spec.frames);
        ASSERT_EQ (look.getFrames().size(), spec.frames);
        EXPECT_EQ (look.getStrip().getWidth(), spec.width);
        for (int i = 0; i < spec.frames; ++i)
        {
            EXPECT_EQ (look.getFrames()[i].getWidth(), spec.width);
            EXPECT_EQ (look.getFrames()[i].getHeight(), spec.frameHeight());
        }
        // Off is the top frame, on the one below; both share the cached strip's pixels.
        const auto strip = look.getStrip();
        // The two offsets say where in the strip the picture should lie. For the bypass strip, 76
        // high in 2 frames, off is compared from row 0 and on from row 38.
        EXPECT_EQ (looktest::maxDifference (strip, 0, 0, look.getOffImage()), 0);
        EXPECT_EQ (looktest::maxDifference (strip, 0, spec.frameHeight(), look.getOnImage()), 0);
    }
}

TEST (ButtonLAF, KindsWithoutAStripHaveNoFramesAndDrawNothing)
{
    for (int kind : { 0, 1, 6, 29, 30, -1 })
    {
        SCOPED_TRACE (kind);
        LookedButton b (kind, false, 60, 40);
        EXPECT_FALSE (b.look.getStrip().isValid());
        EXPECT_TRUE (b.look.getFrames().isEmpty());
        EXPECT_FALSE (b.look.getOnImage().isValid());
        // With a real picture area set, an empty render can only come from the missing strip and
        // not from a rectangle without size.
        b.look.setGeometry (60, 40, 0, 0, 0, 0);
        // The text plate paints a plate, an outline and a text without any strip, so the check for
        // no ink is for the other kinds.
        if (kind != ButtonLAF::textPlate)
        {
            b.button.setToggleState (true, juce::dontSendNotification);
            EXPECT_EQ (looktest::inkOf (looktest::paint (b.button)), 0);
        }
    }
}

TEST (ButtonLAF, LooksOfOneKindShareOneDecodedStrip)
{
    ButtonLAF a (ButtonLAF::pingPong1, false), b (ButtonLAF::pingPong1, false);
    const auto stored = Artwork::Store::shared().image (K562_ARTWORK (BTN_TRQ_ppong1_png, "BTN_TRQ_ppong1.png"));
    // Two invalid images would both have null pixel data and pass as shared, so the stored one
    // must be valid first. The checks after it compare pixel storage, not content: equal copies
    // would fail.
    ASSERT_TRUE (stored.isValid());
    EXPECT_EQ (a.getStrip().getPixelData(), stored.getPixelData());
    EXPECT_EQ (b.getStrip().getPixelData(), stored.getPixelData());
}

// An inner width of 0 selects the whole button. Otherwise the rectangle is centred on cx, cy, and
// a centre of 0 or less falls back to the middle of the button. For 100 x 50 with inner size 40 x
// 20 and cx 70: x = 70 - 20 = 50, y = 25 - 10 = 15.
TEST (ButtonLAF, GeometryGivesThePictureRectangle)
{
    struct Case { float w, h, iw, ih, cx, cy; juce::Rectangle<float> expected; };
    const Case cases[] = {
        { 90, 90, 0, 0, 0, 0,     { 0, 0, 90, 90 } },          // the usual call: fills the button
        { 60, 38, 0, 25, 0, 0,    { 0, 0, 60, 38 } },          // no inner width: the inner height is ignored
        { 60, 38, 30, 0, 0, 0,    { 15, 19, 30, 0 } },         // inner width alone: zero height
        { 100, 50, 40, 20, 70, 0, { 50, 15, 40, 20 } },        // own centre x, default centre y
        { 100, 50, 40, 20, 0, 10, { 30, 0, 40, 20 } },
        { 100, 50, 40, -6, -3, -1, { 30, 28, 40, -6 } },       // inner height kept whatever its sign
    };
    for (const auto& c : cases)
    {
        LookedButton b (ButtonLAF::reset, false, (int) c.w, (int) c.h);
        b.look.setGeometry (c.w, c.h, c.iw, c.ih, c.cx, c.cy);
        looktest::paint (b.button);
        EXPECT_EQ (b.look.getImageArea(), c.expected) << c.w << " " << c.h << " " << c.iw << " " << c.ih << " " << c.cx << " " << c.cy;
    }
}

TEST (ButtonLAF, DrawsTheFrameOfItsStateIntoItsRectangle)
{
    // The button is as large as one frame of its strip, so the picture is drawn one to one and can
    // be compared pixel by pixel.
    LookedButton b (ButtonLAF::reset, false, 90, 90);
    // Before any geometry the picture has no size: nothing shows.
    EXPECT_EQ (looktest::inkOf (looktest::paint (b.button)), 0);

    b.look.setGeometry (90, 90, 0, 0, 0, 0);
    EXPECT_LE (looktest::maxDifference (looktest::paint (b.button), 0, 0, b.look.getOffImage()), 2);
    b.button.setToggleState (true, juce::dontSendNotification);
    EXPECT_LE (looktest::maxDifference (looktest::paint (b.button), 0, 0, b.look.getOnImage()), 2);
    // The two pictures must differ clearly, or the checks within 2 above would pass whichever
    // frame was drawn.
    EXPECT_GT (looktest::maxDifference (looktest::paint (b.button), 0, 0, b.look.getOffImage()), 40);

    // Zero inner height: nothing is drawn.
    b.look.setGeometry (90, 90, 30, 0, 0, 0);
    EXPECT_EQ (looktest::inkOf (looktest::paint (b.button)), 0);
}

TEST (ButtonLAF, TheFirstDrawAttachesTheLookToItsButton)
{
    LookedButton b (ButtonLAF::power, true, 64, 64);
    EXPECT_FALSE (b.look.isAttached());
    b.look.setGeometry (64, 64, 0, 0, 0, 0);
    // Nobody calls setButton here; the draw itself tells the look which button it belongs to.
    looktest::paint (b.button);
    EXPECT_TRUE (b.look.isAttached());
    EXPECT_EQ (b.look.getButton(), &b.button);

    // A new geometry re-attaches on the next draw, to whichever button draws with the look.
    juce::ToggleButton other;
    other.setSize (64, 64);
    // Two buttons now share one look, which remembers a single button: the one that draws first
    // after setGeometry.
    other.setLookAndFeel (&b.look);
    b.look.setGeometry (64, 64, 0, 0, 0, 0);
    looktest::paint (other);
    EXPECT_EQ (b.look.getButton(), &other);
    other.setLookAndFeel (nullptr);

    ButtonLAF invisible (ButtonLAF::invisible, false);
    // The button is handed over directly, without a draw, so it is the kind alone that keeps this
    // look unattached.
    invisible.setButton (&b.button);
    EXPECT_FALSE (invisible.isAttached()) << "kind 0 never counts as attached";
}

// The four frames are two pairs of off and on, one pair per state, so the frame drawn is 2 x
// stateB + on: state B switched off gives 2 + 0 = 2.
TEST (ButtonLAF, TheAbCopyPicturesFollowTheState)
{
    LookedButton b (ButtonLAF::abCopy, true, 64, 38);
    ASSERT_EQ (b.look.getFrames().size(), 4);
    const auto frames = b.look.getFrames();
    b.look.setGeometry (64, 38, 0, 0, 0, 0);

    struct Case { bool stateB; bool on; int frame; };
    // Starting with state B makes the first case need a real change, as a new look begins with
    // frames 0 and 1.
    for (const auto& c : { Case { true, true, 3 }, Case { true, false, 2 }, Case { false, true, 1 }, Case { false, false, 0 } })
    {
        b.look.setStateFrames (c.stateB);
        b.button.setToggleState (c.on, juce::dontSendNotification);
        EXPECT_LE (looktest::maxDifference (looktest::paint (b.button), 0, 0, frames[c.frame]), 2) << c.frame;
    }
    // Choosing a pair only changes which frames serve as off and on; the list itself keeps its
    // four entries in order.
    EXPECT_EQ (b.look.getFrames().size(), 4);

    // Any other kind keeps its pair.
    ButtonLAF other (ButtonLAF::reset, false);
    const auto before = other.getOnImage();
    other.setStateFrames (true);
    ASSERT_TRUE (other.getOnImage().isValid());
    EXPECT_EQ (looktest::maxDifference (other.getOnImage(), 0, 0, before), 0);
}

TEST (ButtonLAF, AMomentaryButtonSwitchesItselfOffOnceAfterTheHoldTime)
{
    LookedButton b (ButtonLAF::reset, true, 90, 90);
    ClickCounter counter;
    b.button.addListener (&counter);
    // Nothing is painted in this test, so the look is told its button by hand; the release needs
    // it to have something to switch off.
    b.look.setButton (&b.button);
    EXPECT_EQ (b.look.getHoldTime(), 300);

    b.button.setToggleState (true, juce::dontSendNotification);     // the click switched it on
    // Letting go of the mouse only starts the timer. The button stays on until the callback, so
    // that the on picture can be seen for the hold time.
    b.look.mouseUp (looktest::mouseEventOn (b.button));
    ASSERT_TRUE (b.look.isTimerRunning (ButtonLAF::releaseTimer));
    EXPECT_EQ (b.look.getTimerInterval (ButtonLAF::releaseTimer), 300);
    EXPECT_TRUE (b.button.getToggleState());

    // Called by hand, so the test neither waits 300 ms nor needs a running message loop.
    b.look.timerCallback (ButtonLAF::releaseTimer);
    EXPECT_FALSE (b.button.getToggleState());
    // The one notification is that of the release; the switching on above was silent.
    EXPECT_EQ (counter.clicks, 1);
    EXPECT_FALSE (b.look.isTimerRunning (ButtonLAF::releaseTimer));

    // Other timer ids do nothing; a release of a button that is already off notifies nobody.
    b.button.setToggleState (true, juce::dontSendNotification);
    b.look.timerCallback (1);
    EXPECT_TRUE (b.button.getToggleState());
    b.button.setToggleState (false, juce::dontSendNotification);
    b.look.timerCallback (ButtonLAF::releaseTimer);
    EXPECT_EQ (counter.clicks, 1);
    // The counter is declared after the button and so destroyed before it; it must be off the
    // listener list by then.
    b.button.removeListener (&counter);
}

TEST (ButtonLAF, TheReleaseLeavesAButtonAloneUntilTheLookKnowsIt)
{
    ButtonLAF look (ButtonLAF::reset, true);
    // There is no button in this test, so the event is aimed at the look itself. The timer starts
    // all the same; only the callback has to cope with the absent button.
    look.mouseUp (looktest::mouseEventOn (look));
    ASSERT_TRUE (look.isTimerRunning (ButtonLAF::releaseTimer));
    look.timerCallback (ButtonLAF::releaseTimer);     // no button yet: nothing to touch, no crash
    EXPECT_FALSE (look.isTimerRunning (ButtonLAF::releaseTimer));

    ButtonLAF latching (ButtonLAF::power, false);
    // The second constructor argument decides: a look that is not momentary starts no release
    // timer, so its button keeps the state the click gave it.
    latching.mouseUp (looktest::mouseEventOn (latching));
    EXPECT_FALSE (latching.isTimerRunning (ButtonLAF::releaseTimer));
}

TEST (ButtonLAF, ThePressedLookIgnoresTheToggleState)
{
    LookedButton b (ButtonLAF::arrowLeft, false, 22, 38);
    // From here the picture follows the mouse press instead of the toggle state; without this call
    // a button that is on would show its on picture.
    b.look.setPressedLook();
    b.look.setGeometry (22, 38, 0, 0, 0, 0);
    b.button.setToggleState (true, juce::dontSendNotification);
    // No mouse button is held on it, so it shows the off picture although it is on.
    EXPECT_LE (looktest::maxDifference (looktest::paint (b.button), 0, 0, b.look.getOffImage()), 2);
}

TEST (ButtonLAF, TheTextPlateDimsItsTextWhenDisabled)
{
    LookedButton b (ButtonLAF::textPlate, false, 120, 30);
    b.button.setButtonText ("Save");
    b.look.setGeometry (120, 30, 0, 0, 0, 0);

    // Plate, outline and text are all shades of grey, so the red channel alone tells how bright a
    // pixel is.
    auto brightnessByte = [] (juce::Colour c) { return (int) c.getRed(); };

    const auto enabled = looktest::paint (b.button);
    // The grey plate at alpha 230, the black outline round the whole button.
    const auto plate = enabled.getPixelAt (6, 15);
    EXPECT_NEAR (plate.getAlpha(), 230, 1);
    EXPECT_NEAR (brightnessByte (plate), 0xd3, 2);
    EXPECT_EQ (enabled.getPixelAt (0, 15).getAlpha(), 255);
    EXPECT_EQ (enabled.getPixelAt (0, 15).getRed(), 0);

    int enabledDarkest = 255, disabledDarkest = 255;
    b.button.setEnabled (false);
    const auto disabled = looktest::paint (b.button);
    // The scan stays 4 rows and 10 columns inside the 120 x 30 button, because the black outline
    // would otherwise be the darkest pixel in both renders and hide the text's change.
    for (int y = 4; y < 26; ++y)
        for (int x = 10; x < 110; ++x)
        {
            enabledDarkest = juce::jmin (enabledDarkest, brightnessByte (enabled.getPixelAt (x, y)));
            disabledDarkest = juce::jmin (disabledDarkest, brightnessByte (disabled.getPixelAt (x, y)));
        }
    // Black text, and at alpha 0.4 over the grey plate: 0xd3 x 0.6 in the text's core.
    EXPECT_LT (enabledDarkest, 30);
    // Black at alpha 0.4 leaves 60 percent of the plate: 211 x 0.6 = 126.6, so about 115 to 138
    // passes. The margin allows for thin, smoothed glyph edges.
    EXPECT_NEAR (disabledDarkest, 0xd3 * 0.6, 12);
}
