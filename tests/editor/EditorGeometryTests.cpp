// The editor window's size rule, its limits and ratio, and the rectangles it lays out.
#include <gtest/gtest.h>
#include <cmath>
#include "editor/EditorGeometry.h"

using namespace EditorGeometry;

TEST (EditorSizeRule, StoredSizesAndWhatTheyOpenAt)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { double w, h; int expectedW, expectedH; const char* why; };
    const Case cases[] = {
        { 0, 0,             1001, 609,  "nothing stored" },
        { 1700, 1000,       1001, 609,  "ratio 1.7" },
        { 1602, 975,        1602, 975,  "ratio 1.643 truncates to 1.6" },
        { 1001, 609,        1001, 609,  "the base size" },
        { 1602.9, 975.7,    1602, 975,  "fractions are cut" },
        { 1700, 1050,       1700, 1050, "ratio 1.619 also truncates to 1.6" },
        { 1600, 1000,       1600, 1000, "exactly 1.6" },
        { 1690, 1000,       1690, 1000, "1.69 still truncates to 1.6" },
        { 1599, 1000,       1001, 609,  "1.599 truncates to 1.5" },
        { -1602, -975,      1001, 609,  "negative" },
        { 1602, 0,          1001, 609,  "zero height" },
        { 16384, 9968,      16384, 9968, "the largest side taken" },
        { 16385, 9969,      1001, 609,  "beyond the largest side" },
        { 1.0e30, 6.09e29,  1001, 609,  "a huge value is no size" },
        { nan, 975,         1001, 609,  "not a number" },
        { 0.8, 0.5,         1001, 609,  "below one pixel" },
    };

    // A refused pair falls back to the base size as a whole, never one side alone. Several rows
    // have a fitting ratio and are refused for another reason: -1602 / -975 is a positive 1.643,
    // 16385 x 9969 is one pixel too large, and 0.8 x 0.5 gives 1.6 but cuts to zero pixels.
    for (const auto& c : cases)
    {
        const auto size = restoredSize (c.w, c.h);
        EXPECT_EQ (size.x, c.expectedW) << c.why;
        EXPECT_EQ (size.y, c.expectedH) << c.why;
    }
}

TEST (EditorSizeRule, RatioIsTheBaseRatioInSinglePrecision)
{
    // 1001 / 609 rounded to a float and widened again differs from the double quotient near the
    // eighth digit, so computing the ratio in double precision would fail this exact check.
    EXPECT_EQ (aspectRatio(), 1.6436781883239746);
    EXPECT_FLOAT_EQ (truncatedRatio (1001.0f, 609.0f), 1.6f);
}

TEST (EditorSizeRule, LimitsFromTheDisplaysUserArea)
{
    struct Case { int areaW, areaH, maxW, maxH; };
    const Case cases[] = {
        { 1920, 1040, 1728, 936 },
        { 2560, 1400, 2304, 1260 },
        { 3840, 2100, 3456, 1890 },
        { 1024, 700,  1001, 630 },     // width raised to the minimum
        { 800, 600,   1001, 609 },     // both raised
    };

    for (const auto& c : cases)
    {
        // The maximum is 90 % of the user area, cut to whole pixels: 1920 gives 1728 and 1040
        // gives 936. On the 1024 pixel screen 921.6 would fall below the minimum, so the width
        // becomes 1001 while the height stays at 630.
        const auto limits = resizeLimits ({ 0, 0, c.areaW, c.areaH });
        EXPECT_EQ (limits.minimum, juce::Point<int> (1001, 609));
        EXPECT_EQ (limits.maximum, juce::Point<int> (c.maxW, c.maxH)) << c.areaW << " x " << c.areaH;
    }
}

TEST (EditorSizeRule, StoredSizesBeyondTheScreenShrinkWithTheirRatio)
{
    const auto small = resizeLimits ({ 0, 0, 1920, 1040 });    // at most 1728 x 936
    const auto large = resizeLimits ({ 0, 0, 2560, 1400 });

    // Sizes already inside the limits come back unchanged; nothing is enlarged to fill the screen.
    EXPECT_EQ (fitWithinLimits ({ 1602, 975 }, large), juce::Point<int> (1602, 975));
    EXPECT_EQ (fitWithinLimits ({ 1001, 609 }, small), juce::Point<int> (1001, 609));
    // The height decides: 936 / 975 of each side.
    EXPECT_EQ (fitWithinLimits ({ 1602, 975 }, small), juce::Point<int> ((int) (1602.0 * 936 / 975), 936));
    // The width decides: 1728 / 2400.
    EXPECT_EQ (fitWithinLimits ({ 2400, 1250 }, small), juce::Point<int> (1728, (int) (1250.0 * 1728 / 2400)));
    // Never below the minimum, even on a screen smaller than it.
    EXPECT_EQ (fitWithinLimits ({ 1602, 975 }, resizeLimits ({ 0, 0, 800, 600 })), juce::Point<int> (1001, 609));
}

