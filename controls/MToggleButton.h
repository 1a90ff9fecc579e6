#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/HitArea.h"

/** A JUCE toggle button that takes clicks only inside a rectangle given as fractions of its size.
    The factors start outside the button, so it takes no click until the owner sets them. */
class MToggleButton : public juce::ToggleButton
{
public:
    MToggleButton();

    void setHitArea (float x, float y, float width, float height);

    bool hitTest (int x, int y) override;

private:
    HitArea hitArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MToggleButton)
};
