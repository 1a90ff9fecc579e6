/*
 * Gives the controls' places on the panel as compile-time constants, in x, y, width, height order
 * and in design units. The Regen marks are derived instead: regenMark() computes them from the
 * knob's rectangle, so they follow it when it moves or grows.
 */
#pragma once

#include "editor/LayoutRect.h"

// Design rectangles of the delay section panel, in its 820 x 1218 space.
namespace DelayPanelLayout
{
    inline constexpr float width = 820.0f, height = 1218.0f;

    inline constexpr LayoutRect power          { 177,  61,  64,  64 };
    inline constexpr LayoutRect tempoLamp      { 22,  120,  90,  90 };
    inline constexpr LayoutRect clockRate      { 69,  205, 151, 185 };
    inline constexpr LayoutRect clockUnit      { 219, 282,  75,  77 };
    inline constexpr LayoutRect lockToDaw      { 225, 183,  90,  90 };
    inline constexpr int timeDivisionItems = 7;
    // One row of 37 more than there are items: (7 + 1) * 37 = 296 high.
    inline constexpr LayoutRect timeDivision   { 333, 210, 110, (timeDivisionItems + 1) * 37 };
    inline constexpr LayoutRect offsetLStereo  { 410, 115,  80,  85 };
    inline constexpr LayoutRect offsetLMono    { 480, 115,  80,  85 };
    // Same rectangle as offsetLMono, so the two cover each other if both are shown.
    inline constexpr LayoutRect offsetR        { 480, 115,  80,  85 };
    inline constexpr LayoutRect monoOverlay    { 403, 151,  95,  28 };
    inline constexpr LayoutRect rhythm         { 419, 183, 142,  90 };
    inline constexpr LayoutRect texture        { 606, 205, 151, 185 };
    inline constexpr LayoutRect tapPad         { 91,  442, 109,  90 };
    inline constexpr LayoutRect regen          { 316, 384, 204, 250 };
    inline constexpr LayoutRect pingPong       { 592, 442, 180,  90 };
    inline constexpr LayoutRect modRate        { 70,  623, 151, 185 };
    inline constexpr LayoutRect modDepth       { 606, 623, 151, 185 };
    inline constexpr LayoutRect sat            { 341, 758, 151, 185 };
    // Surrounds sat with 50 units to the left, right and top, but only 3 below (946 against 943).
    inline constexpr LayoutRect satRing        { 291, 708, 251, 238 };
    inline constexpr LayoutRect hpf            { 39,  934, 113, 260 };
    // Overlaps both neighbours: hpf reaches 152 and lpf starts at 236, while this spans 119 to
    // 270.
    inline constexpr LayoutRect bandwidth      { 119, 963, 151, 185 };
    inline constexpr LayoutRect lpf            { 236, 934, 113, 260 };
    inline constexpr LayoutRect input          { 475, 934, 113, 260 };
    inline constexpr LayoutRect phase          { 372, 995,  90,  90 };
    inline constexpr LayoutRect mix            { 555, 963, 151, 185 };
    inline constexpr LayoutRect output         { 672, 934, 113, 260 };
    inline constexpr LayoutRect rateDisplay    { 380, 260, 130,  35 };

    // The eleven Regen scale marks, placed around the Regen knob's bounds.
    inline constexpr int numRegenMarks = 11;
    inline constexpr float regenMarkSize = 35.0f, regenMiddleMarkWidth = 39.0f;
    // Offsets of each mark's top-left corner as fractions of the knob's width (a) and height (b);
    // negative values lie left of or above the knob.
    inline constexpr MarkFactors regenMarks[numRegenMarks] = {
        { 0.075f, 0.84f }, { -0.17f, 0.62f }, { -0.28f, 0.35f }, { -0.19f, 0.07f },
        { 0.05f, -0.15f }, { 0.4f, -0.2f },   { 0.77f, -0.15f }, { 1.02f, 0.06f },
        { 1.12f, 0.34f },  { 1.02f, 0.62f },  { 0.78f, 0.85f }
    };

    inline constexpr LayoutRect regenMark (int i) noexcept
    {
        // i must lie in 0 .. 10. Mark 5 gives x = 316 + 0.4 * 204 = 397.6 and y = 384 - 0.2 * 250
        // = 334, with the wider 39.
        return { regen.x + regenMarks[i].a * regen.w, regen.y + regenMarks[i].b * regen.h,
                 i == numRegenMarks / 2 ? regenMiddleMarkWidth : regenMarkSize, regenMarkSize };
    }
}
