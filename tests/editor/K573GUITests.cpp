/*
 * Tests the reverb panel in the same pattern as the delay panel's tests: open it at one of two
 * sizes, change the processor or a control, run a tick or deliver pending updates, then compare.
 * Beyond layout, hit areas and parameter bindings, it covers the rules that tie controls together:
 * the tempo lock that turns the host tempo into a pre-delay time, the minimum gap between the two
 * filters, and the rhythm that relabels the divisions. The processor belongs to the fixture and
 * can be set up before open(), which is how a stored lock is tested.
 */
#include "editor/PanelTestSupport.h"

#include "editor/K573GUI.h"

namespace k562test
{
    using ReverbPanelTest = PanelTest<K573GUI>;

    //==============================================================================
    TEST_F (ReverbPanelTest, EveryControlSitsAtItsDesignRectangleAtBothSizes)
    {
        for (auto size : { smallPanel, largePanel })
        {
            auto& p = open (size);
            const std::vector<LayoutRow> table {
                { "power", &p.powerButton, designRect (243, 61, 64, 64, size) },
                { "pre-delay", &p.preDelayKnob, designRect (63, 205, 151, 185, size) },
                { "lock", &p.lockButton, designRect (230, 183, 90, 90, size) },
                { "division", &p.timeDivisionBox, designRect (326, 210, 110, 8 * 37, size) },
                { "rhythm", &p.rhythmSelector, designRect (419, 183, 142, 90, size) },
                { "damping", &p.dampingKnob, designRect (599, 205, 151, 185, size) },
                { "tap", &p.tapPad, designRect (87, 442, 109, 90, size) },
                { "decay", &p.decayKnob, designRect (274, 349, 277, 310, size) },
                { "diff 1", &p.diffOneKnob, designRect (617, 520, 116, 143, size) },
                { "plate size", &p.plateSizeSelector, designRect (32, 642, 217, 190, size) },
                { "sat", &p.satKnob, designRect (336, 758, 151, 185, size) },
                { "sat ring", &p.satRing, designRect (285, 708, 251, 238, size) },
                { "diff 2", &p.diffTwoKnob, designRect (617, 672, 116, 143, size) },
                { "hpf", &p.hpfSlider, designRect (33, 934, 114, 260, size) },
                { "bandwidth", &p.bandwidthKnob, designRect (114, 963, 151, 185, size) },
                { "lpf", &p.lpfSlider, designRect (230, 934, 114, 260, size) },
                { "input", &p.inputSlider, designRect (469, 934, 114, 260, size) },
                { "mix", &p.mixKnob, designRect (550, 963, 151, 185, size) },
                { "output", &p.outputSlider, designRect (666, 934, 114, 260, size) },
                { "pre-delay display", &p.preDelayDisplay, designRect (380, 260, 130, 35, size) },
            };

            expectLayout (table, size);
            EXPECT_EQ (p.powerMask.getBounds(), expectedMask (size));
        }
        // Literal pixels guard against an error in designRect() that the table would share.
        // Halving 274, 349, 277 and 310 gives 137, 174.5, 138.5 and 155, with the fractions cut
        // off.
        EXPECT_EQ (open (smallPanel).decayKnob.getBounds(), juce::Rectangle<int> (137, 174, 138, 155));
    }

