/*
 * Decides which pixels of a slider take the mouse. Each shape setter stores its factors and makes
 * its shape the current one, so the last call wins, while setHitBand leaves the shape alone.
 * hitTest scales the factors by the current size on each call, so a resize needs no further call.
 */
#include "controls/MSlider.h"

MSlider::MSlider (const juce::String& parameterId)
    : juce::Slider (parameterId)
{
}

void MSlider::setHitRectangle (float x, float y, float width, float height)
{
    shape = rectangle;
    hitRectangle = { x, y, width, height };
}

void MSlider::setHitCircle (float centreX, float centreY, float radius)
{
    shape = circle;
    circleX = centreX;
    circleY = centreY;
    circleRadius = radius;
}

void MSlider::setHitArc (bool bulgesLeft, float stroke)
{
    shape = arc;
    arcBulgesLeft = bulgesLeft;
    arcStroke = stroke;
}

void MSlider::setHitBand (float x, float y, float width, float height)
{
    bandArea = { x, y, width, height };
}

bool MSlider::bandContains (int x, int y)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // Kept only for getLastBand; the test itself uses the factors.
    band = { w * bandArea.x, h * bandArea.y, w * bandArea.width, h * bandArea.height };
    return bandArea.contains (x, y, getWidth(), getHeight());
}

bool MSlider::hitTest (int x, int y)
{
    const int w = getWidth(), h = getHeight();

    switch (shape)
    {
        case rectangle:
            return hitRectangle.contains (x, y, w, h);

        case circle:
        {
            // At 100 x 120 with the default factors, the centre is (50, 48.96) and the radius is
            // 50.
            const double cx = (double) ((float) w * 0.5f * circleX);
            const double cy = (double) ((float) h * 0.5f * circleY);
            const double r = (double) ((float) juce::jmin (h / 2, w / 2) * circleRadius);
            const double dx = x - cx, dy = y - cy;

            if (dx * dx + dy * dy <= r * r)
                return true;

            return bandContains (x, y);
        }

        case arc:
        {
            // The ends and the control points lie on opposite sides, which makes the bulge. For a
            // left bulge 100 wide, the ends are at x = 82, the controls at 17, and the curve
            // reaches about x = 33 halfway. It stops at 0.8 of the height, where the default band
            // begins.
            const float endX = (float) w * (arcBulgesLeft ? 0.82f : 0.18f);
            const float controlX = (float) w * (arcBulgesLeft ? 0.17f : 0.83f);

            arcPath.clear();
            arcPath.startNewSubPath (endX, 0.0f);
            arcPath.cubicTo (controlX, (float) h * 0.2f, controlX, (float) h * 0.6f, endX, (float) h * 0.8f);

            juce::Path outline;
            juce::PathStrokeType ((float) w * arcStroke, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
                .createStrokedPath (outline, arcPath);

            if (outline.contains ((float) x, (float) y, 1.0f))
                return true;

            return bandContains (x, y);
        }

        default:
            return true;
    }
}
