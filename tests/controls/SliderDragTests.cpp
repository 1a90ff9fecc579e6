#include "controls/WidgetTestSupport.h"
#include "controls/MSlider.h"

namespace
{
    // A main knob as the panels set it up: rotary drag in both directions, a full-scale drag of
    // (int)(1.3 x height) pixels, and the fine-drag parameters its look sets on a press.
    struct Knob
    {
        explicit Knob (juce::ModifierKeys::Flags swapModifier)
        {
            slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            slider.setRange (0.0, 1.0);
            slider.setValue (0.0, juce::dontSendNotification);
            slider.setSize (151, 151);
            slider.setMouseDragSensitivity ((int) (151 * 1.3));
            slider.setVelocityModeParameters (0.01, 0, 0.1, true, swapModifier);
        }

        double dragUp (float pixels, juce::ModifierKeys mods)
        {
            const juce::Point<float> start { 75.0f, 120.0f };
            const juce::Point<float> end { 75.0f, 120.0f - pixels };
            slider.mouseDown (k562test::mouseEvent (slider, start, mods, start));
            slider.mouseDrag (k562test::mouseEvent (slider, end, mods, start, true));
            slider.mouseUp (k562test::mouseEvent (slider, end, mods, start, true));
            return slider.getValue();
        }

        MSlider slider { "qv_k562_k571texture_sldr" };
    };
}

TEST (SliderDrag, HalfTheSensitivityReachesTheMiddle)
{
    Knob knob (juce::ModifierKeys::ctrlModifier);
    ASSERT_EQ (knob.slider.getMouseDragSensitivity(), 196);

    // 98 of 196 pixels: half the range. Sideways pixels count as much as upward ones.
    EXPECT_NEAR (knob.dragUp (98.0f, juce::ModifierKeys::leftButtonModifier), 0.5, 1.0e-9);

    knob.slider.setValue (0.0, juce::dontSendNotification);
    const juce::Point<float> start { 20.0f, 75.0f }, end { 69.0f, 26.0f };   // 49 right, 49 up
    knob.slider.mouseDown (k562test::mouseEvent (knob.slider, start, juce::ModifierKeys::leftButtonModifier, start));
    knob.slider.mouseDrag (k562test::mouseEvent (knob.slider, end, juce::ModifierKeys::leftButtonModifier, start, true));
    EXPECT_NEAR (knob.slider.getValue(), 0.5, 1.0e-9);
}

TEST (SliderDrag, FineDragMovesFarLessThanAPlainOne)
{
    struct FineCase
    {
        const char* name;
        juce::ModifierKeys::Flags swapModifier;
        int mods;
    };

    const FineCase cases[] = {
        { "Ctrl", juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier },
        { "right button", juce::ModifierKeys::rightButtonModifier, juce::ModifierKeys::rightButtonModifier },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Knob plain (c.swapModifier), fine (c.swapModifier);

        const double plainValue = plain.dragUp (40.0f, juce::ModifierKeys::leftButtonModifier);
        const double fineValue = fine.dragUp (40.0f, juce::ModifierKeys (c.mods));

        EXPECT_NEAR (plainValue, 40.0 / 196.0, 1.0e-9);
        EXPECT_GT (fineValue, 0.0);
        EXPECT_LT (fineValue, plainValue / 20.0);
    }
}