    TEST_F (ReverbPanelTest, PlateMarksSitAboveTheSelector)
    {
        // The first number is a fraction of the selector's width to the right of its left edge,
        // the second a fraction of its height upwards from its top edge. The height part is
        // therefore subtracted below, unlike the offsets of the delay panel's regen marks.
        constexpr float places[3][2] { { 0.077f, 0.022f }, { 0.42f, 0.18f }, { 0.75f, 0.022f } };
        for (auto size : { smallPanel, largePanel })
        {
            auto& p = open (size);
            const auto knob = p.plateSizeSelector.getBounds().toFloat();
            ASSERT_EQ (p.plateMarks.size(), 3);

            for (int i = 0; i < 3; ++i)
            {
                // The cut to whole pixels follows the sum. For the middle mark at 410 x 609, x =
                // 16 + 0.42 * 108 = 61.36 and y = 321 - 0.18 * 95 = 303.9, hence (61, 303).
                // Rounding to the nearest pixel would put it one pixel lower.
                const juce::Rectangle<int> expected ((int) (knob.getX() + places[i][0] * knob.getWidth()),
                                                     (int) (knob.getY() - places[i][1] * knob.getHeight()),
                                                     (int) ((float) size.width * 40.0f / 820.0f),
                                                     (int) ((float) size.height * 40.0f / 1218.0f));
                EXPECT_EQ (p.plateMarks[i]->getBounds(), expected) << "mark " << i << " at " << size.width;
                EXPECT_EQ (p.plateMarks[i]->getName(), "k573plate" + juce::String ((float) i) + "btn");
            }
        }

        // At 410 x 609 the selector is (16, 321, 108, 95): the middle mark at (61, 303, 20, 20).
        EXPECT_EQ (open (smallPanel).plateMarks[1]->getBounds(), juce::Rectangle<int> (61, 303, 20, 20));
    }

    TEST_F (ReverbPanelTest, ControlsTakeClicksOnlyWhereTheirPictureIs)
    {
        auto& p = open (largePanel);
        // Points are fractions of the control's width and height. The false rows lie inside the
        // control's rectangle but off its picture, which matters where rectangles overlap: the
        // input slider reaches x 583 in design units while the mix knob starts at 550.
        expectHits ({
            { "lock centre", &p.lockButton, 0.5f, 0.5f, true },
            { "lock corner", &p.lockButton, 0.1f, 0.9f, false },
            { "decay centre", &p.decayKnob, 0.5f, 0.45f, true },
            { "decay corner", &p.decayKnob, 0.02f, 0.02f, false },
            { "plate size centre", &p.plateSizeSelector, 0.5f, 0.4f, true },
            { "plate size corner", &p.plateSizeSelector, 0.02f, 0.02f, false },
            { "in arc (bulging left)", &p.inputSlider, 0.33f, 0.4f, true },
            { "in right of its arc", &p.inputSlider, 0.9f, 0.4f, false },
            { "out arc (bulging right)", &p.outputSlider, 0.67f, 0.4f, true },
            { "out left of its arc", &p.outputSlider, 0.1f, 0.4f, false },
        });
    }

    //==============================================================================
    TEST_F (ReverbPanelTest, EveryAttachedParameterMovesItsControlAndBack)
    {
        auto& p = open();
        // The two filter rows stay clear of the 100 Hz rule: HPF goes no higher than 400 and LPF
        // no lower than 5000, so setting one does not push the other. New values for them have to
        // keep that distance, or one row could change the control of another.
        expectSliderBindings (*processor, {
            { PluginIds::preDelay, &p.preDelayKnob, 250.0f, 40.0f },
            { PluginIds::revRythm, &p.rhythmSelector, 1.0f, 2.0f },
            { PluginIds::damping, &p.dampingKnob, 2000.0f, 6000.0f },
            { PluginIds::decay, &p.decayKnob, 0.8f, 0.2f },
            { PluginIds::diffOne, &p.diffOneKnob, 40.0f, 90.0f },
            { PluginIds::plateSize, &p.plateSizeSelector, 2.0f, 1.0f },
            { PluginIds::revSat, &p.satKnob, 5.0f, 1.0f },
            { PluginIds::diffTwo, &p.diffTwoKnob, 80.0f, 20.0f },
            { PluginIds::revHpf, &p.hpfSlider, 200.0f, 400.0f },
            { PluginIds::revBandwidth, &p.bandwidthKnob, 0.5f, 0.2f },
            { PluginIds::revLpf, &p.lpfSlider, 5000.0f, 8000.0f },
            { PluginIds::revInput, &p.inputSlider, -6.0f, 3.0f },
            { PluginIds::revMix, &p.mixKnob, 0.6f, 0.3f },
            { PluginIds::revOutput, &p.outputSlider, -3.0f, 2.0f },
        });

        expectButtonBindings (*processor, { { PluginIds::revPower, &p.powerButton }, { PluginIds::revLockToDaw, &p.lockButton } });

        setValue (*processor, PluginIds::revTimeSign, 6.0f);
        EXPECT_EQ (p.timeDivisionBox.getSelectedItemIndex(), 6);
        p.timeDivisionBox.setSelectedItemIndex (0);
        // The ComboBox reports its new choice asynchronously, so the parameter may still hold 6
        // before this call.
        deliverAsyncUpdates();
        EXPECT_EQ (valueOf (*processor, PluginIds::revTimeSign), 0.0f);
    }

