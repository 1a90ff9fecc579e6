/*
 * Tests the delay panel. A test opens a panel through the PanelTest fixture, changes parameters,
 * host tempo or bus layout on the processor, runs the panel's timer callbacks by hand and compares
 * controls and parameters with the expected result. What is set before open() shows what the panel
 * picks up while it is built; what is set later shows how it follows changes. The mask tick covers
 * power and bus layout, the tempo tick the tempo lock and the Shift display. Changes made to
 * controls can reach the parameters late, so deliverAsyncUpdates() comes before such a value is
 * read.
 */
#include "editor/PanelTestSupport.h"

#include "editor/K571GUI.h"

namespace k562test
{
    using DelayPanelTest = PanelTest<K571GUI>;

    //==============================================================================
    TEST_F (DelayPanelTest, EveryControlSitsAtItsDesignRectangleAtBothSizes)
    {
        for (auto size : { smallPanel, largePanel })
        {
            auto& p = open (size);
            // The numbers are x, y, width and height in design units of 820 x 1218, which are
            // halved at 410 x 609. The division box is 8 * 37 = 296 units high, so 148 pixels
            // there. The rows hold pointers into the panel just opened, so the table has to be
            // built inside the loop.
            const std::vector<LayoutRow> table {
                { "power", &p.powerButton, designRect (177, 61, 64, 64, size) },
                { "lamp", &p.lamp, designRect (22, 120, 90, 90, size) },
                { "clock rate", &p.clockRateKnob, designRect (69, 205, 151, 185, size) },
                { "clock unit", &p.clockUnitButton, designRect (219, 282, 75, 77, size) },
                { "lock", &p.lockButton, designRect (225, 183, 90, 90, size) },
                { "division", &p.timeDivisionBox, designRect (333, 210, 110, 8 * 37, size) },
                { "L offset", &p.offsetLKnob, designRect (410, 115, 80, 85, size) },
                { "R offset", &p.offsetRKnob, designRect (480, 115, 80, 85, size) },
                { "rhythm", &p.rhythmSelector, designRect (419, 183, 142, 90, size) },
                { "texture", &p.textureKnob, designRect (606, 205, 151, 185, size) },
                { "tap", &p.tapPad, designRect (91, 442, 109, 90, size) },
                { "regen", &p.regenKnob, designRect (316, 384, 204, 250, size) },
                { "ping-pong", &p.pingPongSelector, designRect (592, 442, 180, 90, size) },
                { "mod rate", &p.modRateKnob, designRect (70, 623, 151, 185, size) },
                { "mod depth", &p.modDepthKnob, designRect (606, 623, 151, 185, size) },
                { "sat", &p.satKnob, designRect (341, 758, 151, 185, size) },
                { "sat ring", &p.satRing, designRect (291, 708, 251, 238, size) },
                { "hpf", &p.hpfSlider, designRect (39, 934, 113, 260, size) },
                { "bw", &p.bwKnob, designRect (119, 963, 151, 185, size) },
                { "lpf", &p.lpfSlider, designRect (236, 934, 113, 260, size) },
                { "input", &p.inputSlider, designRect (475, 934, 113, 260, size) },
                { "phase", &p.phaseButton, designRect (372, 995, 90, 90, size) },
                { "mix", &p.mixKnob, designRect (555, 963, 151, 185, size) },
                { "output", &p.outputSlider, designRect (672, 934, 113, 260, size) },
                { "rate display", &p.rateDisplay, designRect (380, 260, 130, 35, size) },
            };

            expectLayout (table, size);
            EXPECT_EQ (p.powerMask.getBounds(), expectedMask (size));
        }
    }

    // Literal pixels check the scaling itself, which the table test cannot do because its expected
    // values come from designRect(). Fractions are cut off, not rounded: at half scale the power
    // button's x of 177 becomes 88.5 and then 88, and its y of 61 becomes 30.
    TEST_F (DelayPanelTest, LayoutPixelsAtTheTwoSizes)
    {
        EXPECT_EQ (open (smallPanel).powerButton.getBounds(), juce::Rectangle<int> (88, 30, 32, 32));
        // This reads the small panel opened by the line before, so it has to stay ahead of the
        // call that opens the large one.
        EXPECT_EQ (panel->regenKnob.getBounds(), juce::Rectangle<int> (158, 192, 102, 125));
        EXPECT_EQ (open (largePanel).powerButton.getBounds(), juce::Rectangle<int> (141, 48, 51, 51));
    }

