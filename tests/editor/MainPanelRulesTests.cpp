// The main panel's single-control rules, its A/B comparison and its routing-icon choice, each
// against a real processor where the processor takes part.
#include <gtest/gtest.h>
#include "editor/ABComparison.h"
#include "editor/MainPanelRules.h"
#include "editor/RoutingIcons.h"
#include "processor/PluginIds.h"
#include "support/ProcessorTestSupport.h"

using namespace k562test;
namespace R = MainPanelRules;

namespace
{
    // Components keep their alpha in eight bits.
    constexpr float alphaStep = 1.0f / 255.0f;

    // The key sets are handed to the rules as arguments, so the tests of the rules need no real
    // keyboard state.
    const juce::ModifierKeys none;
    const juce::ModifierKeys ctrl { juce::ModifierKeys::ctrlModifier };
    const juce::ModifierKeys alt { juce::ModifierKeys::altModifier };
    const juce::ModifierKeys ctrlAlt { juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier };

    // Input and output get the same channel set, mono for 1 and stereo for any other number. The
    // layout check is an EXPECT because an ASSERT returns without a value and so can't stand in a
    // function that returns the processor.
    std::unique_ptr<PluginProcessor> processorWithChannels (int channels)
    {
        auto p = makeProcessor();
        const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        EXPECT_TRUE (p->setBusesLayout (layout));
        return p;
    }
}

//==============================================================================
TEST (RoutingFrames, OnlyTheSecondSectionOfASeriesChainIsFedByTheOther)
{
    // The expected pair is the delay frame, then the reverb frame. Frame 1 needs both sections on
    // and no parallel routing, and it goes to the section that runs second: with delay first that
    // is the reverb, { 0, 1 }, and with reverb first the delay, { 1, 0 }. The other eight rows
    // miss one of these conditions and give 0 for both.
    struct Case { bool delayOn, reverbOn, parallel, reverbFirst; RoutingFrames expected; };
    const Case cases[] = {
        { false, false, false, false, { 0, 0 } }, { false, true, false, false, { 0, 0 } },
        { true, false, false, false, { 0, 0 } },  { true, false, false, true, { 0, 0 } },
        { false, true, false, true, { 0, 0 } },   { false, false, true, true, { 0, 0 } },
        { true, true, true, false, { 0, 0 } },    { true, true, true, true, { 0, 0 } },
        { true, true, false, false, { 0, 1 } },   { true, true, false, true, { 1, 0 } },
    };
    for (const auto& c : cases)
    {
        const auto frames = RoutingFrames::choose (c.delayOn, c.reverbOn, c.parallel, c.reverbFirst);
        EXPECT_EQ (frames.delay, c.expected.delay) << c.delayOn << c.reverbOn << c.parallel << c.reverbFirst;
        EXPECT_EQ (frames.reverb, c.expected.reverb) << c.delayOn << c.reverbOn << c.parallel << c.reverbFirst;
    }
}

//==============================================================================
TEST (MainPanelRules, DelayDependentsFollowBbdPowerAndTheNoiseSwitch)
{
    struct Case
    {
        // Alphas are listed as type, switch, slider. The last flag is the expected return value,
        // which speaks of the slider alone: in the row that starts at 1.0, 0.45, 1.0 with power
        // off, the type dims but the slider stays, so the call returns false.
        bool power, noiseOn;
        float typeAlpha, switchAlpha, sliderAlpha;           // before
        float typeAfter, switchAfter, sliderAfter; bool sliderChanged;
    };
    const Case cases[] = {
        // BBD Power on: the type and the switch come back; the slider follows the switch.
        { true,  true,  0.45f, 0.45f, 0.45f,   1.0f, 1.0f, 1.0f, true },
        { true,  false, 0.45f, 0.45f, 1.0f,    1.0f, 1.0f, 0.45f, true },
        { true,  false, 1.0f,  1.0f,  0.45f,   1.0f, 1.0f, 0.45f, false },
        { true,  true,  1.0f,  1.0f,  1.0f,    1.0f, 1.0f, 1.0f, false },
        // A switched-off control (0.5) counts as dimmed and is brought back too.
        { true,  true,  0.5f,  0.5f,  0.5f,    1.0f, 1.0f, 1.0f, true },
        // BBD Power off: all three dim; the switch and the slider only when the switch is shown.
        { false, true,  1.0f,  1.0f,  1.0f,    0.45f, 0.45f, 0.45f, true },
        { false, false, 1.0f,  1.0f,  1.0f,    0.45f, 0.45f, 0.45f, true },
        { false, true,  1.0f,  0.45f, 1.0f,    0.45f, 0.45f, 1.0f, false },
        { false, true,  0.45f, 0.45f, 0.45f,   0.45f, 0.45f, 0.45f, false },
    };
    for (const auto& c : cases)
    {
        // New components for each row keep one row's alphas from leaking into the next.
        juce::Component type, slider;
        juce::ToggleButton noiseSwitch;
        noiseSwitch.setToggleState (c.noiseOn, juce::dontSendNotification);
        type.setAlpha (c.typeAlpha);
        noiseSwitch.setAlpha (c.switchAlpha);
        slider.setAlpha (c.sliderAlpha);

        // The rule decides from the alphas it finds, so the "before" values must be in place by
        // now. With power off, for example, the slider is left at 1.0 if the switch was already at
        // 0.45.
        const bool changed = R::dimDelayDependents (c.power, type, noiseSwitch, slider);

        const auto label = juce::String (c.power ? "power on" : "power off") + (c.noiseOn ? ", noise on" : ", noise off")
                         + ", before " + juce::String (c.typeAlpha) + "/" + juce::String (c.switchAlpha) + "/" + juce::String (c.sliderAlpha);
        // 0.45 * 255 is 114.75, not a whole step, so a dimmed alpha can't be read back exactly and
        // is compared within one step.
        EXPECT_NEAR (type.getAlpha(), c.typeAfter, alphaStep) << label;
        EXPECT_NEAR (noiseSwitch.getAlpha(), c.switchAfter, alphaStep) << label;
        EXPECT_NEAR (slider.getAlpha(), c.sliderAfter, alphaStep) << label;
        EXPECT_EQ (changed, c.sliderChanged) << label;
        EXPECT_TRUE (type.isEnabled() && noiseSwitch.isEnabled() && slider.isEnabled()) << "dimmed controls stay usable";
    }
}