    TEST_F (ReverbPanelTest, NamedControlsCarryTheirParameterId)
    {
        auto& p = open();
        // The names have to match this list exactly, so a control that gains or loses its
        // parameter id as a name needs a change here. The ids carried differ from the delay
        // panel's: decay and mix are included.
        EXPECT_EQ (parameterNamedChildren (p, *processor), sorted ({ PluginIds::preDelay, PluginIds::damping, PluginIds::decay, PluginIds::diffOne,
                                     PluginIds::plateSize, PluginIds::revSat, PluginIds::diffTwo, PluginIds::revHpf,
                                     PluginIds::revBandwidth, PluginIds::revLpf, PluginIds::revMix }));
    }

    TEST_F (ReverbPanelTest, DragSensitivityFollowsTheLookKind)
    {
        for (auto size : { smallPanel, largePanel })
        {
            auto& p = open (size);
            // Plate Size is measured by its width, the other scaled controls by their height. At
            // the small size that makes 0.5 * 108 = 54 for Plate Size, 1.3 * 155 = 201.5, cut to
            // 201, for Decay, and 0.8 * 130 = 104 for the sliders. The rhythm row reads the
            // default from a fresh juce::Slider, so no number is fixed here.
            const std::vector<std::pair<juce::Slider*, int>> table {
                { &p.preDelayKnob, (int) (1.3f * (float) p.preDelayKnob.getHeight()) },        // kind 6
                { &p.decayKnob, (int) (1.3f * (float) p.decayKnob.getHeight()) },              // kind 17
                { &p.hpfSlider, (int) (0.8f * (float) p.hpfSlider.getHeight()) },              // kind 9
                { &p.outputSlider, (int) (0.8f * (float) p.outputSlider.getHeight()) },        // kind 10
                { &p.plateSizeSelector, (int) (0.5f * (float) p.plateSizeSelector.getWidth()) }, // kind 18
                { &p.rhythmSelector, juce::Slider().getMouseDragSensitivity() },               // kind 13 keeps JUCE's
            };
            for (const auto& [slider, expected] : table)
                EXPECT_EQ (slider->getMouseDragSensitivity(), expected) << slider->getName() << " " << size.width;
        }
    }

    //==============================================================================
    TEST_F (ReverbPanelTest, LockToHostTempoSetsOneBeatOfPreDelay)
    {
        auto& p = open();
        struct Case { double tempo; float preDelay; };
        // One beat lasts 60000 / tempo ms, then the knob's range and whole-number steps apply. At
        // 45 bpm that is 1333.3, clamped to 1000. The case at 130 bpm has to stay last, because
        // the check after unlocking expects its 462.
        const std::vector<Case> cases {
            { 120.0, 500.0f },            // 60000 / 120
            { 11.0, 1000.0f },            // no host tempo: 5454.5 clamps to the range's 1000
            { 45.0, 1000.0f },            // below 60 bpm a beat is longer than the range
            { 130.0, 462.0f },            // 461.54 snapped to whole ms
        };

        // The lock is switched on once and stays on through the loop, so the later cases show that
        // a change of tempo alone is followed, one tick at a time.
        setValue (*processor, PluginIds::revLockToDaw, 1.0f);
        for (const auto& c : cases)
        {
            processor->hostTempo = c.tempo;
            p.timerCallback (K573GUI::tempoTimer);
            deliverAsyncUpdates();
            EXPECT_FALSE (p.preDelayKnob.isEnabled());
            EXPECT_FLOAT_EQ (valueOf (*processor, PluginIds::preDelay), c.preDelay) << c.tempo;

            // Held at its snapped, clamped value, the knob counts as at the beat, so the next
            // ticks leave it alone.
            EXPECT_TRUE (SectionPanel::isAtLockedValue (p.preDelayKnob, p.beatLengthMs())) << c.tempo;
        }

        setValue (*processor, PluginIds::revLockToDaw, 0.0f);
        EXPECT_TRUE (p.preDelayKnob.isEnabled());
        // Unlocking gives the knob back to the user but keeps the last synced time; the pre-delay
        // from before the lock is not restored.
        EXPECT_FLOAT_EQ (valueOf (*processor, PluginIds::preDelay), 462.0f);
    }