    TEST_F (DelayPanelTest, RegenMarksSurroundTheKnob)
    {
        // Offsets of the marks' top left corners from the knob's, as fractions of its width and
        // height. Values below 0 or above 1 start outside the knob's rectangle. The marks run
        // clockwise from the lower left (mark 0) over the top (mark 5) to the lower right (mark
        // 10).
        constexpr float places[11][2] { { 0.075f, 0.84f }, { -0.17f, 0.62f }, { -0.28f, 0.35f }, { -0.19f, 0.07f },
                                        { 0.05f, -0.15f }, { 0.4f, -0.2f }, { 0.77f, -0.15f }, { 1.02f, 0.06f },
                                        { 1.12f, 0.34f }, { 1.02f, 0.62f }, { 0.78f, 0.85f } };
        for (auto size : { smallPanel, largePanel })
        {
            auto& p = open (size);
            const auto knob = p.regenKnob.getBounds().toFloat();
            ASSERT_EQ (p.regenMarks.size(), 11);

            for (int i = 0; i < 11; ++i)
            {
                // Mark 5 is wider than the others, 39 design units against 35. At a panel width of
                // 410 that gives 19.5 and 17.5, cut to 19 and 17.
                const int width = (int) ((float) size.width * (i == 5 ? 39.0f : 35.0f) / 820.0f);
                const int height = (int) ((float) size.height * 35.0f / 1218.0f);
                // The cut to whole pixels comes after the offset is added. At 410 x 609 the knob
                // is (158, 192, 102, 125), so mark 7 gets x = 158 + 1.02 * 102 = 262.04 and y =
                // 192 + 0.06 * 125 = 199.5, hence (262, 199).
                const juce::Rectangle<int> expected ((int) (knob.getX() + places[i][0] * knob.getWidth()),
                                                     (int) (knob.getY() + places[i][1] * knob.getHeight()), width, height);
                EXPECT_EQ (p.regenMarks[i]->getBounds(), expected) << "mark " << i;
                // The index is turned into text as a float, which JUCE may spell differently from
                // an int, so code that looks a mark up by name needs the same conversion.
                EXPECT_EQ (p.regenMarks[i]->getName(), "k571regen" + juce::String ((float) i) + "btn");
            }
        }
    }

    TEST_F (DelayPanelTest, ControlsTakeClicksOnlyWhereTheirPictureIs)
    {
        auto& p = open (largePanel);
        // A row gives a point as fractions of the control's width and height, and whether the
        // control should take a click there. Neighbouring rectangles overlap: the HPF slider
        // reaches x 152 in design units while the BW knob starts at 119. A control that claimed
        // its whole rectangle could take clicks meant for its neighbour.
        expectHits ({
            { "power centre", &p.powerButton, 0.5f, 0.5f, true },
            { "power corner", &p.powerButton, 0.1f, 0.1f, false },
            { "phase corner", &p.phaseButton, 0.9f, 0.9f, false },
            { "tap centre", &p.tapPad, 0.5f, 0.5f, true },
            { "tap edge", &p.tapPad, 0.05f, 0.5f, false },
            { "clock knob centre", &p.clockRateKnob, 0.5f, 0.4f, true },
            { "clock knob corner", &p.clockRateKnob, 0.02f, 0.02f, false },
            { "clock value band", &p.clockRateKnob, 0.5f, 0.9f, true },
            { "offset label band", &p.offsetLKnob, 0.5f, 0.1f, true },
            { "offset lower corner", &p.offsetLKnob, 0.05f, 0.9f, false },
            { "rhythm middle", &p.rhythmSelector, 0.5f, 0.5f, true },
            { "rhythm edge", &p.rhythmSelector, 0.05f, 0.5f, false },
            { "hpf arc (bulging left)", &p.hpfSlider, 0.33f, 0.4f, true },
            { "hpf right of its arc", &p.hpfSlider, 0.9f, 0.4f, false },
            { "lpf arc (bulging right)", &p.lpfSlider, 0.67f, 0.4f, true },
            { "lpf left of its arc", &p.lpfSlider, 0.1f, 0.4f, false },
        });
    }