TEST (MainPanelRules, MonoTrackIsReadFromTheMainInputBus)
{
    // The temporary pointer owns the processor until the end of the full expression, long enough
    // for the rule to read its buses.
    EXPECT_TRUE (R::isMonoTrack (*processorWithChannels (1)));
    EXPECT_FALSE (R::isMonoTrack (*processorWithChannels (2)));
}

// One control goes through all four calls, so each result depends on the call before it. The rule
// returns true only when it changed something. Unlike the dimming of the delay dependents, it also
// disables the control.
TEST (MainPanelRules, StereoOnlyControlsDimAndDisableOnMonoAndReturnOnStereo)
{
    juce::Component control;
    EXPECT_TRUE (R::applyMonoRule (true, control));
    EXPECT_NEAR (control.getAlpha(), R::dimmedAlpha, alphaStep);
    EXPECT_FALSE (control.isEnabled());

    EXPECT_FALSE (R::applyMonoRule (true, control)) << "already dimmed: nothing to do";

    EXPECT_TRUE (R::applyMonoRule (false, control));
    // Full alpha is exactly 255 of 255 steps, so no tolerance is needed here.
    EXPECT_FLOAT_EQ (control.getAlpha(), R::fullAlpha);
    EXPECT_TRUE (control.isEnabled());

    EXPECT_FALSE (R::applyMonoRule (false, control)) << "already shown: nothing to do";
}

// Switching off takes both keys and a touched control, while switching on takes both keys up. A
// single key held therefore changes nothing in either direction.
TEST (MainPanelRules, CtrlAltSwitchesOffOnlyATouchedControlAndBothKeysUpBringItBack)
{
    auto p = makeProcessor();
    juce::Component control;
    // The component's name is what ties it to its on/off entry in the processor: the rules are
    // given no separate id.
    control.setName (PluginIds::offsetL);

    struct Case { juce::ModifierKeys keys; bool touched; bool switchesOff; };
    const Case offCases[] = {
        { ctrlAlt, true, true }, { ctrlAlt, false, false }, { ctrl, true, false }, { alt, true, false }, { none, true, false },
    };
    for (const auto& c : offCases)
    {
        // The first row leaves the control off, so alpha, enabled state and the processor's entry
        // are all put back before each row. Otherwise the second row, which expects an enabled
        // control, would fail.
        control.setAlpha (1.0f);
        control.setEnabled (true);
        p->setControlEnabled (PluginIds::offsetL, 1);

        EXPECT_EQ (R::switchOffTouched (*p, control, c.keys, c.touched), c.switchesOff) << c.keys.getRawFlags() << c.touched;
        EXPECT_EQ (p->isControlEnabled (PluginIds::offsetL), ! c.switchesOff);
        EXPECT_NEAR (control.getAlpha(), c.switchesOff ? R::switchedOffAlpha : R::fullAlpha, alphaStep);
        EXPECT_EQ (control.isEnabled(), ! c.switchesOff);
    }

    // Switched off: it stays off while either key is still held.
    ASSERT_TRUE (R::switchOffTouched (*p, control, ctrlAlt, true));
    EXPECT_FALSE (R::switchOffTouched (*p, control, ctrlAlt, true)) << "already off";
    EXPECT_FALSE (R::restoreSwitchedOff (*p, control, ctrl));
    EXPECT_FALSE (R::restoreSwitchedOff (*p, control, alt));
    EXPECT_FALSE (p->isControlEnabled (PluginIds::offsetL));

    EXPECT_TRUE (R::restoreSwitchedOff (*p, control, none));
    EXPECT_TRUE (p->isControlEnabled (PluginIds::offsetL));
    EXPECT_FLOAT_EQ (control.getAlpha(), R::fullAlpha);
    EXPECT_TRUE (control.isEnabled());
    EXPECT_FALSE (R::restoreSwitchedOff (*p, control, none)) << "already on";
}

