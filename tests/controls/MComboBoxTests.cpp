/*
 * Checks a combo box built from a face button and one button per item, then the attachment that
 * ties it to a parameter, and last the drawing of the open list. A selection shows on the face at
 * once, but clicks and listener calls wait in JUCE's message queue, so a step that depends on them
 * has to call deliverPendingMessages first. The parameter tests run on a real processor and check
 * both directions: an item click becomes a normalised parameter value, and a parameter change
 * selects an item.
 */
#include "controls/WidgetTestSupport.h"
#include "controls/MComboBox.h"
#include "controls/MComboBoxParameterAttachment.h"
#include "processor/PluginIds.h"

using namespace k562test;

namespace
{
    struct CountingListener : public MComboBox::Listener
    {
        // The index is read inside the callback, so lastIndex also proves that the box has updated
        // its selection before it notifies.
        void comboBoxChanged (MComboBox* box) override { ++calls; lastIndex = box->getSelectedItemIndex(); }
        int calls = 0;
        // Differs from -1, the box's index for no selection, so a listener that was never called
        // can be told apart.
        int lastIndex = -2;
    };

    void addItems (MComboBox& box, const juce::StringArray& texts)
    {
        // Ids are the index plus one, the numbering behind the selected id value: id 3 is index 2.
        for (int i = 0; i < texts.size(); ++i)
            box.addItem (texts[i], i + 1);
    }

    // A click on an item as JUCE delivers it: the button toggles, then tells its listeners.
    void clickItem (MComboBox& box, int index)
    {
        // triggerClick only posts a message; the item's state and the selection change during the
        // delivery that follows.
        box.getItem (index)->triggerClick();
        deliverPendingMessages();
    }

    int numTicked (MComboBox& box)
    {
        int ticked = 0;
        for (int i = 0; i < box.getNumItems(); ++i)
            ticked += box.getItem (i)->getToggleState() ? 1 : 0;
        return ticked;
    }

    class ComboAttachmentTest : public FreshHomeTest
    {
    protected:
        void SetUp() override
        {
            // The base set-up runs first, so that the processor is built in the environment it
            // prepares.
            FreshHomeTest::SetUp();
            processor = makeProcessor();
        }

        // As a fixture member it outlives the attachments, which are locals of the test bodies and
        // refer to its parameters.
        std::unique_ptr<PluginProcessor> processor;
    };
}

