/*
 * Builds a drop-down from plain text buttons inside one component: the face on top and one button
 * per item below it, shown or hidden to open and close the list. An item click and a change of
 * selectedId both go through selectItem, which updates text, index and ticks. Both then trigger an
 * asynchronous update that tells the listeners, so several changes in a row can merge into one
 * notice.
 */
#include "controls/MComboBox.h"

MComboBox::MComboBox()
{
    face.addListener (this);
    face.setLookAndFeel (&faceLook);
    face.onClick = [this] { toggleList(); };
    addAndMakeVisible (face);

    setOpaque (false);
    // The box itself lets clicks through while its buttons still take them, so a closed list does
    // not block what lies beneath.
    setInterceptsMouseClicks (false, true);
    addMouseListener (this, true);
    juce::Desktop::getInstance().addGlobalMouseListener (this);

    selectedId.addListener (this);
}

// The buttons must let go of the look objects before those are destroyed, and the desktop must
// drop its pointer to this box.
MComboBox::~MComboBox()
{
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    cancelPendingUpdate();

    face.setLookAndFeel (nullptr);
    for (auto* item : items)
        item->setLookAndFeel (nullptr);
}

// itemId is used as a zero-based insert position: with two items, 0 puts the new one first and 2
// or more appends it.
void MComboBox::addItem (const juce::String& text, int itemId)
{
    auto* item = new juce::TextButton (text);
    item->addListener (this);
    item->setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    item->setColour (juce::TextButton::textColourOffId, juce::Colour (0xFFFFFF00));
    item->setColour (juce::TextButton::textColourOnId, juce::Colour (0xFFFFFF00));
    item->setLookAndFeel (&itemLook);
    item->setClickingTogglesState (true);
    item->setToggleable (true);

    if (itemId < items.size())
        items.insert (itemId, item);
    else
        items.add (item);

    addAndMakeVisible (item);
    // addAndMakeVisible has just shown the new item, so the list is closed again. Every row then
    // changes height, hence the new layout.
    closeList();
    resized();
}

// triggerClick is asynchronous: text and index change at once, while the ticks and the notice
// follow when the click reaches buttonClicked. An index out of range is ignored.
void MComboBox::setSelectedItemIndex (int index)
{
    auto* item = items[index];
    if (item == nullptr)
        return;

    item->triggerClick();
    face.setButtonText (item->getButtonText());
    currentText = item->getButtonText();
    selectedIndex = index;
}

// Colours the third item only and does nothing when there are fewer. The face takes the colour
// over when that item is next selected.
void MComboBox::setItemTextColour (juce::Colour colour)
{
    if (auto* item = items[2])
    {
        item->setColour (juce::TextButton::textColourOffId, colour);
        item->setColour (juce::TextButton::textColourOnId, colour);
    }
}

void MComboBox::setItemText (int index, const juce::String& text)
{
    if (auto* item = items[index])
        item->setButtonText (text);
}

bool MComboBox::isListOpen() const noexcept
{
    // The first item can speak for all because showList and closeList switch them together.
    return ! items.isEmpty() && items.getFirst()->isVisible();
}

void MComboBox::showList()
{
    for (auto* item : items)
        if (! item->isVisible())
            item->setVisible (true);

    repaint();
}

void MComboBox::closeList()
{
    for (auto* item : items)
        if (item->isVisible())
            item->setVisible (false);

    repaint();
}

void MComboBox::toggleList()
{
    if (isListOpen())
        closeList();
    else
        showList();
}

int MComboBox::indexOfItem (const juce::Component* c) const noexcept
{
    for (int i = 0; i < items.size(); ++i)
        if (items.getUnchecked (i) == c)
            return i;

    return -1;
}

// A press on the face must be left out: closing here would make its click find a closed list and
// open it again. Hiding an item on the press would come before its click is complete.
void MComboBox::mouseDown (const juce::MouseEvent& e)
{
    // Reaches here from the box, its buttons and, as a global listener, from every press in
    // the application: anything but the face or an item closes the list.
    if (e.eventComponent == &face || indexOfItem (e.eventComponent) >= 0)
        return;

    closeList();
}

void MComboBox::resized()
{
    // The bounds must have room for the open list, as the face is just one of the rows. Tops are
    // computed from the full height to spread the remainder: height 103 with three items gives
    // tops 25, 51 and 77.
    const int w = getWidth(), h = getHeight();
    const int rows = items.size() + 1;
    const int rowHeight = h / rows;

    face.setBounds (0, 0, w, rowHeight);

    for (int i = 0; i < items.size(); ++i)
        items[i]->setBounds (0, h * (i + 1) / rows, w, rowHeight);
}

void MComboBox::paint (juce::Graphics& g)
{
    if (! isListOpen())
        return;

    const int w = getWidth(), h = getHeight();
    g.setColour (listBackground);
    // The rectangle reaches past the bottom edge and is clipped to the component.
    g.fillRect (0, h / (items.size() + 1), w, h);
}

// The index must be valid, as the item is used without a test; both callers check it first. Ticks
// are set without notification, so they do not come back as further clicks.
void MComboBox::selectItem (int index)
{
    auto* item = items[index];
    currentText = item->getButtonText();
    selectedIndex = index;

    face.setButtonText (currentText);
    face.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    face.setColour (juce::TextButton::textColourOffId, item->findColour (juce::TextButton::textColourOffId));
    face.setColour (juce::TextButton::textColourOnId, item->findColour (juce::TextButton::textColourOnId));

    // Exactly one tick: the item's own click has flipped its toggle, so set every item again.
    for (int i = 0; i < items.size(); ++i)
        items[i]->setToggleState (i == index, juce::dontSendNotification);
}

void MComboBox::buttonClicked (juce::Button* button)
{
    const int index = indexOfItem (button);
    if (index < 0)
        return; // the face: its own click callback opens or closes the list

    selectItem (index);
    triggerAsyncUpdate();
    closeList();
}

void MComboBox::handleAsyncUpdate()
{
    // A listener or onChange may delete this box, so the checker is asked before members are
    // touched again.
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [this] (Listener& l) { l.comboBoxChanged (this); });

    if (checker.shouldBailOut())
        return;

    if (onChange != nullptr)
        onChange();

    if (checker.shouldBailOut())
        return;

    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
}

void MComboBox::valueChanged (juce::Value&)
{
    // Ids count from 1: value 3 selects index 2, while 0 gives -1 and clears the text.
    const int index = (int) selectedId.getValue() - 1;

    if (juce::isPositiveAndBelow (index, items.size()))
    {
        selectItem (index);
    }
    else
    {
        currentText = {};
        selectedIndex = -1;
        face.setButtonText (currentText);
    }

    repaint();
    triggerAsyncUpdate();
}
