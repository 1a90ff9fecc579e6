#include "controls/WidgetTestSupport.h"
#include "controls/IOMeter.h"

namespace
{
    // A meter whose four getters read plain numbers the test sets.
    struct MeterFixture
    {
        MeterFixture()
            : meter ([this] { return in1; }, [this] { return in2; }, [this] { return out1; }, [this] { return out2; })
        {
            meter.setSize (300, 35);
        }

        void poll (int times = 1)
        {
            for (int i = 0; i < times; ++i)
                meter.timerCallback (IOMeter::pollTimer);
        }

        float in1 = -100.0f, in2 = -100.0f, out1 = -100.0f, out2 = -100.0f;
        IOMeter meter;
    };

    const juce::Colour red { 0xFFFF0000 }, white { 0xFFFFFFFF };
}

TEST (IOMeter, PeakModeAddsThreeDecibelsAndClamps)
{
    struct TextCase
    {
        float first;
        const char* shown;
    };

    for (const auto& c : { TextCase { -20.0f, "-17.0" }, TextCase { -70.0f, "-60.0" }, TextCase { 15.0f, "12.0" },
                           TextCase { -63.0f, "-60.0" }, TextCase { 8.96f, "12.0" }, TextCase { -3.04f, "-0.0" } })
    {
        MeterFixture f;
        f.meter.setMode (IOMeter::peaks);
        f.in1 = c.first;
        f.out1 = c.first;
        f.poll();
        EXPECT_EQ (f.meter.getText (0), c.shown) << "first value " << c.first;
        EXPECT_EQ (f.meter.getText (1), c.shown) << "first value " << c.first;
    }
}

TEST (IOMeter, SecondValueModeShowsTheClampedSecondValues)
{
    MeterFixture f;
    EXPECT_EQ (f.meter.getMode(), IOMeter::secondValues);
    f.in1 = 5.0f;
    f.in2 = -12.34f;
    f.out2 = 20.0f;
    f.poll();

    EXPECT_EQ (f.meter.getText (0), "-12.3");
    EXPECT_EQ (f.meter.getText (1), "12.0");

    // The mode shows at the next read, and a mode other than 0 and 1 shows nothing.
    f.meter.setMode (IOMeter::peaks);
    EXPECT_EQ (f.meter.getText (0), "8.0");
    f.meter.setMode (2);
    EXPECT_EQ (f.meter.getText (0), "");
    EXPECT_EQ (f.meter.getText (1), "");
}

TEST (IOMeter, RedOnlyWhileTheSecondValueReachesZero)
{
    struct ColourCase
    {
        float first, second;
        juce::Colour colour;
    };

    // In peak mode too the colour follows the second value: a peak above 0 dB with the second
    // value below it is white.
    for (int mode : { IOMeter::secondValues, IOMeter::peaks })
        for (const auto& c : { ColourCase { -10.0f, -0.01f, white }, ColourCase { -10.0f, 0.0f, red },
                               ColourCase { -10.0f, 4.0f, red }, ColourCase { 6.0f, -1.0f, white },
                               ColourCase { -90.0f, 30.0f, red } })
        {
            MeterFixture f;
            f.meter.setMode (mode);
            f.in1 = c.first;
            f.in2 = c.second;
            f.out2 = -c.second - 1.0f;
            f.poll();
            EXPECT_EQ (f.meter.getColour (0), c.colour) << "mode " << mode << ", second " << c.second;
            EXPECT_EQ (f.meter.getColour (1) == red, -c.second - 1.0f >= 0.0f) << "right side, mode " << mode;
        }
}