    TEST_F (ReverbPanelTest, AStoredLockAppliesWhenThePanelOpens)
    {
        // Both values are in place before the panel exists, so it has to apply the lock while it
        // is built; this test calls no tick. The order matters, since setting them after open()
        // would test the parameter change instead.
        processor->hostTempo = 150.0;
        setValue (*processor, PluginIds::revLockToDaw, 1.0f);
        auto& p = open();
        EXPECT_FALSE (p.preDelayKnob.isEnabled());
        deliverAsyncUpdates();
        EXPECT_FLOAT_EQ (valueOf (*processor, PluginIds::preDelay), 400.0f);   // 60000 / 150
    }

    TEST_F (ReverbPanelTest, SwitchingPreDelayBackOnKeepsItLocked)
    {
        auto& p = open();
        processor->hostTempo = 120.0;
        setValue (*processor, PluginIds::revLockToDaw, 1.0f);

        // These two calls stand for a general switch-on that knows nothing of the lock.
        // applyControlRules() has to follow them, or the knob would stay free while its value is
        // held by the tempo.
        p.preDelayKnob.setAlpha (1.0f);
        p.preDelayKnob.setEnabled (true);
        p.applyControlRules();
        EXPECT_FALSE (p.preDelayKnob.isEnabled());

        p.preDelayKnob.setEnabled (true);
        // The tick restores the disabled state as well as the value, so the lock also holds when
        // the rules are not applied after a switch-on.
        p.timerCallback (K573GUI::tempoTimer);
        EXPECT_FALSE (p.preDelayKnob.isEnabled());
    }

    TEST_F (ReverbPanelTest, FiltersKeepAHundredHertzApart)
    {
        auto& p = open();
        // hpf and lpf are the starting values. moveHpf picks the slider to be moved to the value
        // in moved, and the last two numbers are what both parameters should hold afterwards.
        struct Case { float hpf, lpf; bool moveHpf; float moved, pushedHpf, pushedLpf; };
        // The filter being moved wins and the other gives way. HPF at 950 needs LPF at 950 + 100 =
        // 1050 or higher, so LPF rises from 1000. LPF at 1040 allows HPF up to 1040 - 100 = 940,
        // so HPF drops from 990. In the last two rows the gap stays wide, so the other filter
        // keeps its value.
        const std::vector<Case> cases {
            { 10.0f, 1000.0f, true, 950.0f, 950.0f, 1050.0f },   // HPF dragged up pushes LPF
            { 990.0f, 1100.0f, false, 1040.0f, 940.0f, 1040.0f }, // LPF dragged down pushes HPF
            { 100.0f, 5000.0f, true, 400.0f, 400.0f, 5000.0f },  // far apart: nothing moves
            { 100.0f, 5000.0f, false, 2000.0f, 100.0f, 2000.0f },
        };

        for (const auto& c : cases)
        {
            // LPF goes to the far end first so that setting HPF cannot push it. After the first
            // case LPF stands at 1050; setting HPF to 990 straight away would break the gap and
            // move LPF. The starting pairs themselves are at least 110 Hz apart, so the third call
            // pushes nothing either.
            setValue (*processor, PluginIds::revLpf, 10000.0f);
            setValue (*processor, PluginIds::revHpf, c.hpf);
            setValue (*processor, PluginIds::revLpf, c.lpf);
            deliverAsyncUpdates();
            // These checks are fatal because the results below mean nothing if the rule has
            // already altered the starting pair.
            ASSERT_FLOAT_EQ (valueOf (*processor, PluginIds::revHpf), c.hpf);
            ASSERT_FLOAT_EQ (valueOf (*processor, PluginIds::revLpf), c.lpf);

            (c.moveHpf ? p.hpfSlider : p.lpfSlider).setValue (c.moved, juce::sendNotificationSync);
            deliverAsyncUpdates();
            EXPECT_FLOAT_EQ (valueOf (*processor, PluginIds::revHpf), c.pushedHpf) << c.hpf << " " << c.lpf;
            EXPECT_FLOAT_EQ (valueOf (*processor, PluginIds::revLpf), c.pushedLpf) << c.hpf << " " << c.lpf;
        }
    }