TEST (MComboBox, StartsClosedWithItemsInOrder)
{
    MComboBox box;
    // Before a selection the face's label and getText() are two different texts; the index -1 is
    // what tells that nothing is chosen.
    EXPECT_EQ (box.getFace().getButtonText(), "1");
    EXPECT_EQ (box.getText(), "No ID");
    EXPECT_EQ (box.getSelectedItemIndex(), -1);
    EXPECT_FALSE (box.isOpaque());

    addItems (box, PluginIds::duckingPositionNames);
    ASSERT_EQ (box.getNumItems(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (box.getItem (i)->getButtonText(), PluginIds::duckingPositionNames[i]);
        EXPECT_FALSE (box.getItem (i)->isVisible());
    }
    EXPECT_FALSE (box.isListOpen());
}

TEST (MComboBox, RowsShareTheHeightInWholePixels)
{
    // Seven items in 100 pixels: eight rows of 100 / 8 = 12, item i at 100 (i + 1) / 8.
    MComboBox box;
    addItems (box, PluginIds::subDivisionNames);
    box.setBounds (0, 0, 110, 100);

    EXPECT_EQ (box.getFace().getBounds(), juce::Rectangle<int> (0, 0, 110, 12));
    // Each top is computed from the full height, 100 x 7 / 8 = 87 for the last item, and not as a
    // multiple of the row height, which would give 84. The lost fractions therefore become
    // one-pixel gaps, such as between item 0, which ends at 24, and item 1, which starts at 25.
    const int tops[] = { 12, 25, 37, 50, 62, 75, 87 };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (box.getItem (i)->getBounds(), juce::Rectangle<int> (0, tops[i], 110, 12)) << "item " << i;
}

TEST (MComboBox, FaceOpensAndClosesAndAPressElsewhereCloses)
{
    juce::Component editor, elsewhere;
    MComboBox box;
    editor.setSize (400, 300);
    editor.addAndMakeVisible (box);
    editor.addAndMakeVisible (elsewhere);
    addItems (box, PluginIds::duckingPositionNames);
    box.setBounds (10, 10, 100, 185);
    elsewhere.setBounds (200, 10, 50, 50);

    box.getFace().triggerClick();
    deliverPendingMessages();
    ASSERT_TRUE (box.isListOpen());

    // Presses on the face or an item leave the list as it is; any other press closes it.
    box.mouseDown (mouseEvent (box.getFace(), {}));
    // The presses are handed straight to the box; the component named in the event decides whether
    // the list stays open.
    box.mouseDown (mouseEvent (*box.getItem (2), {}));
    EXPECT_TRUE (box.isListOpen());

    box.mouseDown (mouseEvent (elsewhere, {}));
    EXPECT_FALSE (box.isListOpen());
    EXPECT_EQ (box.getSelectedItemIndex(), -1);

    box.getFace().triggerClick();
    deliverPendingMessages();
    box.mouseDown (mouseEvent (box, { 5.0f, 180.0f }));   // the box's own background
    EXPECT_FALSE (box.isListOpen());

    // Both clicks wait in the queue and are delivered together, the first opening the list and the
    // second closing it. If they were merged into one, the list would end up open.
    box.getFace().triggerClick();
    box.getFace().triggerClick();
    deliverPendingMessages();
    EXPECT_FALSE (box.isListOpen());
}

TEST (MComboBox, ClickingAnItemSelectsItTicksOnlyItAndNotifies)
{
    MComboBox box;
    CountingListener listener;
    int callbacks = 0;
    box.addListener (&listener);
    box.onChange = [&] { ++callbacks; };
    addItems (box, PluginIds::subDivisionNames);
    // Colours just the item at index 2; the others keep yellow.
    box.setItemTextColour (juce::Colour (0xFFFFA500));
    box.setBounds (0, 0, 110, 296);

    box.showList();
    clickItem (box, 4);
    EXPECT_EQ (box.getSelectedItemIndex(), 4);
    EXPECT_EQ (box.getFace().getButtonText(), "1/16");
    EXPECT_FALSE (box.isListOpen());
    EXPECT_EQ (listener.calls, 1);
    EXPECT_EQ (listener.lastIndex, 4);
    EXPECT_EQ (callbacks, 1);

    // The face takes the chosen item's colours: yellow, or orange for the marked third item.
    EXPECT_EQ (box.getFace().findColour (juce::TextButton::textColourOnId), juce::Colour (0xFFFFFF00));
    // The list is closed by now, but triggerClick reaches the hidden item all the same.
    clickItem (box, 2);
    EXPECT_EQ (box.getFace().findColour (juce::TextButton::textColourOnId), juce::Colour (0xFFFFA500));
    EXPECT_EQ (box.getFace().findColour (juce::TextButton::textColourOffId), juce::Colour (0xFFFFA500));
    EXPECT_EQ (box.getFace().findColour (juce::TextButton::buttonColourId), juce::Colours::transparentBlack);

    // One tick only, and the selected item keeps it when clicked again; listeners hear again.
    EXPECT_TRUE (box.getItem (2)->getToggleState());
    EXPECT_EQ (numTicked (box), 1);
    clickItem (box, 2);
    EXPECT_TRUE (box.getItem (2)->getToggleState());
    EXPECT_EQ (numTicked (box), 1);
    // Three clicks, on items 4, 2 and 2, give three calls: a click that leaves the index unchanged
    // still notifies.
    EXPECT_EQ (listener.calls, 3);

    // The listener is declared after the box and so is destroyed first; removing it keeps the box
    // from holding a dangling pointer.
    box.removeListener (&listener);
}

TEST (MComboBox, SettingTheIndexShowsTheFaceAtOnceAndNotifiesLater)
{
    MComboBox box;
    CountingListener listener;
    box.addListener (&listener);
    addItems (box, PluginIds::duckingPositionNames);

    box.setSelectedItemIndex (3);
    EXPECT_EQ (box.getFace().getButtonText(), "OUT");
    EXPECT_EQ (box.getSelectedItemIndex(), 3);
    EXPECT_EQ (listener.calls, 0);

    deliverPendingMessages();
    EXPECT_EQ (listener.calls, 1);
    EXPECT_TRUE (box.getItem (3)->getToggleState());

    box.setSelectedItemIndex (7);   // outside the items: ignored
    // Since -1 is ignored too, this call cannot clear a selection. Writing an id without an item
    // through the Value can, as the next test shows.
    box.setSelectedItemIndex (-1);
    EXPECT_EQ (box.getSelectedItemIndex(), 3);

    // Relabelled items (the rhythm suffixes) show on the face at the next selection.
    box.setItemText (1, "REV T");
    box.setSelectedItemIndex (1);
    EXPECT_EQ (box.getFace().getButtonText(), "REV T");

    // The last selection has left a notification in the queue, which is delivered while both box
    // and listener are still alive.
    deliverPendingMessages();
    box.removeListener (&listener);
}

TEST (MComboBox, SelectedIdValueSelectsByOneBasedId)
{
    MComboBox box;
    addItems (box, PluginIds::duckingPositionNames);

    // A juce::Value tells its listeners asynchronously, so the box follows only once messages are
    // delivered.
    box.getSelectedIdAsValue() = 3;
    deliverPendingMessages();
    EXPECT_EQ (box.getSelectedItemIndex(), 2);
    EXPECT_EQ (box.getFace().getButtonText(), "D+R");

    // None of the four items has id 9, so the selection is cleared and the face emptied, instead
    // of the old choice being kept.
    box.getSelectedIdAsValue() = 9;
    deliverPendingMessages();
    EXPECT_EQ (box.getSelectedItemIndex(), -1);
    EXPECT_EQ (box.getFace().getButtonText(), "");
}

TEST (MComboBoxAttachment, IndexAndNormalisedValueMapBothWays)
{
    struct MapCase
    {
        int numItems, index;
        float normalised;
    };

    // i / (n - 1); fewer than two items map to 0.
    for (const auto& c : { MapCase { 7, 3, 0.5f }, MapCase { 7, 6, 1.0f }, MapCase { 7, 0, 0.0f },
                           MapCase { 4, 2, 2.0f / 3.0f }, MapCase { 4, 1, 1.0f / 3.0f } })
    {
        EXPECT_FLOAT_EQ (MComboBoxParameterAttachment::indexToNormalised (c.index, c.numItems), c.normalised);
        // Thirds have no exact float value, so the way back needs rounding: a product just under 2
        // must still give index 2.
        EXPECT_EQ (MComboBoxParameterAttachment::normalisedToIndex (c.normalised, c.numItems), c.index);
    }

    // With one item n - 1 is 0, so this case must be caught before the division.
    EXPECT_EQ (MComboBoxParameterAttachment::indexToNormalised (0, 1), 0.0f);
    EXPECT_EQ (MComboBoxParameterAttachment::indexToNormalised (5, 1), 0.0f);
    // 9 / 3 would be 3; the result is limited to 1, the top of the normalised range.
    EXPECT_EQ (MComboBoxParameterAttachment::indexToNormalised (9, 4), 1.0f);
    EXPECT_EQ (MComboBoxParameterAttachment::normalisedToIndex (0.49f, 3), 1);   // 0.98 rounds up
    // 0.24 x 2 = 0.48 rounds down.
    EXPECT_EQ (MComboBoxParameterAttachment::normalisedToIndex (0.24f, 3), 0);
}

TEST_F (ComboAttachmentTest, ParameterAndBoxFollowEachOther)
{
    auto& state = processor->getParameters();
    auto& division = parameter (*processor, PluginIds::bbdTimeSign);   // seven choices

    MComboBox box;
    // The items must be there before the attachment is made: its initial update selects one of
    // them, and the mapping divides by their number less one.
    addItems (box, PluginIds::subDivisionNames);
    auto attachment = MComboBoxParameterAttachment::create (state, PluginIds::bbdTimeSign, box);
    ASSERT_NE (attachment, nullptr);

    // The initial update shows the parameter's value at once.
    EXPECT_EQ (box.getSelectedItemIndex(), (int) valueOf (*processor, PluginIds::bbdTimeSign));
    // Clears the click queued by the initial update, so that it cannot mix with the next step.
    deliverPendingMessages();

    // Box to parameter: index 3 of 7 is normalised 0.5, one undoable gesture.
    clickItem (box, 3);
    EXPECT_FLOAT_EQ (division.getValue(), 0.5f);
    EXPECT_FLOAT_EQ (valueOf (*processor, PluginIds::bbdTimeSign), 3.0f);

    // Parameter to box.
    division.setValueNotifyingHost (1.0f);
    // Checked before any delivery: a parameter change made on this thread moves the box at once,
    // here to 1.0 x 6 = 6.
    EXPECT_EQ (box.getSelectedItemIndex(), 6);
    EXPECT_EQ (box.getFace().getButtonText(), "1/64");

    // The asynchronous click that follows writes back the value the parameter has: no change.
    deliverPendingMessages();
    EXPECT_FLOAT_EQ (division.getValue(), 1.0f);

    division.setValueNotifyingHost (0.5f);
    EXPECT_EQ (box.getSelectedItemIndex(), 3);
    deliverPendingMessages();
}

TEST_F (ComboAttachmentTest, FourChoicesAndTooFewItems)
{
    auto& state = processor->getParameters();
    auto& position = parameter (*processor, PluginIds::duckingPos);

    MComboBox box;
    addItems (box, PluginIds::duckingPositionNames);
    auto attachment = MComboBoxParameterAttachment::create (state, PluginIds::duckingPos, box);
    deliverPendingMessages();

    // Four choices lie a third apart, so 2/3 x 3 selects index 2.
    position.setValueNotifyingHost (2.0f / 3.0f);
    EXPECT_EQ (box.getSelectedItemIndex(), 2);
    EXPECT_EQ (box.getFace().getButtonText(), "D+R");
    deliverPendingMessages();

    // A box of one item always sends the parameter's minimum.
    MComboBox single;
    single.addItem ("only", 1);
    auto singleAttachment = MComboBoxParameterAttachment::create (state, PluginIds::bbdTimeSign, single);
    // The parameter goes to its maximum first, so that the 0 at the end has to come from the box
    // and cannot be a leftover value.
    parameter (*processor, PluginIds::bbdTimeSign).setValueNotifyingHost (1.0f);
    deliverPendingMessages();
    clickItem (single, 0);
    EXPECT_FLOAT_EQ (valueOf (*processor, PluginIds::bbdTimeSign), 0.0f);
}

TEST_F (ComboAttachmentTest, UnknownIdAttachesNothing)
{
    MComboBox box;
    addItems (box, PluginIds::duckingPositionNames);
    EXPECT_EQ (MComboBoxParameterAttachment::create (processor->getParameters(), "qv_k562_no_such_box", box), nullptr);

    // The box works on its own.
    clickItem (box, 1);
    EXPECT_EQ (box.getSelectedItemIndex(), 1);
}

TEST (MComboBoxLAF, OpenListDrawsOneTickAndTheTextsOverTheBackground)
{
    // Dark editor behind, box of seven items 110 x 296 (rows of 37), item 4 selected.
    juce::Component editor;
    editor.setSize (130, 310);
    MComboBox box;
    editor.addAndMakeVisible (box);
    addItems (box, PluginIds::subDivisionNames);
    box.setItemTextColour (juce::Colour (0xFFFFA500));
    box.setBounds (10, 10, 110, 296);
    // The item is clicked before the list is opened, because a click on an item closes it.
    clickItem (box, 4);
    box.showList();

    const auto image = render (editor);
    saveSnapshot (image, "combo-open");

    auto inkIn = [&image] (juce::Rectangle<int> area, juce::Colour ink)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                // A tolerance of 40 allows for smoothed edges and still keeps the two inks apart,
                // as their greens are 255 and 165. The limit on blue rules out white and grey.
                count += (std::abs (p.getRed() - ink.getRed()) < 40 && std::abs (p.getGreen() - ink.getGreen()) < 40
                          && p.getBlue() < 80 && p.getAlpha() > 200) ? 1 : 0;
            }
        return count;
    };

    const juce::Colour yellow (0xFFFFFF00), orange (0xFFFFA500);
    for (int i = 0; i < 7; ++i)
    {
        // Item bounds are relative to the box, so its position is added to get editor coordinates;
        // the tick area is relative to its row and is shifted once more.
        const auto row = box.getItem (i)->getBounds() + box.getPosition();
        const auto tick = MComboBoxLAF::getTickArea (row.getWidth(), row.getHeight()).toNearestInt() + row.getPosition();
        // Trimming 30 pixels skips the 26-pixel tick column, so a tick cannot be counted as text.
        const auto text = box.getItem (i)->getBounds().withTrimmedLeft (30) + box.getPosition();
        const auto ink = i == 2 ? orange : yellow;

        // Comparing with i == 4 checks both sides: more than 10 tick pixels on the selected item,
        // and at most 10 on each other one.
        EXPECT_EQ (inkIn (tick, ink) > 10, i == 4) << "tick of item " << i;
        EXPECT_GT (inkIn (text, ink), 20) << "text of item " << i;
        if (i != 4)   // the selected item takes the look's toggled-on button colour
        {
            EXPECT_EQ (image.getPixelAt (row.getRight() - 2, row.getY() + 2).getARGB(), 0xFF000000u) << "background of item " << i;
        }
    }

    // The face shows the choice centred, in the chosen item's colour.
    EXPECT_GT (inkIn (box.getFace().getBounds() + box.getPosition(), yellow), 20);

    // Inset text starts past the tick column: 0.72 H in a 37-pixel row.
    EXPECT_EQ (MComboBoxLAF (juce::Justification::centredLeft, true, true).getTextArea (110, 37),
               juce::Rectangle<int> (26, 4, 84, 29));
    EXPECT_EQ (MComboBoxLAF (juce::Justification::centred, false, false).getTextArea (110, 37),
               juce::Rectangle<int> (0, 0, 110, 37));
    // The box is narrower than the inset: 20 - 26 would leave a negative width, so the text gets
    // the whole area.
    EXPECT_EQ (MComboBoxLAF (juce::Justification::centredLeft, true, true).getTextArea (20, 37),
               juce::Rectangle<int> (0, 0, 20, 37));
}
