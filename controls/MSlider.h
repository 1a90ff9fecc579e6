#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/HitArea.h"

/** A JUCE slider whose clicks count only where its picture is drawn.

    The film-strip pictures fill only part of their square boxes, so the owner picks a hit shape
    (the whole box, a rectangle, the knob's circle or the arc slider's track) with factors that are
    fractions of the current width and height. The circle and the arc also accept the band under
    the knob where the value label sits. Painting is JUCE's own, through the look the owner sets. */
class MSlider : public juce::Slider
{
public:
    enum HitShape
    {
        wholeBox  = 0,
        rectangle = 1,
        circle    = 2,
        arc       = 4
    };

    /** The name is the parameter id, which the editor uses to find the parameter. */
    explicit MSlider (const juce::String& parameterId);

    /** Shape 1: x, y, width and height factors of the accepted rectangle. */
    void setHitRectangle (float x, float y, float width, float height);

    /** Shape 2: the circle's centre is (W / 2 * centreX, H / 2 * centreY), its radius the smaller
        half side times radius. */
    void setHitCircle (float centreX, float centreY, float radius);

    /** Shape 4: the curved track, bulging right (or left when bulgesLeft), stroked W * stroke wide. */
    void setHitArc (bool bulgesLeft, float stroke);

    /** The band below the knob accepted by the circle and the arc shapes. */
    void setHitBand (float x, float y, float width, float height);

    int getHitShape() const noexcept                             { return shape; }

    /** The band and the arc as the last hit test computed them, in pixels. */
    juce::Rectangle<float> getLastBand() const noexcept          { return band; }
    const juce::Path& getLastArc() const noexcept                { return arcPath; }

    bool hitTest (int x, int y) override;

private:
    bool bandContains (int x, int y);

    int shape = wholeBox;

    float circleX = 1.0f, circleY = 0.816f, circleRadius = 1.0f;
    bool arcBulgesLeft = false;
    float arcStroke = 0.55f;

    HitArea hitRectangle;

    juce::Rectangle<float> band;
    HitArea bandArea { 0.1f, 0.8f, 0.8f, 0.2f };

    juce::Path arcPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MSlider)
};
