// The film-strip slider look: strips and frame counts, the frame for a value, the draw rectangle
// of each kind, the value label's layout and fades, steppers, segment selectors and fine drags.
#include <gtest/gtest.h>
#include "BinaryData.h"
#include "controls/ButtonLAF.h"
#include "controls/SliderLAF.h"
#include "LookTestSupport.h"

using LAFs::SliderLAF;

namespace
{
    const juce::ModifierKeys leftButton  { juce::ModifierKeys::leftButtonModifier };
    const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };

    // A slider in a section-sized parent, drawn by its own look (declared first, as the panels do).
    struct LookedSlider
    {
        LookedSlider (int kind, int variant, int w, int h, double maxValue = 1.0, double interval = 0.0)
            : look (kind, variant)
        {
            parent.setSize (410, 609);
            slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            slider.setRange (0.0, maxValue, interval);
            slider.setLookAndFeel (&look);
            parent.addAndMakeVisible (slider);
            slider.setBounds (0, 0, w, h);
        }
        ~LookedSlider() { slider.setLookAndFeel (nullptr); }

        // The panels' layout call, then the first paint, which attaches the look.
        void layOut (float gw, float gh)
        {
            look.setGeometry (gw, gh, 0, 0, 0, 0);
            image = looktest::paint (slider);
        }
        void click (float x, float y, juce::ModifierKeys mods = leftButton)
        {
            look.mouseDown (looktest::mouseEventOn (slider, { x, y }, mods));
        }

        SliderLAF look;
        juce::Component parent;
        juce::Slider slider;
        juce::Image image;
    };
}

TEST (SliderLAF, EachKindCutsItsStripIntoItsFrames)
{
    struct Case { int kind; int frames; int steps; int w, h; };
    const Case cases[] = {
        { 1, 3, 3, 77, 38 },     { 2, 113, 3, 116, 34 }, { 5, 140, 3, 34, 34 },    { 6, 151, 3, 151, 151 },
        { 7, 111, 3, 113, 240 }, { 8, 111, 3, 114, 240 }, { 9, 111, 3, 114, 240 }, { 10, 111, 3, 114, 240 },
        { 11, 111, 3, 114, 239 }, { 12, 111, 3, 114, 239 }, { 16, 161, 3, 204, 205 }, { 17, 160, 3, 277, 260 },
        { 18, 3, 3, 217, 224 },  { 19, 113, 3, 116, 34 }, { 20, 7, 7, 126, 38 },   { 21, 2, 2, 126, 38 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kind);
        SliderLAF look (c.kind, 0);
        EXPECT_EQ (look.getFrameCount(), c.frames);
        EXPECT_EQ (look.getStepCount(), c.steps);
        for (const auto& frame : { look.getFrame (0), look.getFrame (c.frames - 1) })
        {
            EXPECT_EQ (frame.getWidth(), c.w);
            EXPECT_EQ (frame.getHeight(), c.h);
        }
    }

    // Kinds without a picture keep 100 empty frames.
    for (int kind : { 0, 3, 4, 22, -1 })
    {
        SliderLAF look (kind, 0);
        EXPECT_EQ (look.getFrameCount(), 100);
        EXPECT_FALSE (look.getFrame (0).isValid());
    }
}

TEST (SliderLAF, SegmentSelectorsCutEachImageIntoOffAndOn)
{
    struct Case { int kind; int segments; int w, h; };
    for (const auto& c : { Case { 13, 2, 90, 90 }, Case { 14, 3, 89, 51 }, Case { 15, 2, 109, 90 } })
    {
        SCOPED_TRACE (c.kind);
        SliderLAF look (c.kind, 1);
        EXPECT_EQ (look.getFrameCount(), 2);
        for (int s = 0; s < c.segments; ++s)
            for (bool on : { false, true })
            {
                EXPECT_EQ (look.getSegmentImage (s, on).getWidth(), c.w);
                EXPECT_EQ (look.getSegmentImage (s, on).getHeight(), c.h);
            }
        EXPECT_GT (looktest::maxDifference (look.getSegmentImage (0, true), 0, 0, look.getSegmentImage (0, false)), 40);
    }
}