    TEST_F (DelayPanelTest, MonoBusMovesLOffsetAndEmptiesROffsetWithinOneTick)
    {
        auto& p = open();
        // The bus changes while the panel is open, so the new layout has to come from the tick
        // that follows. Calling timerCallback() directly spares the test from waiting for a real
        // timer.
        setBusLayout (*processor, juce::AudioChannelSet::mono());
        p.timerCallback (K571GUI::maskTimer);

        // This is R Offset's stereo rectangle, (240, 57, 40, 42) in pixels, which L Offset takes
        // over on a mono bus.
        const auto monoPlace = designRect (480, 115, 80, 85, smallPanel);
        EXPECT_EQ (p.offsetLKnob.getBounds(), monoPlace);
        EXPECT_TRUE (p.offsetRKnob.getBounds().isEmpty());

        // R Offset no longer lies over L Offset: a click on L Offset's screw reaches it.
        const auto screw = monoPlace.getPosition() + juce::Point<int> (monoPlace.getWidth() / 2, (int) (monoPlace.getHeight() * 0.6f));
        // The point lies half way across and 60 percent down: x = 240 + 20 = 260, and y = 57 + 25
        // = 82, where 42 * 0.6 = 25.2 is cut to 25.
        EXPECT_TRUE (reaches (p, screw, p.offsetLKnob));

        setBusLayout (*processor, juce::AudioChannelSet::stereo());
        p.timerCallback (K571GUI::maskTimer);
        EXPECT_EQ (p.offsetLKnob.getBounds(), designRect (410, 115, 80, 85, smallPanel));
        EXPECT_EQ (p.offsetRKnob.getBounds(), designRect (480, 115, 80, 85, smallPanel));
    }

    TEST_F (DelayPanelTest, MonoOverlayIsPaintedOnlyOnAOneChannelBus)
    {
        auto& p = open();
        // paint() called on its own leaves out the child components, and the image starts out
        // transparent, so an inked pixel can only come from the panel's own drawing.
        auto paintedInk = [&p]
        {
            juce::Image image (juce::Image::ARGB, p.getWidth(), p.getHeight(), true);
            juce::Graphics g (image);
            p.paint (g);
            return inkedPixels (image, image.getBounds());
        };

        EXPECT_EQ (paintedInk(), 0);
        setBusLayout (*processor, juce::AudioChannelSet::mono());
        const int ink = paintedInk();
        EXPECT_GT (ink, 0);

        // Only inside the overlay's rectangle (403, 151, 95, 28).
        juce::Image image (juce::Image::ARGB, p.getWidth(), p.getHeight(), true);
        {
            juce::Graphics g (image);
            p.paint (g);
        }
        // Halving the design numbers gives x from 201.5 to 249 and y from 75.5 to 89.5. The
        // container rounds outwards to (201, 75, 48, 15), so partly covered edge pixels count as
        // inside. Equal ink counts for this area and the whole image then mean that nothing was
        // drawn elsewhere.
        const auto area = juce::Rectangle<float> (410.0f * 403 / 820, 609.0f * 151 / 1218, 410.0f * 95 / 820, 609.0f * 28 / 1218)
                              .getSmallestIntegerContainer();
        EXPECT_EQ (inkedPixels (image, area), ink);
    }

