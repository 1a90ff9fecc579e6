/*
 * The hit test reads the current size, so the accepted rectangle scales with the button.
 */
#include "controls/MToggleButton.h"

MToggleButton::MToggleButton() = default;

void MToggleButton::setHitArea (float x, float y, float width, float height)
{
    hitArea = { x, y, width, height };
}

bool MToggleButton::hitTest (int x, int y)
{
    return hitArea.contains (x, y, getWidth(), getHeight());
}