TEST (SliderLAF, ThePingPongPicturesAreDecodedOnceForTheSliderAndTheButtons)
{
    // Slider kind 15 and button kinds 20 and 19 read the same two images.
    SliderLAF slider (SliderLAF::pingPong, 1);
    LAFs::ButtonLAF first (LAFs::ButtonLAF::pingPong1, false), second (LAFs::ButtonLAF::pingPong2, false);
    auto firstByte = [] (const juce::Image& image) { return juce::Image::BitmapData (image, juce::Image::BitmapData::readOnly).data; };
    EXPECT_EQ (firstByte (slider.getSegmentImage (0, false)), firstByte (first.getStrip()));
    EXPECT_EQ (firstByte (slider.getSegmentImage (1, false)), firstByte (second.getStrip()));
}

TEST (SliderLAF, TheFrameIndexRoundsHalvesAwayFromZero)
{
    struct Case { int kind; float position; int frame; };
    const Case cases[] = {
        { 6, 0.0f, 0 }, { 6, 1.0f, 150 }, { 6, 0.5f, 75 },            // 151 frames
        { 6, 0.5f / 150.0f, 1 }, { 6, 0.49f / 150.0f, 0 },
        { 17, 0.5f, 80 }, { 17, 1.0f, 159 },                          // 160 frames: 79.5 -> 80
        { 16, 0.5f, 80 }, { 7, 0.5f, 55 }, { 18, 0.5f, 1 }, { 18, 0.75f, 2 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (SliderLAF (c.kind, 0).frameIndexFor (0.0, c.position), c.frame) << c.kind << " at " << c.position;

    // Steppers take the value itself, truncated.
    SliderLAF stepper (SliderLAF::mixRule, 2);
    EXPECT_EQ (stepper.frameIndexFor (6.0, 0.0f), 6);
    EXPECT_EQ (stepper.frameIndexFor (3.9, 0.0f), 3);
}

TEST (SliderLAF, DrawRectanglesFollowEachKindsPlacement)
{
    struct Case { int kind; float w, h, iw, ih, cx, cy; juce::Rectangle<float> expected; };
    const Case cases[] = {
        // Knobs sit high in their box: centre y x 0.8 for 6 and 16, 0.85 for 17.
        { 6, 151, 185, 0, 0, 0, 0,     { 0, 92.5f * 0.8f - 75.5f, 151, 151 } },
        { 16, 204, 250, 0, 0, 0, 0,    { 0, 125 * 0.8f - 102.5f, 204, 205 } },
        { 17, 277, 310, 0, 0, 0, 0,    { 0, 155 * 0.85f - 130, 277, 260 } },
        // Arc sliders at 0.95, the plate selector low at 1.18.
        { 7, 113, 260, 0, 0, 0, 0,     { 0, 130 * 0.95f - 120, 113, 240 } },
        { 11, 114, 260, 0, 0, 0, 0,    { 0, 130 * 0.95f - 119.5f, 114, 239 } },
        { 18, 217, 190, 0, 0, 0, 0,    { 0, 95 * 1.18f - 112, 217, 224 } },
        // The trim screw: placed for the full size at 0.74 W and 1.65 x centre y, drawn at half size.
        { 5, 80, 85, 0, 0, 0, 0,       { 80 * 0.74f - 40, 42.5f * 1.65f - 40, 40, 40 } },
        // Every other kind stays centred; an inner width and centre of its own move it.
        { 2, 116, 38, 0, 0, 0, 0,      { 0, 19 - 17, 116, 34 } },
        { 6, 100, 100, 60, 0, 50, 40,  { 20, 40 * 0.8f - 30, 60, 60 } },
        { 20, 126, 38, 63, 19, 40, 0,  { 40 - 31.5f, 19 - 9.5f, 63, 19 } },
    };
    for (const auto& c : cases)
    {
        SliderLAF look (c.kind, c.kind == 20 ? 2 : 0);
        look.setGeometry (c.w, c.h, c.iw, c.ih, c.cx, c.cy);
        const auto r = look.computeDrawRect();
        EXPECT_NEAR (r.getX(), c.expected.getX(), 1.0e-4) << c.kind;
        EXPECT_NEAR (r.getY(), c.expected.getY(), 1.0e-4) << c.kind;
        EXPECT_NEAR (r.getWidth(), c.expected.getWidth(), 1.0e-4) << c.kind;
        EXPECT_NEAR (r.getHeight(), c.expected.getHeight(), 1.0e-4) << c.kind;
    }

    // Before any geometry there is nothing to draw.
    EXPECT_TRUE (SliderLAF (6, 0).computeDrawRect().isEmpty());
}

TEST (SliderLAF, PaintsTheFrameOfTheValue)
{
    // A stepper laid out at its frame size draws the frame of its value unscaled.
    LookedSlider stepper (SliderLAF::mixRule, 2, 126, 38, 10.0, 1.0);
    stepper.slider.setValue (6.0, juce::dontSendNotification);
    stepper.layOut (126, 38);
    EXPECT_LE (looktest::maxDifference (looktest::paint (stepper.slider), 0, 0, stepper.look.getFrame (6)), 2);
    EXPECT_GT (looktest::maxDifference (looktest::paint (stepper.slider), 0, 0, stepper.look.getFrame (5)), 40);

    // A value past the strip (or below it) draws nothing at all.
    for (double outside : { 7.0, 10.0 })
    {
        stepper.slider.setValue (outside, juce::dontSendNotification);
        EXPECT_EQ (looktest::inkOf (looktest::paint (stepper.slider)), 0) << outside;
    }
    stepper.slider.setRange (-2.0, 10.0, 1.0);
    stepper.slider.setValue (-1.0, juce::dontSendNotification);
    EXPECT_EQ (looktest::inkOf (looktest::paint (stepper.slider)), 0);

    // A knob at the middle of its range shows frame 75 of 151. The geometry height is chosen so
    // that the picture lands on whole pixels: 191.25 / 2 x 0.8 - 75.5 = 1.
    LookedSlider knob (SliderLAF::mainKnob, 0, 151, 192);
    knob.slider.setValue (0.5, juce::dontSendNotification);
    knob.layOut (151, 191.25f);
    const auto painted = looktest::paint (knob.slider);
    EXPECT_LE (looktest::maxDifference (painted, 0, 1, knob.look.getFrame (75).getClippedImage ({ 0, 0, 151, 140 })), 2);
    EXPECT_GT (looktest::maxDifference (painted, 0, 1, knob.look.getFrame (0).getClippedImage ({ 0, 0, 151, 140 })), 40);
}

TEST (SliderLAF, TheValueLabelSitsBelowTheKnobOrAboveTheTrim)
{
    // A section panel at the editor's base size is 410 x 609; a knob box there is 75 x 92.
    for (int kind : { (int) SliderLAF::mainKnob, (int) SliderLAF::trimScrew })
    {
        LookedSlider s (kind, 0, 75, 92);
        s.layOut (75, 92);
        const auto layout = s.look.getSliderLayout (s.slider);
        EXPECT_EQ (layout.sliderBounds, juce::Rectangle<int> (0, 0, 75, 92));
        const int tw = (int) (609 * 0.16f), th = (int) (410 * 0.027f);
        const int y = kind == SliderLAF::trimScrew ? (int) (410 * 0.0135f) - th / 2 : (int) (92 - 410 * 0.0135f) - th / 2;
        EXPECT_EQ (layout.textBoxBounds, juce::Rectangle<int> ((int) (75 * 0.5f) - tw / 2, y, tw, th)) << kind;
        EXPECT_FLOAT_EQ (s.look.getFont().getHeight(), 410 * 0.025f);
        EXPECT_FLOAT_EQ (s.look.getFont().getHorizontalScale(), 0.8f);
    }
}

TEST (SliderLAF, TheValueLabelFadesInHoldsAndFadesOut)
{
    LookedSlider s (SliderLAF::mainKnob, 0, 75, 92);
    s.layOut (75, 92);
    auto* label = s.look.getValueLabel();
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (s.look.getSlider(), &s.slider);
    EXPECT_EQ (label->getAlpha(), 0.0f);

    s.look.mouseEnter (looktest::mouseEventOn (s.slider));
    ASSERT_TRUE (s.look.isTimerRunning (SliderLAF::fadeInTimer));
    EXPECT_EQ (s.look.getTimerInterval (SliderLAF::fadeInTimer), 25);
    int ticks = 0;
    while (s.look.isTimerRunning (SliderLAF::fadeInTimer) && ticks < 20)
    {
        s.look.timerCallback (SliderLAF::fadeInTimer);
        ++ticks;
    }
    EXPECT_EQ (ticks, 5);                              // 0.2 a tick
    EXPECT_NEAR (label->getAlpha(), 1.0f, 1.0f / 255.0f);
    s.look.timerCallback (SliderLAF::holdTimer);       // any tick makes a shown label editable
    EXPECT_TRUE (label->isEditableOnSingleClick());

    s.look.mouseExit (looktest::mouseEventOn (s.slider));
    ASSERT_TRUE (s.look.isTimerRunning (SliderLAF::holdTimer));
    EXPECT_EQ (s.look.getTimerInterval (SliderLAF::holdTimer), 1000);
    s.look.timerCallback (SliderLAF::holdTimer);       // the mouse is elsewhere: start the fade-out
    EXPECT_FALSE (s.look.isTimerRunning (SliderLAF::holdTimer));
    ASSERT_TRUE (s.look.isTimerRunning (SliderLAF::fadeOutTimer));
    EXPECT_EQ (s.look.getTimerInterval (SliderLAF::fadeOutTimer), 50);

    ticks = 0;
    while (s.look.isTimerRunning (SliderLAF::fadeOutTimer) && ticks < 30)
    {
        s.look.timerCallback (SliderLAF::fadeOutTimer);
        ++ticks;
    }
    // 0.1 a tick; the component's 8-bit alpha rounds each step, so it may take one tick more.
    EXPECT_GE (ticks, 10);
    EXPECT_LE (ticks, 11);
    EXPECT_EQ (label->getAlpha(), 0.0f);
    s.look.timerCallback (SliderLAF::fadeInTimer);
    EXPECT_FALSE (label->isEditableOnSingleClick());
}

TEST (SliderLAF, TextEntryDisplaysKeepTheirLabelHiddenUntilADoubleClick)
{
    LookedSlider s (SliderLAF::noiseDisplay, 0, 58, 19, 10.0);
    s.look.enableTextEntry();
    s.layOut (58, 19);
    auto* label = s.look.getValueLabel();
    ASSERT_NE (label, nullptr);
    EXPECT_FALSE (label->isVisible());
    EXPECT_FALSE (s.slider.isDoubleClickReturnEnabled());

    s.look.mouseEnter (looktest::mouseEventOn (s.slider));
    EXPECT_FALSE (s.look.isTimerRunning (SliderLAF::fadeInTimer)) << "no fading in text-entry mode";

    s.look.mouseDoubleClick (looktest::mouseEventOn (s.slider));
    EXPECT_TRUE (label->isVisible());
    EXPECT_TRUE (label->isBeingEdited());
    label->hideEditor (true);
    EXPECT_FALSE (label->isVisible());
}

TEST (SliderLAF, SteppersWrapBothWays)
{
    struct Case { int kind; double maxValue; double from; juce::ModifierKeys mods; double to; };
    const Case cases[] = {
        { SliderLAF::mixRule, 6, 6, leftButton, 0 }, { SliderLAF::mixRule, 6, 0, rightButton, 6 },
        { SliderLAF::mixRule, 6, 2, leftButton, 3 }, { SliderLAF::mixRule, 6, 2, rightButton, 1 },
        { SliderLAF::bbdMode, 1, 1, leftButton, 0 }, { SliderLAF::bbdMode, 1, 0, rightButton, 1 },
    };
    for (const auto& c : cases)
    {
        LookedSlider s (c.kind, 2, 63, 19, c.maxValue, 1.0);
        s.slider.setValue (c.from, juce::dontSendNotification);
        s.layOut (63, 19);
        s.click (10, 10, c.mods);
        EXPECT_EQ (s.slider.getValue(), c.to) << c.kind << " from " << c.from;
    }
}

TEST (SliderLAF, TwoSegmentSelectorsToggleTheSegmentClicked)
{
    LookedSlider s (SliderLAF::rhythm, 1, 142, 90, 2.0, 1.0);
    s.layOut (142, 90);
    // Left half: segment 1; anywhere else (right half, below the box) segment 2.
    s.click (10, 45);   EXPECT_EQ (s.slider.getValue(), 1.0);
    s.click (70, 45);   EXPECT_EQ (s.slider.getValue(), 0.0) << "the lit segment switches off";
    s.click (71, 45);   EXPECT_EQ (s.slider.getValue(), 2.0);
    s.click (10, 95);   EXPECT_EQ (s.slider.getValue(), 0.0) << "below the box counts as segment 2";
    EXPECT_EQ (s.look.getSegmentState (0), 0);
    EXPECT_EQ (s.look.getSegmentState (1), 0);

    // The lit segment is taken from the value at every press, so a value set from outside (a
    // preset, undo, automation) is what the next click toggles.
    s.click (10, 45);
    ASSERT_EQ (s.slider.getValue(), 1.0);
    s.slider.setValue (0.0, juce::dontSendNotification);
    s.click (10, 45);   EXPECT_EQ (s.slider.getValue(), 1.0);
    s.slider.setValue (2.0, juce::dontSendNotification);
    s.click (10, 45);   EXPECT_EQ (s.slider.getValue(), 1.0);
    s.click (100, 45);  EXPECT_EQ (s.slider.getValue(), 2.0);
}

TEST (SliderLAF, ThreeSegmentSelectorsIgnoreTheGapsBetweenTheirThirds)
{
    // W = 303: a = (int) 99.99 = 99, b = (int) 199.98 = 199, so 198 <= x < 199 lies in no segment.
    struct Case { float x, y; double expected; };
    const Case cases[] = {
        { 0, 25, 1 }, { 98, 25, 1 }, { 99, 25, 2 }, { 197, 25, 2 }, { 198, 25, 0 }, { 199, 25, 3 },
        { 297, 25, 3 }, { 298, 25, 0 }, { 50, 51, 0 }, { 50, -1, 0 },
    };
    for (const auto& c : cases)
    {
        LookedSlider s (SliderLAF::duckingMode, 1, 303, 51, 3.0, 1.0);
        s.layOut (303, 51);
        s.click (c.x, c.y);
        EXPECT_EQ (s.slider.getValue(), c.expected) << c.x << ", " << c.y;
    }
}

TEST (SliderLAF, SegmentsDrawTheLitOneOnTop)
{
    LookedSlider s (SliderLAF::rhythm, 1, 142, 90, 3.0, 1.0);
    s.layOut (142, 90);
    // Value 2: segment 2 lit at x = (int)(142 x 0.366) = 51.97 -> its picture starts at 51.97;
    // compare well inside it where it covers segment 1's off picture.
    s.slider.setValue (2.0, juce::dontSendNotification);
    const auto two = looktest::paint (s.slider);
    s.slider.setValue (0.0, juce::dontSendNotification);
    const auto none = looktest::paint (s.slider);
    EXPECT_GT (looktest::inkOf (none), 0);
    int differing = 0;
    for (int y = 0; y < 90; ++y)
        for (int x = 60; x < 142; ++x)
            differing += std::abs (two.getPixelAt (x, y).getGreen() - none.getPixelAt (x, y).getGreen()) > 40 ? 1 : 0;
    EXPECT_GT (differing, 100) << "segment 2 shows its lit picture";
    s.slider.setValue (3.0, juce::dontSendNotification);
    EXPECT_EQ (looktest::inkOf (looktest::paint (s.slider)), 0) << "a value without a segment draws nothing";
}

TEST (SliderLAF, PressesSetUpTheFineDrag)
{
    LookedSlider s (SliderLAF::mainKnob, 0, 75, 92);
    s.layOut (75, 92);
    for (auto mods : { leftButton, rightButton })
    {
        s.slider.setVelocityModeParameters (1.0, 5, 0.0, false);
        s.click (30, 30, mods);
        EXPECT_DOUBLE_EQ (s.slider.getVelocitySensitivity(), 0.01);
        EXPECT_EQ (s.slider.getVelocityThreshold(), 0);
        EXPECT_DOUBLE_EQ (s.slider.getVelocityOffset(), 0.1);
        EXPECT_TRUE (s.slider.getVelocityModeIsSwappable());
        EXPECT_FALSE (s.slider.getVelocityBasedMode()) << "a plain drag stays a normal drag";
    }
}

TEST (SliderLAF, KindZeroAndUnattachedLooksIgnoreClicks)
{
    LookedSlider unattached (SliderLAF::mixRule, 2, 63, 19, 6.0, 1.0);
    unattached.click (10, 10);
    EXPECT_EQ (unattached.slider.getValue(), 0.0) << "not attached before the first paint after setGeometry";

    LookedSlider nothing (SliderLAF::none, 2, 63, 19, 6.0, 1.0);
    nothing.layOut (63, 19);
    nothing.click (10, 10);
    EXPECT_EQ (nothing.slider.getValue(), 0.0);
    EXPECT_EQ (looktest::inkOf (nothing.image), 0);
}

TEST (SliderLAF, SteppersAndSelectorsStopDraggingAfterTheFirstDrag)
{
    LookedSlider s (SliderLAF::mixRule, 2, 63, 19, 6.0, 1.0);
    s.layOut (63, 19);
    ASSERT_TRUE (s.slider.onDragStart != nullptr);
    s.slider.onDragStart();
    EXPECT_FALSE (s.slider.isEnabled());

    LookedSlider knob (SliderLAF::mainKnob, 0, 75, 92);
    knob.layOut (75, 92);
    EXPECT_TRUE (knob.slider.onDragStart == nullptr);
}

TEST (SliderLAF, ALabelTheSliderDropsIsForgotten)
{
    LookedSlider s (SliderLAF::mainKnob, 0, 75, 92);
    s.layOut (75, 92);
    ASSERT_NE (s.look.getValueLabel(), nullptr);
    s.slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    EXPECT_EQ (s.look.getValueLabel(), nullptr);
    s.look.mouseEnter (looktest::mouseEventOn (s.slider));
    s.look.timerCallback (SliderLAF::fadeInTimer);      // nothing to fade, nothing touched
    s.look.mouseDoubleClick (looktest::mouseEventOn (s.slider));
}

TEST (SliderLAF, TextEntryDisplaysPrintTheirValueAndMirrorWhileEditing)
{
    LookedSlider s (SliderLAF::noiseDisplay, 0, 116, 34, 10.0);
    s.look.enableTextEntry();
    s.slider.setValue (10.0, juce::dontSendNotification);
    s.layOut (116, 34);
    const auto frame = [&s] (int i) { return s.look.getFrame (i); };
    const auto leftHalf = [] (const juce::Image& i) { return i.getClippedImage ({ 0, 0, 56, 34 }); };

    // Editor closed: the frame of the value, and the value in yellow over the right half.
    const auto closed = looktest::paint (s.slider);
    EXPECT_LE (looktest::maxDifference (closed, 0, 0, leftHalf (frame (112))), 2);
    int yellow = 0;
    for (int y = 0; y < 34; ++y)
        for (int x = 58; x < 116; ++x)
        {
            const auto p = closed.getPixelAt (x, y);
            yellow += p.getRed() > p.getBlue() + 80 && p.getGreen() > p.getBlue() + 80 ? 1 : 0;
        }
    EXPECT_GT (yellow, 15) << "the text is about 10 px high at this panel size";

    // Editor open: the mirrored frame, (1 - position) x (frames - 1), and no text.
    s.look.mouseDoubleClick (looktest::mouseEventOn (s.slider));
    ASSERT_TRUE (s.look.getValueLabel()->isBeingEdited());
    s.look.getValueLabel()->setVisible (false);     // compare the look's own drawing only
    const auto open = looktest::paint (s.slider);
    EXPECT_LE (looktest::maxDifference (open, 0, 0, leftHalf (frame (0))), 2);
    s.look.getValueLabel()->hideEditor (true);
}

TEST (SliderLAF, AReadOnlyTextBoxStaysReadOnlyWhenShown)
{
    LookedSlider s (SliderLAF::plateSize, 0, 108, 95, 2.0, 1.0);
    s.slider.setTextBoxIsEditable (false);
    s.layOut (108, 95);
    s.look.mouseEnter (looktest::mouseEventOn (s.slider));
    for (int i = 0; i < 6; ++i)
        s.look.timerCallback (SliderLAF::fadeInTimer);
    ASSERT_NEAR (s.look.getValueLabel()->getAlpha(), 1.0f, 0.01f);
    EXPECT_FALSE (s.look.getValueLabel()->isEditableOnSingleClick());
}
