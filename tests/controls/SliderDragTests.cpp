#include "controls/WidgetTestSupport.h"
#include "controls/MSlider.h"
#include "controls/SliderLAF.h"

namespace
{
    // A main knob as the panels set it up: its own film-strip look (declared first), rotary drag
    // in both directions, a full-scale drag of (int)(1.3 x height) pixels, laid out and painted
    // once so the look attaches.
    struct Knob
    {
        Knob()
        {
            panel.setSize (820, 1218);
            slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            slider.setRange (0.0, 1.0);
            slider.setValue (0.0, juce::dontSendNotification);
            slider.setLookAndFeel (&look);
            panel.addAndMakeVisible (slider);
            slider.setBounds (100, 100, 151, 151);
            look.setGeometry (151.0f, 151.0f, 0, 0, 0, 0);
            slider.setMouseDragSensitivity ((int) (151 * 1.3));
            k562test::render (slider);
        }

        ~Knob() { slider.setLookAndFeel (nullptr); }

        // A press and a drag as JUCE delivers them: the slider first, then its look as a mouse
        // listener (which sets up the fine drag for the button pressed), then the drag.
        double drag (juce::Point<float> start, juce::Point<float> end, juce::ModifierKeys mods)
        {
            const auto down = k562test::mouseEvent (slider, start, mods, start);
            slider.mouseDown (down);
            look.mouseDown (down);
            slider.mouseDrag (k562test::mouseEvent (slider, end, mods, start, true));
            slider.mouseUp (k562test::mouseEvent (slider, end, mods, start, true));
            return slider.getValue();
        }

        double dragUp (float pixels, juce::ModifierKeys mods)
        {
            return drag ({ 75.0f, 120.0f }, { 75.0f, 120.0f - pixels }, mods);
        }

        LAFs::SliderLAF look { LAFs::SliderLAF::mainKnob, 0 };
        juce::Component panel;
        MSlider slider { "qv_k562_k571texture_sldr" };
    };

    const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
}

TEST (SliderDrag, HalfTheSensitivityReachesTheMiddle)
{
    Knob knob;
    ASSERT_EQ (knob.slider.getMouseDragSensitivity(), 196);

    // 98 of 196 pixels: half the range.
    EXPECT_NEAR (knob.dragUp (98.0f, leftButton), 0.5, 1.0e-9);

    // Sideways pixels count as much as upward ones: 49 right and 49 up.
    knob.slider.setValue (0.0, juce::dontSendNotification);
    EXPECT_NEAR (knob.drag ({ 20.0f, 75.0f }, { 69.0f, 26.0f }, leftButton), 0.5, 1.0e-9);
}

TEST (SliderDrag, FineDragMovesFarLessThanAPlainOne)
{
    struct FineCase
    {
        const char* name;
        int mods;
    };

    const FineCase cases[] = {
        { "Ctrl", juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier },
        { "right button", juce::ModifierKeys::rightButtonModifier },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Knob plain, fine;

        const double plainValue = plain.dragUp (40.0f, leftButton);
        const double fineValue = fine.dragUp (40.0f, juce::ModifierKeys (c.mods));

        EXPECT_NEAR (plainValue, 40.0 / 196.0, 1.0e-9);
        EXPECT_GT (fineValue, 0.0);
        EXPECT_LT (fineValue, plainValue / 20.0);
    }
}