TEST (MainPanelRules, MonoNoticesKeepTheirTexts)
{
    // The sentence is compared whole, with the quoted control name at its end, so any change of
    // wording fails here.
    EXPECT_EQ (R::monoTrackNotice (R::rightOffsetName),
               juce::String ("This is a mono track. Please Insert K562 to on a stereo track to use \"Right Channel Delay Offet\""));
    EXPECT_EQ (R::monoTrackNotice (R::pingPongName),
               juce::String ("This is a mono track. Please Insert K562 to on a stereo track to use \"Ping Pong\""));
}

//==============================================================================
class ABComparisonTest : public FreshHomeTest {};

// A switch stores the live state in the slot of the side being left, then loads the slot of the
// side being entered if that slot holds anything. The live state, the two slots and the current
// side all belong to the processor.
TEST_F (ABComparisonTest, FirstSwitchKeepsTheSettingsAndEachSideReturnsExactly)
{
    auto p = makeProcessor();
    setValue (*p, PluginIds::outGain, 3.0f);
    // Taken before the switch, so it can be compared with what the switch puts in slot A.
    const auto sideA = stateOf (*p);

    // The flag names the side to show: true for B, false for A.
    ABComparison::switchSide (*p, true);
    EXPECT_EQ (p->abSide.load(), 1);
    EXPECT_FLOAT_EQ (valueOf (*p, PluginIds::outGain), 3.0f) << "B was empty: both sides start equal";
    EXPECT_EQ (p->abSlotA, sideA);

    setValue (*p, PluginIds::outGain, -7.5f);
    // A second parameter that differs between the sides shows that the whole state comes back, not
    // just the gain.
    setValue (*p, PluginIds::duckingThreshold, -20.0f);
    const auto sideB = stateOf (*p);

    ABComparison::switchSide (*p, false);
    EXPECT_EQ (p->abSide.load(), 0);
    EXPECT_EQ (stateOf (*p), sideA);
    EXPECT_FLOAT_EQ (valueOf (*p, PluginIds::outGain), 3.0f);
    EXPECT_EQ (p->abSlotB, sideB);

    // B has a stored state by now, so this switch loads it, whereas the first one left the live
    // values alone.
    ABComparison::switchSide (*p, true);
    EXPECT_EQ (stateOf (*p), sideB);
    EXPECT_FLOAT_EQ (valueOf (*p, PluginIds::outGain), -7.5f);
    EXPECT_FLOAT_EQ (valueOf (*p, PluginIds::duckingThreshold), -20.0f);
}

TEST_F (ABComparisonTest, SwitchBringsBackStateValuesToo)
{
    auto p = makeProcessor();
    // The meter mode is a state value under EXTRA, not a parameter. It is true on A and is set to
    // false on B, so reading true at the end means that the switch brought back A's value.
    p->setStateValue (true, PluginIds::ioMeterMode, PluginIds::EXTRA);
    ABComparison::switchSide (*p, true);
    p->setStateValue (false, PluginIds::ioMeterMode, PluginIds::EXTRA);
    ABComparison::switchSide (*p, false);
    EXPECT_TRUE ((bool) p->findStateValue (PluginIds::ioMeterMode, PluginIds::EXTRA).getValue());
}

// Here the flag names the side being shown, and the copy goes to the other one. For switchSide the
// flag names the side to go to.
TEST_F (ABComparisonTest, CopyWritesTheHiddenSideOnly)
{
    auto p = makeProcessor();
    setValue (*p, PluginIds::outMix, 40.0f);

    // Side A shown: the copy goes to B, nothing changes now.
    ABComparison::copyToOtherSide (*p, false);
    // Copying from A fills B's slot only. A's own slot stays empty until a switch leaves A.
    EXPECT_TRUE (p->abSlotA.isEmpty());
    setValue (*p, PluginIds::outMix, 90.0f);
    EXPECT_FLOAT_EQ (valueOf (*p, PluginIds::outMix), 90.0f);

    // Leaving A stores 90 in its slot and loads the 40 that was copied to B before the edit.
    ABComparison::switchSide (*p, true);
    EXPECT_FLOAT_EQ (valueOf (*p, PluginIds::outMix), 40.0f) << "B holds A as it was at the copy";

    // Side B shown: the copy goes to A.
    setValue (*p, PluginIds::outMix, 10.0f);
    // This overwrites the 90 stored for A with 10. The later edit to 20 belongs to B, so switching
    // to A must give 10, neither 90 nor 20.
    ABComparison::copyToOtherSide (*p, true);
    setValue (*p, PluginIds::outMix, 20.0f);
    ABComparison::switchSide (*p, false);
    EXPECT_FLOAT_EQ (valueOf (*p, PluginIds::outMix), 10.0f);
}
