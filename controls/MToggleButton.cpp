#include "controls/MToggleButton.h"
#include "controls/HitArea.h"

MToggleButton::MToggleButton() = default;

void MToggleButton::setHitArea (float x, float y, float width, float height)
{
    hitX = x;
    hitY = y;
    hitW = width;
    hitH = height;
}

bool MToggleButton::hitTest (int x, int y)
{
    return HitArea::contains ((float) x, (float) y, (float) getWidth(), (float) getHeight(), hitX, hitY, hitW, hitH);
}