    //==============================================================================
    TEST_F (DelayPanelTest, EveryAttachedParameterMovesItsControlAndBack)
    {
        auto& p = open();
        // The two numbers in a row differ, so the two directions can be told apart. A new row
        // needs values inside the parameter's range and on its steps, since clamping or snapping
        // would change them.
        expectSliderBindings (*processor, {
            { PluginIds::clockRate, &p.clockRateKnob, 250.0f, 90.0f },
            { PluginIds::offsetL, &p.offsetLKnob, 7.5f, 3.0f },
            { PluginIds::offsetR, &p.offsetRKnob, 12.0f, 1.5f },
            { PluginIds::bbdRythm, &p.rhythmSelector, 2.0f, 1.0f },
            { PluginIds::texture, &p.textureKnob, 0.5f, 0.25f },
            { PluginIds::regen, &p.regenKnob, 6.5f, 2.0f },
            { PluginIds::pingPongType, &p.pingPongSelector, 2.0f, 1.0f },
            { PluginIds::modRate, &p.modRateKnob, 3.0f, 1.0f },
            { PluginIds::modDepth, &p.modDepthKnob, 0.6f, 0.3f },
            { PluginIds::bbdSat, &p.satKnob, 4.0f, 2.0f },
            { PluginIds::bbdHpf, &p.hpfSlider, 300.0f, 100.0f },
            { PluginIds::bbdBw, &p.bwKnob, 0.5f, 0.2f },
            { PluginIds::bbdLpf, &p.lpfSlider, 4000.0f, 12000.0f },
            { PluginIds::bbdInput, &p.inputSlider, -6.0f, 3.0f },
            { PluginIds::bbdMix, &p.mixKnob, 0.8f, 0.4f },
            { PluginIds::bbdOutput, &p.outputSlider, -3.0f, 2.0f },
        });

        // The clock unit button is not in this list because it writes to the processor's stored
        // state, not to a parameter; RateDisplayReadsBpmOrMs covers it.
        expectButtonBindings (*processor, {
            { PluginIds::bbdPower, &p.powerButton }, { PluginIds::bbdLockToDaw, &p.lockButton }, { PluginIds::bbdPhase, &p.phaseButton } });

        setValue (*processor, PluginIds::bbdTimeSign, 5.0f);
        EXPECT_EQ (p.timeDivisionBox.getSelectedItemIndex(), 5);
        p.timeDivisionBox.setSelectedItemIndex (1);
        // A ComboBox sends its change message asynchronously by default, so without this call the
        // parameter could still read 5.
        deliverAsyncUpdates();
        EXPECT_EQ (valueOf (*processor, PluginIds::bbdTimeSign), 1.0f);
    }

    TEST_F (DelayPanelTest, OnlyTheSwitchableControlsCarryTheirParameterId)
    {
        auto& p = open();
        // The comparison works both ways: it fails if one of these ids is missing, and also if a
        // further control, such as Regen, is given its parameter id as a name.
        EXPECT_EQ (parameterNamedChildren (p, *processor), sorted ({ PluginIds::offsetL, PluginIds::offsetR, PluginIds::texture, PluginIds::modDepth,
                                     PluginIds::bbdSat, PluginIds::bbdHpf, PluginIds::bbdBw, PluginIds::bbdLpf }));
    }

    TEST_F (DelayPanelTest, DragSensitivityFollowsTheLookKind)
    {
        for (auto size : { smallPanel, largePanel })
        {
            auto& p = open (size);
            auto height = [] (const juce::Component& c) { return (float) c.getHeight(); };
            // JUCE takes this number as the pixels of mouse travel for the full range, so a larger
            // factor gives finer control. At the small size the clock knob is 92 pixels high,
            // which makes 1.3 * 92 = 119.6, cut to 119; L Offset is 42 high and gets 84. A
            // sensitivity worked out before the control has its bounds would fail here.
            const std::vector<std::pair<juce::Slider*, int>> table {
                { &p.clockRateKnob, (int) (1.3f * height (p.clockRateKnob)) },        // kind 6
                { &p.regenKnob, (int) (1.3f * height (p.regenKnob)) },                // kind 16
                { &p.hpfSlider, (int) (0.8f * height (p.hpfSlider)) },                // kind 7
                { &p.outputSlider, (int) (0.8f * height (p.outputSlider)) },          // kind 8
                { &p.offsetLKnob, (int) (2.0f * height (p.offsetLKnob)) },            // kind 5
                { &p.rhythmSelector, juce::Slider().getMouseDragSensitivity() },      // kind 13 keeps JUCE's
            };
            for (const auto& [slider, expected] : table)
                EXPECT_EQ (slider->getMouseDragSensitivity(), expected) << slider->getName() << " " << size.width;
        }
    }

