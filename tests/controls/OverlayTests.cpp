/*
 * Steps the fades of two overlay widgets by calling their timer callbacks by hand, so no test
 * waits for real time, and checks a mask's painted pixels and buttons. A toast test shows a
 * message over a panel, ticks one timer at a time and reads back the alpha, the running timers and
 * the text box. The ticks must follow the widget's own order, since the end of the fade-in starts
 * the hold and the hold's tick starts the fade-out. The label adds a poll timer, which alone moves
 * its text and fade level onto the component.
 */
#include "controls/WidgetTestSupport.h"
#include "controls/ComponentMask.h"
#include "controls/LabelComponent.h"
#include "controls/ToastMessage.h"

using namespace k562test;

namespace
{
    const juce::String longText = "This is a mono track. Please Insert K562 to on a stereo track to use \"Ping Pong\"";

    // The toast shows over a panel that sits inside the editor at an offset.
    struct ToastFixture
    {
        // The editor is 100 pixels larger each way, so the panel fits whole at its (40, 30)
        // offset. That offset exposes a toast placed in editor coordinates instead of the panel's
        // own.
        ToastFixture (int w = 1001, int h = 609)
        {
            editor.setSize (w + 100, h + 100);
            editor.addAndMakeVisible (panel);
            panel.setBounds (40, 30, w, h);
        }

        // Calls the callback whether or not that timer is running, so tests check isTimerRunning
        // separately.
        void tick (int id, int times = 1)
        {
            for (int i = 0; i < times; ++i)
                toast.timerCallback (id);
        }

        // Members are destroyed in reverse order: the toast goes before the panel that holds it,
        // and the panel before the editor.
        juce::Component editor, panel;
        ToastMessage toast;
    };
}

TEST (ToastMessage, FadesInHoldsFourSecondsAndFadesOut)
{
    ToastFixture f;
    f.toast.showMessage (longText, &f.panel);

    EXPECT_EQ (f.toast.getParentComponent(), &f.panel);
    EXPECT_EQ (f.toast.getBounds(), f.panel.getLocalBounds());
    EXPECT_TRUE (f.toast.isVisible());
    EXPECT_TRUE (f.toast.isShowing());
    EXPECT_EQ (f.toast.getTimerInterval (ToastMessage::fadeInTimer), 25);

    // 0.2 per 25 ms tick: shown after five ticks.
    f.tick (ToastMessage::fadeInTimer, 4);
    EXPECT_NEAR (f.toast.getMessageAlpha(), 0.8f, 1.0e-6f);
    EXPECT_TRUE (f.toast.isTimerRunning (ToastMessage::fadeInTimer));
    f.tick (ToastMessage::fadeInTimer);
    EXPECT_EQ (f.toast.getMessageAlpha(), 1.0f);
    EXPECT_FALSE (f.toast.isTimerRunning (ToastMessage::fadeInTimer));
    EXPECT_EQ (f.toast.getTimerInterval (ToastMessage::holdTimer), 4000);

    f.tick (ToastMessage::holdTimer);
    EXPECT_FALSE (f.toast.isTimerRunning (ToastMessage::holdTimer));
    EXPECT_EQ (f.toast.getTimerInterval (ToastMessage::fadeOutTimer), 25);

    // Four steps of 0.2 leave the alpha near 0.2, so the toast still shows; the fifth hides it and
    // also clears its text.
    f.tick (ToastMessage::fadeOutTimer, 4);
    EXPECT_TRUE (f.toast.isShowing());
    f.tick (ToastMessage::fadeOutTimer);
    EXPECT_FALSE (f.toast.isShowing());
    EXPECT_FALSE (f.toast.isTimerRunning (ToastMessage::fadeOutTimer));
    EXPECT_EQ (f.toast.getMessageAlpha(), 0.0f);
    EXPECT_TRUE (f.toast.getText().isEmpty());
}

// For 1001 x 609 the corner is 500.5 - 300 = 200.5 and 152.25 - 20 = 132.25, cut to (200, 132). At
// twice that size the box moves to (701, 284) but stays 600 x 40, so it does not scale with the
// panel.
TEST (ToastMessage, LongTextBoxIsCentredAtAQuarterOfTheHeight)
{
    struct BoxCase
    {
        int w, h;
        juce::Rectangle<int> box;
    };

    // ((int)(W / 2 - 300), (int)(H / 4 - 20), 600, 40)
    for (const auto& c : { BoxCase { 1001, 609, { 200, 132, 600, 40 } }, BoxCase { 2002, 1218, { 701, 284, 600, 40 } } })
    {
        ToastFixture f (c.w, c.h);
        ASSERT_GT (longText.length(), 60);
        f.toast.showMessage (longText, &f.panel);
        EXPECT_EQ (f.toast.getBox(), c.box) << c.w << " x " << c.h;
    }
}