TEST (EditorSizeRule, HostResizesKeepTheRatioWithinTheLimits)
{
    const auto limits = resizeLimits ({ 0, 0, 1920, 1040 });

    // The requests cover a size that is slightly too large, one far too large, one too tall, one
    // too wide, one below the minimum and one that already fits.
    for (auto size : { juce::Point<int> (1602, 975), juce::Point<int> (2400, 1460), juce::Point<int> (1728, 1200),
                       juce::Point<int> (3000, 700), juce::Point<int> (500, 300), juce::Point<int> (1200, 730) })
    {
        const auto fitted = constrainedSize (size, limits);
        EXPECT_GE (fitted.x, limits.minimum.x);
        EXPECT_GE (fitted.y, limits.minimum.y);
        EXPECT_LE (fitted.x, limits.maximum.x);
        EXPECT_LE (fitted.y, limits.maximum.y);
        // Within the rounding of one pixel of height.
        EXPECT_NEAR ((double) fitted.x / fitted.y, aspectRatio(), 1.0 / fitted.y) << size.x << " x " << size.y;
    }
}

TEST (EditorLayout, RectanglesAtTwoSizes)
{
    struct Case { int w, h; juce::Rectangle<int> about, menu; };
    const Case cases[] = {
        { 1001, 609, { 250, 130, 500, 350 }, { 969, 4, 31, 19 } },
        // 1602 x 250/1001 = 400.1, 975 x 130/609 = 208.1, 800.2, 560.3; 1550.8, 6.4, 49.6, 30.4
        { 1602, 975, { 400, 208, 800, 560 }, { 1550, 6, 49, 30 } },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (aboutBounds (c.w, c.h), c.about) << c.w;
        EXPECT_EQ (menuButtonBounds (c.w, c.h), c.menu) << c.w;

        // The lamp area keeps its fractions, unlike the two integer rectangles above, so it is
        // compared with a tolerance. Its x and width scale with the window's width and its y and
        // height with the window's height: at 1602 x 975 it measures about 69.62 x 69.64 and is no
        // longer exactly square.
        const auto lamp = clipLampArea (c.w, c.h);
        EXPECT_NEAR (lamp.getX(),      c.w * 921.0 / 1001.0, 1.0e-3);
        EXPECT_NEAR (lamp.getY(),      c.h * 120.0 / 609.0,  1.0e-3);
        EXPECT_NEAR (lamp.getWidth(),  c.w * 43.5 / 1001.0,  1.0e-3);
        EXPECT_NEAR (lamp.getHeight(), c.h * 43.5 / 609.0,   1.0e-3);
    }

    EXPECT_EQ (clipLampArea (1001, 609), juce::Rectangle<float> (921.0f, 120.0f, 43.5f, 43.5f));
}

TEST (EditorLayout, BackgroundTargetAndAnUndecodedImage)
{
    EXPECT_EQ (backgroundTarget (1001, 2002, 1218), juce::Rectangle<int> (0, 0, 1001, 609));
    // The height follows the image's proportions, not the window's: 1218 * 1602 / 2002 = 974.6 is
    // cut to 974, one less than the 975 of the matching window.
    EXPECT_EQ (backgroundTarget (1602, 2002, 1218), juce::Rectangle<int> (0, 0, 1602, 1218 * 1602 / 2002));
    EXPECT_TRUE (backgroundTarget (1001, 0, 0).isEmpty());
    // The width is the divisor, so a zero width has to give an empty rectangle even when the
    // height is valid.
    EXPECT_TRUE (backgroundTarget (1001, 0, 1218).isEmpty());
}

TEST (EditorLayout, ClipLampOpacity)
{
    struct Case { double g; double expected; };
    const Case cases[] = {
        { -3.0, 0.0 }, { 0.0, 0.0 },
        { 0.05, std::pow (0.01, 0.1) },     // about 0.63: the lamp lights up early
        { 1.0,  std::pow (0.2, 0.1) },
        { 2.5,  std::pow (0.5, 0.1) },
        { 5.0,  1.0 }, { 40.0, 1.0 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (clipLampOpacity (c.g), c.expected, 1.0e-6) << c.g;

    // NaN fails every comparison, so clamping by comparisons alone could pass it on as an opacity;
    // it has to come out as 0.
    EXPECT_EQ (clipLampOpacity (std::numeric_limits<double>::quiet_NaN()), 0.0f);
}