    //==============================================================================
    TEST_F (DelayPanelTest, LockToHostTempoHoldsTheClockKnobAtTheTempo)
    {
        auto& p = open();

        // No tempo from the host yet (11): the knob clamps to 20 and stays disabled.
        setValue (*processor, PluginIds::bbdLockToDaw, 1.0f);
        deliverAsyncUpdates();
        EXPECT_FALSE (p.clockRateKnob.isEnabled());
        EXPECT_EQ (p.clockRateKnob.getValue(), 20.0);
        EXPECT_FLOAT_EQ (valueOf (*processor, PluginIds::clockRate), 20.0f);

        // Held at the clamped 20, the knob counts as at the tempo, so the ticks leave it alone.
        EXPECT_TRUE (SectionPanel::isAtLockedValue (p.clockRateKnob, processor->hostTempo.load()));

        // A new host tempo arrives within one tick, snapped to the knob's 0.1 steps.
        processor->hostTempo = 133.33;
        p.timerCallback (K571GUI::tempoTimer);
        deliverAsyncUpdates();
        // 133.33 lies between the steps 133.3 and 133.4 and goes to the nearer one. The parameter
        // is a float, hence a wider tolerance than for the knob's double below.
        EXPECT_NEAR (valueOf (*processor, PluginIds::clockRate), 133.3f, 1.0e-3f);

        // The tap pad still writes into the knob; the next tick sets it back to the tempo.
        p.clockRateKnob.setValue (80.0, juce::sendNotificationSync);
        // setValue() also works on a disabled slider, so disabling the knob does not hold the
        // tempo by itself; the tick has to compare the value and write it again.
        p.timerCallback (K571GUI::tempoTimer);
        deliverAsyncUpdates();
        EXPECT_NEAR (p.clockRateKnob.getValue(), 133.3, 1.0e-4);

        setValue (*processor, PluginIds::bbdLockToDaw, 0.0f);
        EXPECT_TRUE (p.clockRateKnob.isEnabled());
        EXPECT_EQ (p.clockRateKnob.getAlpha(), 1.0f);
        // Releasing the lock leaves the last tempo in the knob; the value from before the lock
        // does not come back.
        EXPECT_NEAR (p.clockRateKnob.getValue(), 133.3, 1.0e-4);
    }

    TEST_F (DelayPanelTest, AStoredLockAppliesWhenThePanelOpens)
    {
        // Tempo and lock are set before open(), so no parameter change arrives afterwards and the
        // panel has to read the stored lock while it is built. The knob's state is checked first,
        // the parameter after the pending updates.
        processor->hostTempo = 90.0;
        setValue (*processor, PluginIds::bbdLockToDaw, 1.0f);
        auto& p = open();
        EXPECT_FALSE (p.clockRateKnob.isEnabled());
        deliverAsyncUpdates();
        EXPECT_FLOAT_EQ (valueOf (*processor, PluginIds::clockRate), 90.0f);
    }

    TEST_F (DelayPanelTest, SwitchingControlsBackOnKeepsThePanelsRules)
    {
        auto& p = open();
        setValue (*processor, PluginIds::bbdLockToDaw, 1.0f);
        setBusLayout (*processor, juce::AudioChannelSet::mono());

        // What the per-control switch-on step does to every control it restores.
        for (auto* control : { &p.clockRateKnob, &p.offsetRKnob, &p.pingPongSelector })
        {
            control->setAlpha (1.0f);
            control->setEnabled (true);
        }
        // The rules have to run after the controls are switched on; in the reverse order the loop
        // above would leave these three controls enabled. They disable the clock knob because of
        // the lock, the other two because of the mono bus.
        p.applyControlRules();

        EXPECT_FALSE (p.clockRateKnob.isEnabled());
        for (auto* control : { &p.offsetRKnob, &p.pingPongSelector })
        {
            EXPECT_FALSE (control->isEnabled());
            // A JUCE component stores its alpha in 8 bits, so the value read back can differ from
            // monoAlpha by up to one step of 1/255.
            EXPECT_NEAR (control->getAlpha(), K571GUI::monoAlpha, 1.0f / 255.0f);
        }

        // Even without that call, the next tick disables the locked knob again.
        p.clockRateKnob.setEnabled (true);
        p.timerCallback (K571GUI::tempoTimer);
        EXPECT_FALSE (p.clockRateKnob.isEnabled());
    }