TEST (ToastMessage, ShortTextsGetABoxToo)
{
    ToastFixture f;
    const juce::String sixty = juce::String::repeatedString ("a", 60);

    for (const auto& text : { juce::String ("Saved"), sixty })
    {
        // The box is read with no tick or paint in between, so it has to fit the new text as soon
        // as showMessage returns, even on a toast already in use.
        f.toast.showMessage (text, &f.panel);
        const auto box = f.toast.getBox();
        EXPECT_GE (box.getWidth(), 160) << text;
        EXPECT_LE (box.getWidth(), 600) << text;
        EXPECT_EQ (box.getHeight(), 40);
        EXPECT_EQ (box.getY(), 132);
        EXPECT_NEAR (box.getCentreX(), 500, 1) << text;
    }
}

TEST (ToastMessage, SecondMessageDuringTheHoldRestartsIt)
{
    ToastFixture f;
    f.toast.showMessage (longText, &f.panel);
    f.tick (ToastMessage::fadeInTimer, 5);
    ASSERT_TRUE (f.toast.isTimerRunning (ToastMessage::holdTimer));

    f.toast.showMessage ("second", &f.panel);
    EXPECT_FALSE (f.toast.isTimerRunning (ToastMessage::holdTimer));
    EXPECT_TRUE (f.toast.isTimerRunning (ToastMessage::fadeInTimer));
    EXPECT_EQ (f.toast.getMessageAlpha(), 1.0f);   // fades in from where it stands

    // The alpha is already 1, so a single tick ends this fade-in and starts a new hold for the
    // second message.
    f.tick (ToastMessage::fadeInTimer);
    EXPECT_TRUE (f.toast.isTimerRunning (ToastMessage::holdTimer));
    EXPECT_EQ (f.toast.getText(), "second");
}

TEST (ToastMessage, MessageDuringTheFadeOutFadesBackInAndHolds)
{
    ToastFixture f;
    f.toast.showMessage (longText, &f.panel);
    f.tick (ToastMessage::fadeInTimer, 5);
    f.tick (ToastMessage::holdTimer);
    f.tick (ToastMessage::fadeOutTimer, 2);
    ASSERT_NEAR (f.toast.getMessageAlpha(), 0.6f, 1.0e-6f);

    f.toast.showMessage (longText + "!", &f.panel);
    EXPECT_FALSE (f.toast.isTimerRunning (ToastMessage::fadeOutTimer));

    // Two ticks are enough here, not five: the fade resumes at 0.6 and adds 0.2 twice.
    f.tick (ToastMessage::fadeInTimer, 2);
    EXPECT_EQ (f.toast.getMessageAlpha(), 1.0f);
    EXPECT_TRUE (f.toast.isShowing());
    EXPECT_TRUE (f.toast.isTimerRunning (ToastMessage::holdTimer));
    EXPECT_EQ (f.toast.getText(), longText + "!");
}

TEST (ToastMessage, RepaintsOnlyItsBoxAndDrawsIt)
{
    ToastFixture f;
    f.toast.showMessage (longText, &f.panel);
    // Attached after showMessage, so the count covers the fade tick alone and not the repaints of
    // showing the toast.
    auto& repaints = RepaintCounter::attachTo (f.toast);
    f.tick (ToastMessage::fadeInTimer);
    EXPECT_EQ (repaints.count, 1);
    EXPECT_EQ (repaints.lastArea, f.toast.getBox());
    // The component owns its cached image and deletes it here, so the counter has to be read
    // before this line.
    f.toast.setCachedComponentImage (nullptr);

    // With the earlier tick this makes five, so the toast is at full alpha and the plate's opacity
    // reads as 0.8 x 255 = 204.
    f.tick (ToastMessage::fadeInTimer, 4);
    const auto image = render (f.panel);
    saveSnapshot (image, "toast");
    const auto box = f.toast.getBox();

    // Dark plate at 0.8 opacity inside the box, nothing outside it.
    EXPECT_NEAR (image.getPixelAt (box.getX() + 3, box.getCentreY()).getAlpha(), 204, 2);
    EXPECT_EQ (image.getPixelAt (box.getX() - 3, box.getCentreY()).getAlpha(), 0);
    // The plate is too dark to pass the 0.9 brightness test, so the pixels counted are those of
    // the text.
    int whitePixels = 0;
    for (int x = box.getX(); x < box.getRight(); ++x)
        for (int y = box.getY(); y < box.getBottom(); ++y)
            whitePixels += image.getPixelAt (x, y).getBrightness() > 0.9f ? 1 : 0;
    EXPECT_GT (whitePixels, 200);
}

