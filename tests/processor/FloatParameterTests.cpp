// Which float parameters count as stepped for the host: a linear range that the interval cuts
// into equal steps, at most FloatParameter::maxSteppedValues values.
#include <gtest/gtest.h>
#include "processor/FloatParameter.h"

TEST (FloatParameter, SteppedOnlyForAFewEqualStepsOfALinearRange)
{
    // A values of 0 means the range does not count as stepped; any other number is the exact count
    // the parameter must report.
    struct Case { const char* name; float start, end, interval, skew; int values; };
    // The count is (end - start) / interval + 1: -3 to 3 by 0.5 is 12 steps, so 13 values. An
    // interval of 0.3 cuts 0 to 1 into 3.33 steps, which is uneven and gives 0. The two rows at
    // the limit differ by one step, 32 values against 33.
    const Case cases[] = {
        { "switch",                      0.0f, 1.0f,   1.0f,   1.0f,  2 },
        { "selector",                    0.0f, 6.0f,   1.0f,   1.0f,  7 },
        { "tenths of one",               0.0f, 1.0f,   0.1f,   1.0f,  11 },
        { "offset range",               -3.0f, 3.0f,   0.5f,   1.0f,  13 },
        { "most values that count",      0.0f, 31.0f,  1.0f,   1.0f,  FloatParameter::maxSteppedValues },
        { "one value too many",          0.0f, 32.0f,  1.0f,   1.0f,  0 },
        { "percent in whole steps",      0.0f, 100.0f, 1.0f,   1.0f,  0 },
        { "uneven last step",            0.0f, 1.0f,   0.3f,   1.0f,  0 },
        { "skewed",                      0.0f, 2.0f,   1.0f,   0.5f,  0 },
        { "continuous",                  0.0f, 1.0f,   0.0f,   1.0f,  0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const FloatParameter p (juce::ParameterID { "p", 1 }, "P", juce::NormalisableRange<float> { c.start, c.end, c.interval, c.skew }, c.start);
        EXPECT_EQ (p.steppedValueCount(), c.values);
        EXPECT_EQ (p.isDiscrete(), c.values > 0);
        // A range that is not stepped must report JUCE's default step count, not 0.
        EXPECT_EQ (p.getNumSteps(), c.values > 0 ? c.values : juce::AudioProcessor::getDefaultNumParameterSteps());
    }
}