    TEST_F (DelayPanelTest, RhythmRelabelsTheDivisionItems)
    {
        auto& p = open();
        setValue (*processor, PluginIds::bbdTimeSign, 3.0f);
        deliverAsyncUpdates();

        // Rhythm 1 adds D, 2 adds T and 0 adds nothing. Going from D to T and then to plain shows
        // that the suffix is replaced: if it were appended to the current text, the second pass
        // would read "1/8 D T".
        for (const auto& [rhythm, suffix] : std::vector<std::pair<float, juce::String>> { { 1.0f, " D" }, { 2.0f, " T" }, { 0.0f, "" } })
        {
            setValue (*processor, PluginIds::bbdRythm, rhythm);
            deliverAsyncUpdates();
            for (int i = 0; i < 7; ++i)
                EXPECT_EQ (p.timeDivisionBox.getItem (i)->getButtonText(), PluginIds::subDivisionNames[i] + suffix);
            // A ComboBox keeps its shown text apart from its items, so renaming the selected item
            // is not enough; the box has to be refreshed too, without moving the selection.
            EXPECT_EQ (p.timeDivisionBox.getText(), "1/8" + suffix);
            EXPECT_EQ (p.timeDivisionBox.getSelectedItemIndex(), 3);
        }
        // Relabelling must not count as a new choice, or a change of rhythm would write to the
        // division parameter.
        EXPECT_FLOAT_EQ (valueOf (*processor, PluginIds::bbdTimeSign), 3.0f);
    }

    TEST_F (DelayPanelTest, RegenMarksSetTheirValues)
    {
        auto& p = open();
        for (int mark : { 7, 0, 10 })
        {
            // triggerClick() posts a message instead of running the click at once, so the new
            // value can be read only after the delivery below.
            p.regenMarks[mark]->triggerClick();
            deliverAsyncUpdates();
            EXPECT_EQ (valueOf (*processor, PluginIds::regen), (float) mark);
        }

        // The marks lie above the knob, so a click on a printed number reaches its mark.
        EXPECT_EQ (p.getComponentAt (p.regenMarks[7]->getBounds().getCentre()), p.regenMarks[7]);
    }

    TEST_F (DelayPanelTest, RateDisplayReadsBpmOrMs)
    {
        auto& p = open();
        processor->effectiveClockRate = 240.0f;
        EXPECT_EQ (p.clockRateText(), "240.0 bpm");

        // The flag is cleared first, as it could already be set and the check below would then
        // prove nothing.
        processor->editedFlag = false;
        p.clockUnitButton.setToggleState (true, juce::sendNotificationSync);
        EXPECT_TRUE ((bool) processor->findStateValue (PluginIds::clockRateUnit, PluginIds::EXTRA).getValue());
        EXPECT_TRUE (processor->editedFlag.load());
        // One beat at 240 bpm lasts 60000 / 240 = 250 ms. The text comes from the processor's
        // effective rate, which stays in bpm whichever unit is shown.
        EXPECT_EQ (p.clockRateText(), "250.0 ms");

        p.clockUnitButton.setToggleState (false, juce::sendNotificationSync);
        EXPECT_FALSE ((bool) processor->findStateValue (PluginIds::clockRateUnit, PluginIds::EXTRA).getValue());
        EXPECT_EQ (p.clockRateText(), "240.0 bpm");
    }