TEST (LabelComponent, PollsItsTextAndFadesInHoldsAndFadesOut)
{
    // Counts the calls to the text source, so the number in the label tells how many polls have
    // run. The lambda holds it by reference, so it must outlive the label.
    int calls = 0;
    LabelComponent label ([&calls] { return juce::String (++calls) + " bpm"; });
    label.setSize (130, 35);
    EXPECT_EQ (label.getTimerInterval (LabelComponent::pollTimer), 30);
    EXPECT_EQ (label.getAlpha(), 0.0f);

    label.timerCallback (LabelComponent::pollTimer);
    EXPECT_EQ (label.getText(), "1 bpm");

    // 0.25 per 25 ms tick: four ticks to full, then a one-second hold.
    label.fadeIn();
    EXPECT_EQ (label.getTimerInterval (LabelComponent::fadeInTimer), 25);
    for (int i = 0; i < 3; ++i)
        label.timerCallback (LabelComponent::fadeInTimer);
    EXPECT_TRUE (label.isTimerRunning (LabelComponent::fadeInTimer));
    label.timerCallback (LabelComponent::fadeInTimer);
    EXPECT_FALSE (label.isTimerRunning (LabelComponent::fadeInTimer));
    EXPECT_EQ (label.getTimerInterval (LabelComponent::holdTimer), 1000);

    // The component's alpha follows at the next poll.
    EXPECT_EQ (label.getAlpha(), 0.0f);
    label.timerCallback (LabelComponent::pollTimer);
    EXPECT_EQ (label.getAlpha(), 1.0f);
    // Still only the second call: the four fade-in ticks in between did not fetch the text.
    EXPECT_EQ (label.getText(), "2 bpm");

    label.timerCallback (LabelComponent::holdTimer);
    EXPECT_EQ (label.getTimerInterval (LabelComponent::fadeOutTimer), 50);

    // 0.1 per 50 ms tick: ten steps in exact arithmetic; in single precision the tenth leaves a
    // few 1e-8 and the eleventh ends the fade.
    int ticks = 0;
    // The limit of 20 ends the loop if the fade never stops its timer, and the range check below
    // then fails instead of the test hanging.
    while (label.isTimerRunning (LabelComponent::fadeOutTimer) && ticks < 20)
    {
        label.timerCallback (LabelComponent::fadeOutTimer);
        ++ticks;
    }
    EXPECT_GE (ticks, 10);
    EXPECT_LE (ticks, 11);
    EXPECT_EQ (label.getLabelAlpha(), 0.0f);
    label.timerCallback (LabelComponent::pollTimer);
    EXPECT_EQ (label.getAlpha(), 0.0f);

    // A fade-in during the fade-out takes over.
    label.fadeIn();
    // One tick brings the fade level only to 0.25; the hold callback is then called directly,
    // without completing the fade-in.
    label.timerCallback (LabelComponent::fadeInTimer);
    label.timerCallback (LabelComponent::holdTimer);
    label.fadeIn();
    EXPECT_FALSE (label.isTimerRunning (LabelComponent::fadeOutTimer));
}

TEST (ComponentMask, BlackWithRoundedLowerCornersAndInvisibleButtons)
{
    ComponentMask mask;
    mask.setSize (400, 300);
    const auto image = render (mask);

    EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xFF000000u);        // square top corner
    EXPECT_EQ (image.getPixelAt (200, 150).getARGB(), 0xFF000000u);
    EXPECT_EQ (image.getPixelAt (200, 299).getARGB(), 0xFF000000u);
    // The centre of this pixel is about 10.6 from the centre of the corner's arc (7.5 each way),
    // outside the radius of 8. The limit of 64 leaves room for a trace of antialiasing.
    EXPECT_LT (image.getPixelAt (0, 299).getAlpha(), 64);               // rounded (radius 8)
    EXPECT_LT (image.getPixelAt (399, 299).getAlpha(), 64);

    for (int i = 0; i < ComponentMask::numButtons; ++i)
    {
        // Visible with zero alpha is a deliberate pair: JUCE still sends mouse clicks to such a
        // button, but not to one hidden with setVisible (false).
        EXPECT_TRUE (mask.getButton (i).isVisible());
        EXPECT_EQ (mask.getButton (i).getAlpha(), 0.0f);
        EXPECT_EQ (mask.getButton (i).getParentComponent(), &mask);
    }
}
