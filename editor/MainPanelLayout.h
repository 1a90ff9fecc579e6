/*
 * Gives the parts of the main panel their places as x, y, width and height in one fixed design
 * space. PluginGUI scales these rectangles to its current size, in resized() for its child
 * components and in paint() for the routing icons, so nothing here depends on the real window.
 * Rectangles may overlap: the order in which the children are added decides which one lies on top.
 */
#pragma once

#include "editor/LayoutRect.h"

// Design rectangles of the main panel, in its 2002 x 1218 space.
namespace MainPanelLayout
{
    inline constexpr float width = 2002.0f, height = 1218.0f;

    // The section panels: the left slot holds the delay panel while Module Order is off.
    inline constexpr LayoutRect leftSection      { 2,   0, 820, 1218 };
    // Same size as the left slot and starting where that one ends (2 + 820 = 822), so the delay
    // and reverb panels can trade places by swapping rectangles.
    inline constexpr LayoutRect rightSection     { 822, 0, 820, 1218 };

    inline constexpr LayoutRect bypass           { 5,    8,  60,  38 };
    inline constexpr LayoutRect polarity         { 70,   8,  58,  38 };
    inline constexpr LayoutRect oversampling     { 132,  8,  60,  38 };
    inline constexpr LayoutRect noiseSwitch      { 224,  8,  63,  38 };
    inline constexpr LayoutRect noise            { 290,  8, 116,  38 };
    inline constexpr LayoutRect bbdType          { 414,  8, 126,  38 };
    inline constexpr LayoutRect abSwitch         { 1250, 8,  96,  38 };
    inline constexpr LayoutRect abCopy           { 1350, 8,  64,  38 };
    inline constexpr LayoutRect moduleOrder      { 1454, 8, 126,  38 };
    inline constexpr LayoutRect processingType   { 1584, 8,  62,  38 };
    inline constexpr LayoutRect mixType          { 1667, 8, 126,  38 };
    inline constexpr LayoutRect mainOut          { 1801, 8, 116,  38 };

    // Centred and 60 % wide: 0.6 * 2002 = 1201.2, which leaves (2002 - 1201.2) / 2 = 400.4 on
    // either side. It covers part of the top row.
    inline constexpr LayoutRect presetManager    { 400.4f, 8, 1201.2f, 609 };
    inline constexpr LayoutRect animation        { 1634, 52, 368, 391 };
    inline constexpr LayoutRect reset            { 1655, 350, 90, 90 };

    inline constexpr int duckingPosItems = 4;
    // Five rows of 37 give 185 units. duckingPosItems is a number of its own, so a longer or
    // shorter list of positions has to be matched here by hand.
    inline constexpr LayoutRect duckingPos       { 1900, 455, 100, (duckingPosItems + 1) * 37 };
    inline constexpr LayoutRect duckingMode      { 1658, 450, 267,  51 };
    inline constexpr LayoutRect duckingRatio     { 1644, 500, 114, 260 };
    inline constexpr LayoutRect duckingThreshold { 1743, 529, 151, 185 };
    inline constexpr LayoutRect gainReduction    { 1694, 479, 251, 238 };
    inline constexpr LayoutRect duckingRel       { 1879, 500, 114, 260 };

    inline constexpr LayoutRect mix              { 1759, 767, 116, 160 };
    inline constexpr LayoutRect sat              { 1673, 955, 116, 160 };
    inline constexpr LayoutRect satDisplay       { 1642, 931, 177, 168 };
    inline constexpr LayoutRect out              { 1849, 955, 116, 160 };
    inline constexpr LayoutRect outDisplay       { 1818, 931, 177, 168 };

    inline constexpr LayoutRect meterMode        { 1691, 1122, 270, 65 };
    inline constexpr LayoutRect levelMeter       { 1670, 1155, 300, 35 };

    // Drawn by the editor under the star field.
    inline constexpr LayoutRect clipLamp         { 1842, 240, 87, 87 };

    // The routing icons under the two In sliders: the left section's and the right section's.
    inline constexpr LayoutRect leftRoutingIcon  { 575,  1127, 30, 26 };
    inline constexpr LayoutRect rightRoutingIcon { 1392, 1127, 30, 26 };
}
