#include "controls/WidgetTestSupport.h"
#include "controls/MSlider.h"
#include "controls/MToggleButton.h"

namespace
{
    struct HitCase
    {
        int x, y;
        bool accepted;
    };

    template <typename Control>
    void expectHits (Control& control, std::initializer_list<HitCase> cases)
    {
        for (const auto& c : cases)
            EXPECT_EQ (control.hitTest (c.x, c.y), c.accepted) << "at (" << c.x << ", " << c.y << ") in "
                                                              << control.getWidth() << " x " << control.getHeight();
    }
}

TEST (HitTests, DefaultShapeAcceptsTheWholeBox)
{
    MSlider knob ("qv_k562_k571regen_sldr");
    EXPECT_EQ (knob.getName(), "qv_k562_k571regen_sldr");
    EXPECT_EQ (knob.getHitShape(), MSlider::wholeBox);
    knob.setSize (80, 60);
    expectHits (knob, { { 0, 0, true }, { 79, 59, true }, { 40, 30, true }, { 0, 59, true } });
}

TEST (HitTests, UnsetRectangleAndToggleFactorsAcceptNothing)
{
    MSlider selector ("selector");
    selector.setSize (100, 40);
    selector.setHitRectangle (1.0f, 1.0f, 1.0f, 1.0f);

    MToggleButton toggle;
    toggle.setSize (100, 40);

    for (auto [x, y] : { std::pair { 0, 0 }, { 50, 20 }, { 99, 39 } })
    {
        EXPECT_FALSE (selector.hitTest (x, y));
        EXPECT_FALSE (toggle.hitTest (x, y));
    }
}

TEST (HitTests, RectangleShapeTakesItsFractionOfTheBox)
{
    // The segment selectors' rectangle (0.1, 0.15, 0.8, 0.7) in a 200 x 100 box: x 20..180, y 15..85.
    MSlider selector ("selector");
    selector.setSize (200, 100);
    selector.setHitRectangle (0.1f, 0.15f, 0.8f, 0.7f);

    EXPECT_EQ (selector.getHitShape(), MSlider::rectangle);
    expectHits (selector, { { 21, 16, true }, { 179, 84, true }, { 100, 50, true },
                            { 19, 50, false }, { 181, 50, false }, { 100, 14, false }, { 100, 86, false } });
}

TEST (HitTests, ToggleTakesItsProportionalRectangle)
{
    // The panels' (0.15, 0.15, 0.7, 0.7) in a 90 x 60 box: x 13.5..76.5, y 9..51.
    MToggleButton toggle;
    toggle.setSize (90, 60);
    toggle.setHitArea (0.15f, 0.15f, 0.7f, 0.7f);

    expectHits (toggle, { { 14, 10, true }, { 76, 50, true }, { 45, 30, true },
                          { 13, 30, false }, { 77, 30, false }, { 45, 8, false }, { 45, 52, false } });
}

TEST (HitTests, CircleShapeTakesTheKnobAndTheBandBelowIt)
{
    // Factors (1, 0.816, 1) in 100 x 100: centre (50, 40.8), radius 50; band x 10..90, y 80..100.
    MSlider knob ("knob");
    knob.setSize (100, 100);
    knob.setHitCircle (1.0f, 0.816f, 1.0f);

    expectHits (knob, { { 50, 41, true },     // centre
                        { 50, 95, true },     // band, below the circle
                        { 2, 2, false },      // corner, outside both
                        { 97, 30, true },     // 48.2 from the centre
                        { 96, 5, false },     // 58.3 from the centre, above the band
                        { 8, 95, false },     // left of the band, 66.9 from the centre
                        { 88, 95, true } });  // band, outside the circle

    const auto band = knob.getLastBand();
    EXPECT_FLOAT_EQ (band.getX(), 10.0f);
    EXPECT_FLOAT_EQ (band.getY(), 80.0f);
    EXPECT_FLOAT_EQ (band.getWidth(), 80.0f);
    EXPECT_FLOAT_EQ (band.getHeight(), 20.0f);
}

TEST (HitTests, CircleRadiusUsesTheSmallerIntegerHalf)
{
    // 101 x 61: halves 50 and 30 (integers), radius 30 (30.5 with exact halves); centre (50.5, 30.5).
    MSlider knob ("knob");
    knob.setSize (101, 61);
    knob.setHitCircle (1.0f, 1.0f, 1.0f);
    knob.setHitBand (0.0f, 0.0f, 0.0f, 0.0f);

    expectHits (knob, { { 50, 1, true }, { 79, 30, true }, { 81, 30, false }, { 21, 30, true }, { 19, 30, false } });
}

TEST (HitTests, ArcShapeTakesTheStrokedTrackInBothDirections)
{
    // A tall box as the arc sliders have: the track runs from (0.18 W, 0) out to about 0.67 W at
    // mid-height and back to (0.18 W, 0.8 H), 0.55 W thick; the band is y 0.8 H .. H.
    struct ArcCase
    {
        bool left;
        int onTrackX, concaveX, outsideX;
    };

    for (const auto& c : { ArcCase { false, 67, 12, 97 }, ArcCase { true, 33, 88, 3 } })
    {
        MSlider slider ("arc");
        slider.setSize (100, 300);
        slider.setHitArc (c.left, 0.55f);
        SCOPED_TRACE (c.left ? "bulging left" : "bulging right");

        expectHits (slider, { { c.onTrackX, 120, true },   // on the curve at mid-height
                              { c.concaveX, 120, false },  // the empty concave middle
                              { c.outsideX, 10, false },   // beyond the outer edge near the top
                              { 50, 280, true },           // band
                              { 5, 280, false } });        // left of the band

        EXPECT_FALSE (slider.getLastArc().isEmpty());
    }
}
