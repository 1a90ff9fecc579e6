#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/MComboBoxLAF.h"

/** The plug-in's drop-down selector, made of text buttons: a face showing the current choice and
    one button per item stacked below it, shown only while the list is open. The owner sizes the
    box to hold the face and the whole open list: every row is H / (items + 1) high.

    A click on the face opens or closes the list; a click on an item selects it and closes the
    list; a press anywhere else in the application closes it without changing the selection.
    Listeners and the change callback hear of a selection asynchronously. */
class MComboBox : public juce::Component,
                  public juce::Slider::Listener,
                  public juce::Button::Listener,
                  public juce::MultiTimer,
                  public juce::Value::Listener,
                  public juce::AsyncUpdater
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void comboBoxChanged (MComboBox*) = 0;
    };

    MComboBox();
    ~MComboBox() override;

    /** Adds an item with its text. It goes to position itemId when that is below the item count,
        otherwise to the end; owners add ids 1, 2, 3 ... so the items keep their order. */
    void addItem (const juce::String& text, int itemId);

    /** Shows the item at index on the face at once and clicks it asynchronously, which notifies
        the listeners. An index outside the items is ignored. */
    void setSelectedItemIndex (int index);

    /** Both text colours of the third item (the owners mark "1/4" this way). */
    void setItemTextColour (juce::Colour colour);

    /** Relabels the item at index; the face follows at the next selection. */
    void setItemText (int index, const juce::String& text);

    int getNumItems() const noexcept                     { return items.size(); }
    int getSelectedItemIndex() const noexcept            { return selectedIndex; }
    juce::String getText() const                         { return currentText; }
    juce::TextButton* getItem (int index) const noexcept { return items[index]; }
    juce::TextButton& getFace() noexcept                 { return face; }

    bool isListOpen() const noexcept;
    void showList();
    void closeList();

    /** The 1-based id of the selected item as a value: setting it selects that item. */
    juce::Value& getSelectedIdAsValue() noexcept         { return selectedId; }


    void addListener (Listener* l)                       { listeners.add (l); }
    void removeListener (Listener* l)                    { listeners.remove (l); }

    /** Called after the listeners on every selection. */
    std::function<void()> onChange;

    void mouseDown (const juce::MouseEvent&) override;
    void resized() override;
    void paint (juce::Graphics&) override;
    void buttonClicked (juce::Button*) override;
    void handleAsyncUpdate() override;
    void valueChanged (juce::Value&) override;
    void sliderValueChanged (juce::Slider*) override {}
    void timerCallback (int) override {}

private:
    void toggleList();
    void selectItem (int index);
    int indexOfItem (const juce::Component*) const noexcept;

    MComboBoxLAF itemLook { juce::Justification::centredLeft, true, true };
    MComboBoxLAF faceLook { juce::Justification::centred, false, false };

    juce::OwnedArray<juce::TextButton> items;
    juce::TextButton face { "1" };

    juce::String currentText { "No ID" };
    int selectedIndex = -1;

    juce::Colour listBackground { 0xFF000000 };
    juce::Value selectedId;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MComboBox)
};