    TEST_F (DelayPanelTest, ClockUnitSwitchStartsFromTheStoredUnit)
    {
        // The unit is stored before open(), so the button can learn it only from the state and not
        // from a click; true means ms.
        processor->setStateValue (true, PluginIds::clockRateUnit, PluginIds::EXTRA);
        EXPECT_TRUE (open().clockUnitButton.getToggleState());
    }

    TEST_F (DelayPanelTest, MaskFollowsPowerAndTakesNoClicks)
    {
        auto& p = open();
        setValue (*processor, PluginIds::bbdPower, 0.0f);
        p.timerCallback (K571GUI::maskTimer);
        EXPECT_NEAR (p.powerMask.getAlpha(), 0.5f, 1.0f / 255.0f);

        // Dimmed, the controls below still take the mouse.
        EXPECT_TRUE (reaches (p, p.regenKnob.getBounds().getCentre(), p.regenKnob));

        setValue (*processor, PluginIds::bbdPower, 1.0f);
        p.timerCallback (K571GUI::maskTimer);
        EXPECT_EQ (p.powerMask.getAlpha(), 0.0f);
    }

    TEST_F (DelayPanelTest, ShiftOverTheDivisionSelectorShowsTheRate)
    {
        auto& p = open();
        // Module Order on (the delay panel then stands on the right) must not shift the pointer.
        setValue (*processor, PluginIds::moduleOrder, 1.0f);

        auto& box = p.timeDivisionBox;
        // The position is local to the box. The panel notes the pointer's place in mouseMove(),
        // and the ticks below work from that without a further mouse event.
        p.mouseMove (mouseEventAt (box, { 5.0f, 5.0f }));

        // With the timer stopped here, finding it running later shows that the tick in between
        // started it.
        p.rateDisplay.stopTimer (LabelComponent::fadeInTimer);
        p.timerCallback (K571GUI::tempoTimer);
        EXPECT_FALSE (p.rateDisplay.isTimerRunning (LabelComponent::fadeInTimer));

        {
            // Shift counts as held for as long as this object lives, so the inner braces release
            // it before the next step.
            ScopedModifiers shift (juce::ModifierKeys::shiftModifier);
            p.timerCallback (K571GUI::tempoTimer);
            EXPECT_TRUE (p.rateDisplay.isTimerRunning (LabelComponent::fadeInTimer));
        }

        // Outside the selector nothing starts, Shift or not.
        p.rateDisplay.stopTimer (LabelComponent::fadeInTimer);
        p.mouseMove (mouseEventAt (p.regenKnob, { 2.0f, 2.0f }));
        // This one lasts to the end of the test. With Shift held, only the pointer's place over
        // Regen can keep the display from fading in.
        ScopedModifiers shift (juce::ModifierKeys::shiftModifier);
        p.timerCallback (K571GUI::tempoTimer);
        EXPECT_FALSE (p.rateDisplay.isTimerRunning (LabelComponent::fadeInTimer));
    }

    //==============================================================================
    TEST_F (DelayPanelTest, SnapshotsShowTheControls)
    {
        for (auto size : { smallPanel, largePanel })
        {
            auto& p = open (size);
            expectSnapshotShows (p, "delay-" + juce::String (size.width), MainPanelLayout::leftSection, { &p.regenKnob, &p.clockRateKnob, &p.powerButton });
        }

        // One channel: the overlay image lies over the L Offset place, the knob at the R place.
        setBusLayout (*processor, juce::AudioChannelSet::mono());
        // The bus became mono before this open(), so the panel has to be laid out for one channel
        // from the start; the test runs no tick before taking the picture.
        auto& mono = open (smallPanel);
        expectSnapshotShows (mono, "delay-410-mono", MainPanelLayout::leftSection, { &mono.offsetLKnob });

        // Section off: the mask dims everything below the power switch.
        auto& off = open (smallPanel);
        setValue (*processor, PluginIds::bbdPower, 0.0f);
        // Without this tick the picture could be taken before the mask has followed the power
        // switch. The bus is still mono here.
        off.timerCallback (K571GUI::maskTimer);
        expectSnapshotShows (off, "delay-410-off", MainPanelLayout::leftSection, { &off.regenKnob, &off.powerMask });
    }
}