TEST (IOMeter, NewMaximumHoldsForOneSecondThenFallsAlongTheRamp)
{
    MeterFixture f;
    f.meter.setMode (IOMeter::peaks);

    f.in1 = -3.0f;   // peak 0 dB
    f.poll();
    EXPECT_FLOAT_EQ (f.meter.getPeak (0), 0.0f);
    EXPECT_TRUE (f.meter.isHolding (0));
    EXPECT_TRUE (f.meter.isTimerRunning (IOMeter::holdTimerSide1));
    EXPECT_EQ (f.meter.getTimerInterval (IOMeter::holdTimerSide1), 1000);
    EXPECT_FALSE (f.meter.isTimerRunning (IOMeter::holdTimerSide2) && ! f.meter.isHolding (1));

    // Lower levels while holding leave the peak where it is.
    f.in1 = -33.0f;   // level -30
    f.poll (5);
    EXPECT_FLOAT_EQ (f.meter.getPeak (0), 0.0f);

    // After the hold the peak follows the level down, 20 of 220 ramp steps per poll, and lands
    // on it at the eleventh poll.
    f.meter.timerCallback (IOMeter::holdTimerSide1);
    EXPECT_FALSE (f.meter.isTimerRunning (IOMeter::holdTimerSide1));
    EXPECT_FALSE (f.meter.isHolding (0));

    for (int k = 1; k <= 10; ++k)
    {
        f.poll();
        EXPECT_NEAR (f.meter.getPeak (0), 0.0f - 30.0f * (float) (20 * k) / 220.0f, 1.0e-4f) << "poll " << k;
    }
    f.poll();
    EXPECT_FLOAT_EQ (f.meter.getPeak (0), -30.0f);
    EXPECT_EQ (f.meter.getText (0), "-30.0");

    // A new maximum jumps at once and holds again.
    f.in1 = -13.0f;
    f.poll();
    EXPECT_FLOAT_EQ (f.meter.getPeak (0), -10.0f);
    EXPECT_TRUE (f.meter.isHolding (0));
}

TEST (IOMeter, FallingPeakCoversAboutNinePercentPerPollWhileTheLevelMoves)
{
    // Each changed level starts a new 220-step ramp from where the peak stands, so every poll
    // covers 20/220 of the remaining distance.
    MeterFixture f;
    f.meter.setMode (IOMeter::peaks);
    f.out1 = 9.0f;    // right side: peak 12
    f.poll();
    f.meter.timerCallback (IOMeter::holdTimerSide2);

    float expected = 12.0f;
    for (int k = 0; k < 6; ++k)
    {
        const float level = -40.0f + (float) k;   // moving level: first value -43, -42, ...
        f.out1 = level - 3.0f;
        f.poll();
        expected += (level - expected) * 20.0f / 220.0f;
        EXPECT_NEAR (f.meter.getPeak (1), expected, 1.0e-3f) << "poll " << k;
    }

    // The left side never had a maximum above the floor and stays at -60.
    EXPECT_FLOAT_EQ (f.meter.getPeak (0), -60.0f);
}

TEST (IOMeter, PaintsEachSideInItsOwnTwoFifthsAndColour)
{
    MeterFixture f;
    f.in2 = 1.5f;     // left red
    f.out2 = -6.0f;   // right white
    f.poll();

    auto image = juce::Image (juce::Image::ARGB, 300, 35, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xFF202020));
        f.meter.paintEntireComponent (g, true);
    }
    k562test::saveSnapshot (image, "meter");

    auto count = [&image] (int x0, int x1, auto&& predicate)
    {
        int n = 0;
        for (int y = 0; y < 35; ++y)
            for (int x = x0; x < x1; ++x)
                n += predicate (image.getPixelAt (x, y)) ? 1 : 0;
        return n;
    };
    auto reddish = [] (juce::Colour c) { return c.getRed() > 150 && c.getGreen() < 90; };
    auto whitish = [] (juce::Colour c) { return c.getRed() > 150 && c.getGreen() > 150 && c.getBlue() > 150; };
    auto ink = [] (juce::Colour c) { return c.getRed() > 60 || c.getGreen() > 60; };

    EXPECT_GT (count (0, 120, reddish), 30);
    EXPECT_EQ (count (0, 120, whitish), 0);
    EXPECT_GT (count (180, 300, whitish), 30);
    EXPECT_EQ (count (180, 300, reddish), 0);
    EXPECT_EQ (count (121, 179, ink), 0);

    // At 0.75 opacity the brightest text pixel stays below full white.
    int brightest = 0;
    for (int y = 0; y < 35; ++y)
        for (int x = 180; x < 300; ++x)
            brightest = juce::jmax (brightest, (int) image.getPixelAt (x, y).getRed());
    EXPECT_LT (brightest, 215);

    // Another mode than 0 and 1 draws nothing.
    f.meter.setMode (5);
    auto blank = juce::Image (juce::Image::ARGB, 300, 35, true);
    {
        juce::Graphics g (blank);
        f.meter.paintEntireComponent (g, true);
    }
    int drawn = 0;
    for (int y = 0; y < 35; ++y)
        for (int x = 0; x < 300; ++x)
            drawn += blank.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    EXPECT_EQ (drawn, 0);
}