    TEST_F (ReverbPanelTest, RhythmRelabelsTheDivisionItems)
    {
        auto& p = open();
        setValue (*processor, PluginIds::revTimeSign, 4.0f);
        deliverAsyncUpdates();

        // Ending on the plain rhythm shows that an earlier suffix is taken off again. The order T,
        // D differs from the delay test, but the numbers mean the same: 1 is D and 2 is T.
        for (const auto& [rhythm, suffix] : std::vector<std::pair<float, juce::String>> { { 2.0f, " T" }, { 1.0f, " D" }, { 0.0f, "" } })
        {
            setValue (*processor, PluginIds::revRythm, rhythm);
            deliverAsyncUpdates();
            for (int i = 0; i < 7; ++i)
                EXPECT_EQ (p.timeDivisionBox.getItem (i)->getButtonText(), PluginIds::subDivisionNames[i] + suffix);
            // The box's own text has to change along with its items; index 4 is the item named
            // 1/16 and stays selected.
            EXPECT_EQ (p.timeDivisionBox.getText(), "1/16" + suffix);
        }
    }

    TEST_F (ReverbPanelTest, PlateMarksSetThePlateSize)
    {
        auto& p = open();
        // No two neighbouring values are equal, so a click that changed nothing would be noticed.
        // The click is posted as a message, hence the delivery before the parameter is read.
        for (int mark : { 1, 2, 0 })
        {
            p.plateMarks[mark]->triggerClick();
            deliverAsyncUpdates();
            EXPECT_EQ (valueOf (*processor, PluginIds::plateSize), (float) mark);
        }
        EXPECT_EQ (p.getComponentAt (p.plateMarks[1]->getBounds().getCentre()), p.plateMarks[1]);
    }

    TEST_F (ReverbPanelTest, PlateSizeTextCannotBeTypedInto)
    {
        auto& p = open();
        (void) p.createComponentSnapshot (p.getLocalBounds());   // the looks attach on their first paint

        // Finds the value label among the slider's children by its type, since a JUCE slider does
        // not hand it out. It returns the last label found, or null if there is none, which the
        // fatal checks below catch before the pointers are used.
        auto valueLabel = [] (juce::Slider& slider)
        {
            juce::Label* label = nullptr;
            for (auto* child : slider.getChildren())
                if (auto* l = dynamic_cast<juce::Label*> (child))
                    label = l;
            return label;
        };
        auto* plateLabel = valueLabel (p.plateSizeSelector);
        auto* decayLabel = valueLabel (p.decayKnob);
        ASSERT_NE (plateLabel, nullptr);
        ASSERT_NE (decayLabel, nullptr);

        // Fading in, a knob's value label becomes editable by a click; Plate Size's stays shown only.
        for (auto* look : { &p.plateSizeLook, &p.decayLook })
            for (int tick = 0; tick < 3; ++tick)
                look->timerCallback (LAFs::SliderLAF::fadeInTimer);

        // Decay serves as the control case. If its label were not editable after the three ticks,
        // the fade-in would not have got far enough, and the result for Plate Size would prove
        // nothing.
        EXPECT_TRUE (decayLabel->isEditableOnSingleClick());
        EXPECT_FALSE (plateLabel->isEditableOnSingleClick());
        // The slider's own setting is checked as well as the label's, since the two are separate
        // flags and the look changes the label during the fade.
        EXPECT_FALSE (p.plateSizeSelector.isTextBoxEditable());
    }

