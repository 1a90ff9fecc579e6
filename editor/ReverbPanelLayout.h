/*
 * Places the reverb panel's controls as compile-time constants, which SectionPanel scales to the
 * panel's real size. The height of the time-division list follows from its item count and the
 * plate marks hang on the Plate Size rectangle, so these adjust by themselves while the other
 * rectangles stand alone.
 */
#pragma once

#include "editor/LayoutRect.h"

// Design rectangles of the reverb section panel, in its 820 x 1218 space. The panel's layout
// functions take x in main-panel units and subtract xOffset; these values are already reduced.
namespace ReverbPanelLayout
{
    // SectionPanel asserts at compile time that both values equal the delay panel's, so neither
    // can change here alone.
    inline constexpr float width = 820.0f, height = 1218.0f;
    inline constexpr float xOffset = 824.0f;

    inline constexpr LayoutRect power          { 243,  61,  64,  64 };
    inline constexpr LayoutRect preDelay       { 63,  205, 151, 185 };
    inline constexpr LayoutRect lockToDaw      { 230, 183,  90,  90 };
    inline constexpr int timeDivisionItems = 7;
    // One row of 37 more than there are items: (7 + 1) * 37 = 296, which ends the rectangle at y =
    // 506.
    inline constexpr LayoutRect timeDivision   { 326, 210, 110, (timeDivisionItems + 1) * 37 };
    inline constexpr LayoutRect rhythm         { 419, 183, 142,  90 };
    inline constexpr LayoutRect damping        { 599, 205, 151, 185 };
    inline constexpr LayoutRect tapPad         { 87,  442, 109,  90 };
    inline constexpr LayoutRect decay          { 274, 349, 277, 310 };
    inline constexpr LayoutRect diffusion1     { 617, 520, 116, 143 };
    inline constexpr LayoutRect plateSize      { 32,  642, 217, 190 };
    inline constexpr LayoutRect sat            { 336, 758, 151, 185 };
    inline constexpr LayoutRect satRing        { 285, 708, 251, 238 };
    inline constexpr LayoutRect diffusion2     { 617, 672, 116, 143 };
    inline constexpr LayoutRect hpf            { 33,  934, 114, 260 };
    inline constexpr LayoutRect bandwidth      { 114, 963, 151, 185 };
    inline constexpr LayoutRect lpf            { 230, 934, 114, 260 };
    inline constexpr LayoutRect input          { 469, 934, 114, 260 };
    inline constexpr LayoutRect mix            { 550, 963, 151, 185 };
    inline constexpr LayoutRect output         { 666, 934, 114, 260 };
    inline constexpr LayoutRect preDelayDisplay { 380, 260, 130, 35 };

    // The three plate marks above the Plate Size selector.
    inline constexpr int numPlateMarks = 3;
    inline constexpr float plateMarkSize = 40.0f;
    inline constexpr MarkFactors plateMarks[numPlateMarks] = { { 0.077f, 0.022f }, { 0.42f, 0.18f }, { 0.75f, 0.022f } };

    // The factors are shares of the selector's width from its left edge and of its height above
    // its top edge. Mark 1 lands at x = 32 + 0.42 * 217 = 123.14 and y = 642 - 0.18 * 190 = 607.8.
    // i must lie in 0 to 2.
    inline constexpr LayoutRect plateMark (int i) noexcept
    {
        return { plateSize.x + plateMarks[i].a * plateSize.w, plateSize.y - plateMarks[i].b * plateSize.h,
                 plateMarkSize, plateMarkSize };
    }
}