    TEST_F (ReverbPanelTest, PreDelayDisplayReadsTheEffectiveValueAboveTheMask)
    {
        auto& p = open();
        processor->effectivePreDelay = 100.0f;
        EXPECT_EQ (p.preDelayText(), "100.0 ms");
        processor->effectivePreDelay = 462.26f;
        EXPECT_EQ (p.preDelayText(), "462.3 ms");

        // Children with a higher index are drawn in front, so the display is not dimmed by the
        // mask and stays readable with the section off.
        EXPECT_GT (p.getIndexOfChildComponent (&p.preDelayDisplay), p.getIndexOfChildComponent (&p.powerMask));
    }

    TEST_F (ReverbPanelTest, MaskFollowsPower)
    {
        auto& p = open();
        // Power goes off, on and off again, so the mask is seen changing in both directions. The
        // tolerance is one step of the 8 bits in which JUCE stores alpha.
        for (const auto& [power, alpha] : std::vector<std::pair<float, float>> { { 0.0f, 0.5f }, { 1.0f, 0.0f }, { 0.0f, 0.5f } })
        {
            setValue (*processor, PluginIds::revPower, power);
            p.timerCallback (K573GUI::maskTimer);
            EXPECT_NEAR (p.powerMask.getAlpha(), alpha, 1.0f / 255.0f);
        }
        // The last pass left the power off, so the half-opaque mask lies over the knob here and
        // has to let the mouse through.
        EXPECT_TRUE (reaches (p, p.decayKnob.getBounds().getCentre(), p.decayKnob));
    }

    TEST_F (ReverbPanelTest, ShiftOverTheDivisionSelectorShowsThePreDelay)
    {
        auto& p = open();
        // With Module Order off the reverb panel stands on the right; the pointer stays local.
        setValue (*processor, PluginIds::moduleOrder, 0.0f);
        // The position is local to the selector, and the panel keeps it for the next tick. It must
        // not be shifted by the panel's own place in the editor, or the pointer would seem to miss
        // the selector when the panel stands on the right.
        p.mouseMove (mouseEventAt (p.timeDivisionBox, { 10.0f, 4.0f }));

        ScopedModifiers shift (juce::ModifierKeys::shiftModifier);
        // Stopped before the tick, so a running timer afterwards shows that this tick started the
        // fade-in. Shift stays held until the test ends.
        p.preDelayDisplay.stopTimer (LabelComponent::fadeInTimer);
        p.timerCallback (K573GUI::tempoTimer);
        EXPECT_TRUE (p.preDelayDisplay.isTimerRunning (LabelComponent::fadeInTimer));
    }

    //==============================================================================
    TEST_F (ReverbPanelTest, SnapshotsShowTheControls)
    {
        for (auto size : { smallPanel, largePanel })
        {
            auto& p = open (size);
            expectSnapshotShows (p, "reverb-" + juce::String (size.width), MainPanelLayout::rightSection, { &p.decayKnob, &p.plateSizeSelector, &p.powerButton });
        }

        // Section off: the mask dims everything below the power switch.
        auto& off = open (smallPanel);
        setValue (*processor, PluginIds::revPower, 0.0f);
        // The mask takes its alpha from this tick; without it the picture could still show the
        // section as switched on.
        off.timerCallback (K573GUI::maskTimer);
        expectSnapshotShows (off, "reverb-410-off", MainPanelLayout::rightSection, { &off.decayKnob, &off.powerMask });
    }
}
