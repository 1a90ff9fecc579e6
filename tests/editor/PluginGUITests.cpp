// The main panel against a real processor: its layout at two sizes, its attachments, and what
// its timers, buttons and mouse handler do, one timer tick at a time.
#include "controls/ArtworkStore.h"
#include "editor/PluginGUI.h"
#include "editor/MainPanelRules.h"
#include "editor/PanelTestSupport.h"

using namespace k562test;
namespace L = MainPanelLayout;

namespace
{
    // The design space is twice the base size, 2002 x 1218. The wide size scales the width by 1602
    // / 1001 and the height by 975 / 609, which are not quite equal, so the two axes are always
    // computed apart.
    constexpr PanelSize baseSize { 1001, 609 }, wideSize { 1602, 975 };

    // The design rectangle at a panel size: each product in single precision, truncated.
    juce::Rectangle<int> scaledDesign (const LayoutRect& r, PanelSize size)
    {
        // Evaluated left to right in float and then cut, not rounded. A design width of 90 gives
        // 45 at the base size and 72 (from 72.02) at the wide one. Regrouping the product can move
        // a result across a whole number and so change a bound by one pixel.
        auto sx = [&] (float v) { return (int) (v * 0.5f * (float) size.width / 1001.0f); };
        auto sy = [&] (float v) { return (int) (v * 0.5f * (float) size.height / 609.0f); };
        return { sx (r.x), sy (r.y), sx (r.w), sy (r.h) };
    }

    // Runs the behaviour timer's callback directly, so a test decides when a tick happens and how
    // many there are, without waiting for real time to pass.
    void tick (PluginGUI& gui)  { gui.timerCallback (PluginGUI::behaviourTimer); }

    void click (juce::Button& b)
    {
        // A synchronous notification means the button's listeners have run by the time this
        // returns, so tests can check the effect on the next line without running the message
        // loop.
        b.setToggleState (! b.getToggleState(), juce::sendNotificationSync);
    }

    // Every slider below a component, for checking that a parameter moves none of them.
    void collectSliders (juce::Component& c, juce::Array<juce::Slider*>& out)
    {
        for (auto* child : c.getChildren())
        {
            if (auto* s = dynamic_cast<juce::Slider*> (child))
                out.add (s);
            // Descends into sliders too, so nested ones are found. The order depends only on the
            // child order, which lets a caller pair the list with values it recorded by index.
            collectSliders (*child, out);
        }
    }

    // Stands in for the host: it records the index of each parameter change reported, duplicates
    // included, and ignores other processor changes. The processor only knows it as a listener, so
    // it must be removed before it goes out of scope.
    struct ParameterChangeCounter : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changed.add (index); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        juce::Array<int> changed;
    };
}

class PluginGUITest : public PanelTest<PluginGUI>
{
protected:
    // Needed because the inherited default is the size of a single section. Each call builds the
    // new panel and then destroys the previous one, so references and pointers taken from an
    // earlier panel are dead afterwards. The processor stays, which is what lets tests check
    // reopening.
    PluginGUI& openMain (PanelSize size = baseSize) { return open (size); }

    // Pairs each control with its design rectangle. The pointers lead into the given panel, so the
    // table must not outlive it. The two section panels are left out because their places depend
    // on the module order.
    std::vector<std::pair<const char*, std::pair<juce::Component*, LayoutRect>>> layoutTable (PluginGUI& g)
    {
        return {
            { "preset manager", { &g.presetManager, L::presetManager } },
            { "Bypass", { &g.bypassButton, L::bypass } }, { "Polarity", { &g.polarityButton, L::polarity } },
            { "oversampling", { &g.oversamplingButton, L::oversampling } }, { "Noise switch", { &g.noiseSwitchButton, L::noiseSwitch } },
            { "Noise", { &g.noiseSlider, L::noise } }, { "BBD Type", { &g.bbdTypeSlider, L::bbdType } },
            { "Module Order", { &g.moduleOrderButton, L::moduleOrder } },
            { "Processing Type", { &g.processingTypeButton, L::processingType } },
            { "A/B switch", { &g.abSwitchButton, L::abSwitch } }, { "A/B copy", { &g.abCopyButton, L::abCopy } },
            { "Mix Type", { &g.mixTypeSlider, L::mixType } }, { "M. Out", { &g.mainOutSlider, L::mainOut } },
            { "Ducking Pos", { &g.duckingPosBox, L::duckingPos } }, { "DKG Mode", { &g.duckingModeSlider, L::duckingMode } },
            { "DKG Ratio", { &g.duckingRatioSlider, L::duckingRatio } },
            { "DKG Threshold", { &g.duckingThresholdSlider, L::duckingThreshold } },
            { "gain reduction", { &g.gainReductionDisplay, L::gainReduction } },
            { "DKG Rel", { &g.duckingRelSlider, L::duckingRel } }, { "Reset", { &g.resetButton, L::reset } },
            { "Out display", { &g.outDisplay, L::outDisplay } }, { "Sat", { &g.satSlider, L::sat } },
            { "Sat display", { &g.satDisplay, L::satDisplay } }, { "Out", { &g.outSlider, L::out } },
            { "Mix", { &g.mixSlider, L::mix } }, { "level meter", { &g.levelMeter, L::levelMeter } },
            { "meter mode", { &g.meterModeButton, L::meterMode } }, { "animation", { &g.animation, L::animation } },
        };
    }
};

//==============================================================================
TEST_F (PluginGUITest, EveryChildTakesItsDesignRectangleScaledAndTruncated)
{
    for (auto size : { baseSize, wideSize })
    {
        auto& gui = openMain (size);
        for (const auto& [name, entry] : layoutTable (gui))
            EXPECT_EQ (entry.first->getBounds(), scaledDesign (entry.second, size)) << name << " at " << size.width;
        // A fresh processor starts delay first, so the delay panel belongs on the left here.
        EXPECT_EQ (gui.delayPanel.getBounds(), scaledDesign (L::leftSection, size));
        EXPECT_EQ (gui.reverbPanel.getBounds(), scaledDesign (L::rightSection, size));
    }

    // Worked values.
    auto& base = openMain (baseSize);
    // Literal results, independent of scaledDesign: a mistake shared by that helper and the
    // panel's own layout would pass the loop above but not these.
    EXPECT_EQ (base.resetButton.getBounds(), juce::Rectangle<int> (827, 175, 45, 45));
    EXPECT_EQ (base.duckingPosBox.getBounds(), juce::Rectangle<int> (950, 227, 50, 92));
    EXPECT_EQ (base.presetManager.getBounds(), juce::Rectangle<int> (200, 4, 600, 304));
    EXPECT_EQ (base.delayPanel.getBounds(), juce::Rectangle<int> (1, 0, 410, 609));
    EXPECT_EQ (base.reverbPanel.getBounds(), juce::Rectangle<int> (411, 0, 410, 609));
    // Both halves must be false: the button is neither visible nor added to any parent. It still
    // exists as a member and is bound to its parameter, as the attachment test shows.
    EXPECT_FALSE (base.infoDumpButton.isVisible() || base.infoDumpButton.getParentComponent() != nullptr);

    // This destroys the panel that base refers to, so all checks on base have to come before it.
    auto& wide = openMain (wideSize);
    EXPECT_EQ (wide.resetButton.getBounds(), juce::Rectangle<int> (1324, 280, 72, 72));
    EXPECT_EQ (wide.presetManager.getBounds(), juce::Rectangle<int> (320, 6, 961, 487));
}

TEST_F (PluginGUITest, ModuleOrderSwapsTheSectionPanelsAndTheBackground)
{
    auto& store = Artwork::Store::shared();
    // Comparing two juce::Image objects asks whether they share the same pixel data, not whether
    // they look alike. The background checks below therefore also require the panel to use the
    // very image the store hands out here.
    const auto delayFirst = store.image (K562_ARTWORK (_K562_background_DR_png, "_K562_background_DR.png"));
    const auto reverbFirst = store.image (K562_ARTWORK (_K562_background_RD_png, "_K562_background_RD.png"));

    auto& gui = openMain (wideSize);
    EXPECT_TRUE (gui.getBackground() == delayFirst);

    // There is no tick or wait between setting the parameter and checking: background and bounds
    // must already have changed when setValue returns.
    setValue (*processor, PluginIds::moduleOrder, 1.0f);
    EXPECT_TRUE (gui.getBackground() == reverbFirst);
    EXPECT_EQ (gui.reverbPanel.getBounds(), scaledDesign (L::leftSection, wideSize));
    EXPECT_EQ (gui.delayPanel.getBounds(), scaledDesign (L::rightSection, wideSize));

    setValue (*processor, PluginIds::moduleOrder, 0.0f);
    EXPECT_TRUE (gui.getBackground() == delayFirst);
    EXPECT_EQ (gui.delayPanel.getBounds(), scaledDesign (L::leftSection, wideSize));

    // Built on a reverb-first state: right from the start.
    setValue (*processor, PluginIds::moduleOrder, 1.0f);
    // Here the order is already 1 when the panel is built, so no parameter change arrives
    // afterwards to correct it. The constructor and first layout have to read the current value
    // themselves.
    auto& reopened = openMain (baseSize);
    EXPECT_TRUE (reopened.getBackground() == reverbFirst);
    EXPECT_EQ (reopened.reverbPanel.getBounds(), juce::Rectangle<int> (1, 0, 410, 609));
    EXPECT_EQ (reopened.delayPanel.getBounds(), juce::Rectangle<int> (411, 0, 410, 609));
}

TEST_F (PluginGUITest, LayoutSetsDragSensitivityByKnobKind)
{
    auto& gui = openMain (wideSize);
    // In JUCE the sensitivity is the number of pixels a drag needs to cover the full range. These
    // knobs take 1.3 times their height, truncated: a height of 72 would give 93.
    for (auto* s : { &gui.duckingThresholdSlider, &gui.outSlider, &gui.satSlider, &gui.mixSlider })
        EXPECT_EQ (s->getMouseDragSensitivity(), (int) ((float) s->getHeight() * 1.3f));
    // These two need a shorter drag, 0.8 times the height: a height of 72 would give 57.
    for (auto* s : { &gui.duckingRatioSlider, &gui.duckingRelSlider })
        EXPECT_EQ (s->getMouseDragSensitivity(), (int) ((float) s->getHeight() * 0.8f));
    // 250 is JUCE's default, so for these sliders the drag distance does not grow with the panel.
    for (auto* s : { &gui.noiseSlider, &gui.mixTypeSlider, &gui.duckingModeSlider, &gui.bbdTypeSlider, &gui.mainOutSlider })
        EXPECT_EQ (s->getMouseDragSensitivity(), 250);
}

//==============================================================================
TEST_F (PluginGUITest, EveryAttachmentMovesItsControlAndItsParameterBothWays)
{
    auto& gui = openMain();
    // Each row gives the value set on the parameter, then the value set on the slider. The first
    // must differ from the parameter's default once snapped to a legal value, or the helper stops:
    // a slider resting at its default would prove nothing. The second is compared with a small
    // tolerance, about 0.04 for -40.
    expectSliderBindings (*processor, {
        { PluginIds::noiseLevel, &gui.noiseSlider, -22.0f, -40.0f },
        { PluginIds::duckingThreshold, &gui.duckingThresholdSlider, -25.0f, -10.0f },
        { PluginIds::duckingRelease, &gui.duckingRelSlider, 300.0f, 50.0f },
        { PluginIds::duckingRatio, &gui.duckingRatioSlider, 8.0f, 4.0f },
        { PluginIds::duckingMode, &gui.duckingModeSlider, 3.0f, 1.0f },
        { PluginIds::mixType, &gui.mixTypeSlider, 3.0f, 5.0f },
        { PluginIds::outGain, &gui.outSlider, 4.5f, -6.0f },
        { PluginIds::outSat, &gui.satSlider, 7.0f, 2.0f },
        { PluginIds::outMix, &gui.mixSlider, 55.0f, 30.0f },
        { PluginIds::mainOut, &gui.mainOutSlider, 3.0f, -3.0f },
        { PluginIds::bbdType, &gui.bbdTypeSlider, 1.0f, 0.0f },
    });
    expectButtonBindings (*processor, {
        { PluginIds::infoDump, &gui.infoDumpButton }, { PluginIds::polarity, &gui.polarityButton },
        { PluginIds::bypass, &gui.bypassButton }, { PluginIds::oversampling, &gui.oversamplingButton },
        { PluginIds::noiseSwitch, &gui.noiseSwitchButton }, { PluginIds::moduleOrder, &gui.moduleOrderButton },
        { PluginIds::processingType, &gui.processingTypeButton }, { PluginIds::reset, &gui.resetButton },
    });

    // Ducking Pos: item i of the four stands for choice i.
    setValue (*processor, PluginIds::duckingPos, 0.0f);
    // A combo box reports its changes asynchronously, so the message loop has to run before either
    // side can be read. The sliders and buttons above needed no such wait.
    deliverAsyncUpdates();
    EXPECT_EQ (gui.duckingPosBox.getSelectedItemIndex(), 0);
    EXPECT_EQ (gui.duckingPosBox.getText(), "DLY");
    gui.duckingPosBox.setSelectedItemIndex (3);
    deliverAsyncUpdates();
    EXPECT_FLOAT_EQ (valueOf (*processor, PluginIds::duckingPos), 3.0f);
}

TEST_F (PluginGUITest, NamedControlsMapToTheirParametersAndKneeAndAttackHaveNoControl)
{
    auto& gui = openMain();
    // Only direct children are looked at, so the controls inside the two section panels do not
    // count. Both lists are sorted because the order of children is their stacking order, not
    // something this test fixes.
    EXPECT_EQ (parameterNamedChildren (gui, *processor),
               sorted ({ PluginIds::bypass, PluginIds::polarity, PluginIds::oversampling, PluginIds::reset,
                         PluginIds::outGain, PluginIds::outSat, PluginIds::outMix }));
    EXPECT_EQ (gui.bypassButton.getButtonText(), PluginIds::bypass);

    const auto& parameters = processor->getParameters();
    for (auto* c : std::initializer_list<juce::Component*> { &gui.bypassButton, &gui.polarityButton, &gui.oversamplingButton,
                                                              &gui.resetButton, &gui.outSlider, &gui.satSlider, &gui.mixSlider })
    {
        auto* p = parameters.getParameter (c->getName());
        ASSERT_NE (p, nullptr) << c->getName();
        // The cast reaches the flat parameter list of juce::AudioProcessor, since getParameters on
        // the processor's own type returns the object that looks parameters up by id. Both routes
        // must lead to the same parameter.
        EXPECT_EQ (static_cast<juce::AudioProcessor&> (*processor).getParameters()[p->getParameterIndex()], p) << c->getName();
    }

    juce::Array<juce::Slider*> sliders;
    collectSliders (gui, sliders);
    juce::Array<double> before;
    for (auto* s : sliders)
        before.add (s->getValue());
    // Neither value may move a slider at any depth. The comparison is exact and by index, which
    // works because the list of sliders is collected once and reused.
    setValue (*processor, PluginIds::duckingKnee, 17.0f);
    setValue (*processor, PluginIds::duckingAttack, 333.0f);
    for (int i = 0; i < sliders.size(); ++i)
        EXPECT_EQ (sliders[i]->getValue(), before[i]) << sliders[i]->getName();
}

//==============================================================================
TEST_F (PluginGUITest, BbdPowerAndNoiseSwitchDimTheirDependentsOneTickAtATime)
{
    auto& gui = openMain();
    auto alphas = [&] { return std::array<float, 3> { gui.bbdTypeSlider.getAlpha(), gui.noiseSwitchButton.getAlpha(), gui.noiseSlider.getAlpha() }; };
    using A = std::array<float, 3>;
    // The tolerance is needed because JUCE keeps a component's alpha in 8 bits: 0.45 is stored as
    // 115 / 255, which reads back as about 0.451.
    auto near = [] (A a, A b) { for (int i = 0; i < 3; ++i) if (std::abs (a[(size_t) i] - b[(size_t) i]) > 0.01f) return false; return true; };

    struct Step { float power, noise; A expected; };
    // With the power off all three are dimmed whatever the noise switch says; with the power on
    // only the noise slider follows the switch. The order matters as well: from the fourth row to
    // the fifth the power returns while the noise is off, so the first two must recover and the
    // slider must stay dim.
    const Step steps[] = {
        { 0.0f, 1.0f, { 0.45f, 0.45f, 0.45f } },
        { 1.0f, 1.0f, { 1.0f, 1.0f, 1.0f } },
        { 1.0f, 0.0f, { 1.0f, 1.0f, 0.45f } },
        { 0.0f, 0.0f, { 0.45f, 0.45f, 0.45f } },
        { 1.0f, 0.0f, { 1.0f, 1.0f, 0.45f } },
        { 1.0f, 1.0f, { 1.0f, 1.0f, 1.0f } },
    };
    for (const auto& s : steps)
    {
        setValue (*processor, PluginIds::bbdPower, s.power);
        setValue (*processor, PluginIds::noiseSwitch, s.noise);
        // One tick must settle both changes, including the rows where power and noise switch
        // change together.
        tick (gui);
        EXPECT_TRUE (near (alphas(), s.expected)) << "power " << s.power << " noise " << s.noise << ": "
                                                  << alphas()[0] << " " << alphas()[1] << " " << alphas()[2];
    }
}

TEST_F (PluginGUITest, MonoTrackDimsAndLocksRightOffsetAndPingPongUntilStereoReturns)
{
    auto& gui = openMain();
    auto& offsetR = gui.delayPanel.offsetRKnob;
    auto& pingPong = gui.delayPanel.pingPongSelector;

    setBusLayout (*processor, juce::AudioChannelSet::mono());
    // The dimming is the work of the behaviour timer, so a change of bus layout shows on the panel
    // at the next tick.
    tick (gui);
    for (auto* c : { static_cast<juce::Component*> (&offsetR), static_cast<juce::Component*> (&pingPong) })
    {
        EXPECT_NEAR (c->getAlpha(), 0.45f, 0.01f);
        // Dimming alone would still let the control be moved; on a mono track it has to be
        // disabled too.
        EXPECT_FALSE (c->isEnabled());
    }

    setBusLayout (*processor, juce::AudioChannelSet::stereo());
    tick (gui);
    for (auto* c : { static_cast<juce::Component*> (&offsetR), static_cast<juce::Component*> (&pingPong) })
    {
        EXPECT_FLOAT_EQ (c->getAlpha(), 1.0f);
        EXPECT_TRUE (c->isEnabled());
    }
}

TEST_F (PluginGUITest, CtrlAltSwitchesTheFifteenControlsOffAndBothKeysUpSwitchThemOn)
{
    auto& gui = openMain();
    // The panel asks this replaceable function which controls are under the pointer. Answering yes
    // for all of them makes one tick switch every control in the list.
    gui.isTouchedByPointer = [] (juce::Component&) { return true; };
    const auto& controls = gui.getSwitchableControls();
    // Fatal on a mismatch, because the loop below uses each position as an index into the list of
    // expected names.
    ASSERT_EQ (controls.size(), 15u);

    const juce::StringArray expectedNames {
        PluginIds::offsetL, PluginIds::offsetR, PluginIds::texture, PluginIds::modDepth, PluginIds::bbdSat,
        PluginIds::bbdBw, PluginIds::bbdLpf, PluginIds::bbdHpf, PluginIds::preDelay, PluginIds::damping,
        PluginIds::revSat, PluginIds::revBandwidth, PluginIds::revLpf, PluginIds::revHpf, PluginIds::outSat
    };
    for (size_t i = 0; i < controls.size(); ++i)
        EXPECT_EQ (controls[i]->getName(), expectedNames[(int) i]);

    // Switching off has to show in three places: the processor's flag, found by the control's
    // name, the alpha and the enabled state. The 0.5 here is distinct from the 0.45 that marks
    // controls dimmed by power, noise or a mono track.
    auto expectAll = [&] (bool on, const char* when)
    {
        for (auto* c : controls)
        {
            EXPECT_EQ (processor->isControlEnabled (c->getName()), on) << c->getName() << " " << when;
            EXPECT_NEAR (c->getAlpha(), on ? 1.0f : 0.5f, 0.01f) << c->getName() << " " << when;
            EXPECT_EQ (c->isEnabled(), on) << c->getName() << " " << when;
        }
    };

    {
        // The panel reads JUCE's global modifier state, which this object sets and clears again at
        // the end of its scope. The tick therefore has to sit inside the braces.
        ScopedModifiers keys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier);
        tick (gui);
        expectAll (false, "with Ctrl+Alt");
    }
    {
        // Letting go of one key must not switch the controls back on, though the full combination
        // is no longer held. Otherwise releasing the two keys a moment apart would undo the action
        // at once.
        ScopedModifiers keys (juce::ModifierKeys::ctrlModifier);
        tick (gui);
        expectAll (false, "with Ctrl still held");
    }
    tick (gui);
    expectAll (true, "with both keys up");
}

TEST_F (PluginGUITest, OnlyTouchedControlsSwitchOffAndOneKeyAloneDoesNothing)
{
    auto& gui = openMain();
    juce::Array<juce::Component*> touched { &gui.delayPanel.offsetLKnob, &gui.delayPanel.lpfSlider };
    gui.isTouchedByPointer = [&] (juce::Component& c) { return touched.contains (&c); };

    {
        // Alt alone must leave even the two touched controls on.
        ScopedModifiers keys (juce::ModifierKeys::altModifier);
        tick (gui);
        for (auto* c : gui.getSwitchableControls())
            EXPECT_TRUE (processor->isControlEnabled (c->getName())) << c->getName();
    }
    {
        ScopedModifiers keys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier);
        tick (gui);
        // Compares the whole list, so an untouched control that goes off fails as well as a
        // touched one that stays on.
        for (auto* c : gui.getSwitchableControls())
            EXPECT_EQ (processor->isControlEnabled (c->getName()), ! touched.contains (c)) << c->getName();
    }
    tick (gui);
    for (auto* c : gui.getSwitchableControls())
        EXPECT_TRUE (processor->isControlEnabled (c->getName())) << c->getName();
}

TEST_F (PluginGUITest, SwitchingOnAgainKeepsATempoLockedKnobDisabled)
{
    auto& gui = openMain();
    setValue (*processor, PluginIds::revLockToDaw, 1.0f);
    // Called by hand so that the tempo lock has disabled the knob before the keys come into play.
    // The rest of the test relies on this order.
    gui.reverbPanel.timerCallback (SectionPanel::tempoTimer);
    ASSERT_FALSE (gui.reverbPanel.preDelayKnob.isEnabled());

    gui.isTouchedByPointer = [&] (juce::Component& c) { return &c == &gui.reverbPanel.preDelayKnob; };
    {
        ScopedModifiers keys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier);
        tick (gui);
    }
    // The combination must reach the knob although it is already disabled by the tempo lock.
    ASSERT_FALSE (processor->isControlEnabled (PluginIds::preDelay));
    tick (gui);
    // Two separate reasons can disable this knob. Releasing the keys clears the processor's flag,
    // but the component may only be enabled again when the tempo lock is gone too. Restoring it
    // unconditionally would make a locked knob movable.
    EXPECT_TRUE (processor->isControlEnabled (PluginIds::preDelay));
    EXPECT_FALSE (gui.reverbPanel.preDelayKnob.isEnabled()) << "still locked to the host tempo";
}

//==============================================================================
TEST_F (PluginGUITest, RoutingIconsShowTheFrameOfEveryPowerRoutingAndOrder)
{
    auto& gui = openMain();
    const auto& delayFrames = gui.getDelayIconFrames();
    const auto& reverbFrames = gui.getReverbIconFrames();
    ASSERT_EQ (delayFrames.size(), 2);
    ASSERT_EQ (reverbFrames.size(), 2);
    EXPECT_EQ (delayFrames[0].getBounds(), juce::Rectangle<int> (0, 0, 30, 26));

    // Counts through all on/off combinations of four switches, one bit each. For example, 11 is 8
    // + 2 + 1: both sections on, in series, reverb first, so the delay icon takes frame 1 and the
    // reverb icon frame 0. With 7 the chain is parallel and both take frame 0.
    for (int combination = 0; combination < 16; ++combination)
    {
        const bool delayOn = combination & 1, reverbOn = combination & 2, parallel = combination & 4, reverbFirst = combination & 8;
        setValue (*processor, PluginIds::bbdPower, delayOn ? 1.0f : 0.0f);
        setValue (*processor, PluginIds::revPower, reverbOn ? 1.0f : 0.0f);
        setValue (*processor, PluginIds::processingType, parallel ? 1.0f : 0.0f);
        setValue (*processor, PluginIds::moduleOrder, reverbFirst ? 1.0f : 0.0f);

        // Only the section running second in a series chain with both on is fed by the other.
        const bool series = delayOn && reverbOn && ! parallel;
        const int delayFrame = series && reverbFirst ? 1 : 0;
        const int reverbFrame = series && ! reverbFirst ? 1 : 0;

        juce::Image drawn (juce::Image::ARGB, baseSize.width, baseSize.height, true);
        {
            juce::Graphics g (drawn);
            // Calling paint directly draws only what the panel itself paints, without its
            // children, on a transparent image. That is what makes an exact comparison with the
            // icons alone possible.
            gui.paint (g);
        }

        // The areas: the left icon under the left section, the right one under the right.
        const juce::Rectangle<float> left { 1001.0f * 287.5f / 1001.0f, 609.0f * 563.5f / 609.0f, 15.0f, 13.0f };
        const juce::Rectangle<float> right { 696.0f, 563.5f, 15.0f, 13.0f };
        EXPECT_EQ (gui.getDelayIconArea(), reverbFirst ? right : left) << combination;
        EXPECT_EQ (gui.getReverbIconArea(), reverbFirst ? left : right) << combination;

        juce::Image expected (juce::Image::ARGB, baseSize.width, baseSize.height, true);
        {
            juce::Graphics g (expected);
            // Drawn with the same areas and the same scaling as the panel is expected to use,
            // since the half-pixel positions blend the edges and any other route would give
            // slightly different colours.
            g.drawImage (delayFrames[delayFrame], gui.getDelayIconArea(), juce::RectanglePlacement::stretchToFit);
            g.drawImage (reverbFrames[reverbFrame], gui.getReverbIconArea(), juce::RectanglePlacement::stretchToFit);
        }

        bool same = true;
        const juce::Image::BitmapData a (drawn, juce::Image::BitmapData::readOnly), b (expected, juce::Image::BitmapData::readOnly);
        // The band covers both icons, which lie within x 287.5 to 711 and y 563.5 to 576.5, with
        // some margin. Anything else the panel paints there counts as a difference too. The scan
        // stops at the first one.
        for (int y = 555; y < 585 && same; ++y)
            for (int x = 280; x < 720 && same; ++x)
                same = a.getPixelColour (x, y) == b.getPixelColour (x, y);
        EXPECT_TRUE (same) << "delay " << delayOn << " reverb " << reverbOn << " parallel " << parallel << " reverb first " << reverbFirst;
        // Two blank images would also be equal, so the delay icon must have left some ink.
        EXPECT_GT (inkedPixels (drawn, gui.getDelayIconArea().getSmallestIntegerContainer()), 0) << combination;
    }
}

//==============================================================================
TEST_F (PluginGUITest, MeterModeClickFlipsTheMeterAndTheHostHearsOfItWithinOneEditTick)
{
    auto& gui = openMain();
    EXPECT_FALSE (gui.meterModeButton.getToggleState()) << "no stored mode reads as 0";
    EXPECT_EQ (gui.levelMeter.getMode(), IOMeter::peaks);
    EXPECT_EQ (gui.getTimerInterval (PluginGUI::editTimer), 500);
    EXPECT_EQ (gui.getTimerInterval (PluginGUI::behaviourTimer), 100);

    ParameterChangeCounter host;
    // Paired with the removeListener at the end of the test. Only non-fatal checks stand in
    // between, so a failing one cannot skip the removal.
    processor->addListener (&host);
    const int infoDumpIndex = parameter (*processor, PluginIds::infoDump).getParameterIndex();

    click (gui.meterModeButton);
    EXPECT_EQ (gui.levelMeter.getMode(), IOMeter::secondValues);
    // The meter mode is stored in the state tree, not in a parameter, so the host hears nothing of
    // the click itself. The edited flag carries the news to the edit timer.
    EXPECT_TRUE ((bool) processor->findStateValue (PluginIds::ioMeterMode, PluginIds::EXTRA).getValue());
    EXPECT_TRUE (processor->editedFlag.load());
    EXPECT_FALSE (host.changed.contains (infoDumpIndex)) << "no parameter changed yet";

    const float infoDumpBefore = valueOf (*processor, PluginIds::infoDump);
    // The edit timer turns the flag into something a host notices: it changes the info dump
    // parameter and clears the flag. The value has to really differ from before, whichever way it
    // goes.
    gui.timerCallback (PluginGUI::editTimer);
    deliverAsyncUpdates();
    EXPECT_TRUE (host.changed.contains (infoDumpIndex));
    EXPECT_NE (valueOf (*processor, PluginIds::infoDump), infoDumpBefore);
    EXPECT_FALSE (processor->editedFlag.load());

    host.changed.clear();
    // With the flag cleared, a further tick must stay silent, or the host would be told of an edit
    // every 500 ms.
    gui.timerCallback (PluginGUI::editTimer);
    deliverAsyncUpdates();
    EXPECT_FALSE (host.changed.contains (infoDumpIndex)) << "nothing new to report";

    click (gui.meterModeButton);
    EXPECT_EQ (gui.levelMeter.getMode(), IOMeter::peaks);
    processor->removeListener (&host);
}

TEST_F (PluginGUITest, StoredMeterModeAndSizeReachTheState)
{
    // Set before the panel exists, so the button and the meter can only have it from reading the
    // state while being built.
    processor->setStateValue (1, PluginIds::ioMeterMode, PluginIds::EXTRA);
    auto& gui = openMain (wideSize);
    EXPECT_TRUE (gui.meterModeButton.getToggleState());
    EXPECT_EQ (gui.levelMeter.getMode(), IOMeter::secondValues);

    // Cleared first, so that the flag found set below is due to storeSize and not to anything
    // earlier.
    processor->editedFlag = false;
    gui.storeSize();
    EXPECT_EQ ((int) processor->findStateValue (PluginIds::width, PluginIds::EXTRA).getValue(), 1602);
    EXPECT_EQ ((int) processor->findStateValue (PluginIds::height, PluginIds::EXTRA).getValue(), 975);
    EXPECT_TRUE (processor->editedFlag.load());
}

//==============================================================================
TEST_F (PluginGUITest, ABSwitchAndCopyRestoreExactValuesAndSurviveReopening)
{
    auto& gui = openMain();
    setValue (*processor, PluginIds::outGain, 2.5f);

    click (gui.abSwitchButton);                       // to B: B was empty, nothing changes
    EXPECT_EQ (processor->abSide.load(), 1);
    EXPECT_FLOAT_EQ (valueOf (*processor, PluginIds::outGain), 2.5f);

    // Only B is changed here. Going back must then bring 2.5, which shows that leaving a side
    // keeps its values and that the two sides are separate.
    setValue (*processor, PluginIds::outGain, -4.0f);
    EXPECT_FLOAT_EQ ((float) gui.outSlider.getValue(), -4.0f);
    click (gui.abSwitchButton);                       // back to A
    EXPECT_EQ (processor->abSide.load(), 0);
    EXPECT_FLOAT_EQ (valueOf (*processor, PluginIds::outGain), 2.5f);
    EXPECT_FLOAT_EQ ((float) gui.outSlider.getValue(), 2.5f);

    // A/B copy on A: B becomes A as it is now; the copy button's release click does nothing.
    click (gui.abCopyButton);
    click (gui.abCopyButton);
    // A moves on after the copy, so the sides can be told apart again: B holds 2.5 in place of its
    // earlier -4, and A holds 7.
    setValue (*processor, PluginIds::outGain, 7.0f);

    // Reopen the editor: the slots and the side live in the processor.
    auto& reopened = openMain();
    EXPECT_FALSE (reopened.abSwitchButton.getToggleState());
    // Leaves the processor on side B, which the next reopening depends on.
    click (reopened.abSwitchButton);
    EXPECT_FLOAT_EQ (valueOf (*processor, PluginIds::outGain), 2.5f) << "B holds the copy";

    auto& again = openMain();
    EXPECT_TRUE (again.abSwitchButton.getToggleState()) << "the switch starts on the processor's side";
    // The switch started on, so this click turns it off and leads to A, whose 7 was kept when the
    // earlier panel left that side.
    click (again.abSwitchButton);
    EXPECT_FLOAT_EQ (valueOf (*processor, PluginIds::outGain), 7.0f);
}

TEST_F (PluginGUITest, AfterAnABSwitchTheMeterFollowsTheRestoredMeterMode)
{
    auto& gui = openMain();
    click (gui.meterModeButton);                      // A: meter mode on
    // B is still empty, so it takes over the current state, meter mode included. The next click
    // therefore switches the mode off for B alone.
    click (gui.abSwitchButton);                       // B starts equal
    click (gui.meterModeButton);                      // B: meter mode off
    ASSERT_EQ (gui.levelMeter.getMode(), IOMeter::peaks);

    // The restored mode comes from the state tree, so no parameter change announces it: the button
    // and the meter have to be refreshed as part of the switch.
    click (gui.abSwitchButton);                       // back to A
    EXPECT_TRUE (gui.meterModeButton.getToggleState());
    EXPECT_EQ (gui.levelMeter.getMode(), IOMeter::secondValues);
}

TEST_F (PluginGUITest, PresetChangeClicksResetAndTheMeterFollowsTheLoadedMode)
{
    auto& gui = openMain();
    ASSERT_TRUE (gui.presetManager.onPresetChanged != nullptr);
    const bool resetBefore = gui.resetButton.getToggleState();

    // Puts the mode into the state as a loaded preset would, then calls the callback by hand. The
    // panel has to read the mode again at that point.
    processor->setStateValue (1, PluginIds::ioMeterMode, PluginIds::EXTRA);
    gui.presetManager.onPresetChanged (1);
    deliverAsyncUpdates();
    // Only a change is required, not a particular state: each preset change flips the button from
    // wherever it stood.
    EXPECT_NE (gui.resetButton.getToggleState(), resetBefore);
    EXPECT_TRUE (gui.meterModeButton.getToggleState());
    EXPECT_EQ (gui.levelMeter.getMode(), IOMeter::secondValues);
}

//==============================================================================
TEST_F (PluginGUITest, MonoTrackNoticesShowTheirTextsInTheWideBoxOnlyOnAMonoTrack)
{
    auto& gui = openMain();
    auto& offsetR = gui.delayPanel.offsetRKnob;
    auto& pingPong = gui.delayPanel.pingPongSelector;

    // Stereo, R Offset switched off by Ctrl+Alt (alpha 0.5): no notice.
    gui.isTouchedByPointer = [&] (juce::Component& c) { return &c == &offsetR; };
    {
        ScopedModifiers keys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier);
        tick (gui);
    }
    ASSERT_NEAR (offsetR.getAlpha(), 0.5f, 0.01f);
    // The panel's own handler is called with an event that names the child as its source, and it
    // decides from that component. A dimmed, disabled knob is not enough for a notice: the track
    // must be mono.
    gui.mouseDown (mouseEventAt (offsetR, { 5.0f, 5.0f }));
    EXPECT_FALSE (gui.toast.isShowing());
    // The keys are up by now, so this tick switches R Offset on again and the mono part starts
    // with only the mono lock in play.
    tick (gui);

    setBusLayout (*processor, juce::AudioChannelSet::mono());
    tick (gui);

    // The texts are compared character for character, so changing the wording in the panel means
    // changing it here as well.
    const juce::String opening ("This is a mono track. Please Insert K562 to on a stereo track to use ");
    struct Case { juce::Component* control; juce::String text; };
    const Case cases[] = {
        { &offsetR, opening + "\"Right Channel Delay Offet\"" },
        { &pingPong, opening + "\"Ping Pong\"" },
    };
    for (const auto& c : cases)
    {
        gui.mouseDown (mouseEventAt (*c.control, { 5.0f, 5.0f }));
        EXPECT_TRUE (gui.toast.isShowing());
        EXPECT_EQ (gui.toast.getText(), c.text);
        EXPECT_EQ (gui.toast.getParentComponent(), &gui);
        // The box leaves 200 pixels on its left and 201 on its right in the 1001 wide panel.
        EXPECT_EQ (gui.toast.getBox(), juce::Rectangle<int> (200, 132, 600, 40)) << "wide box";
    }

    // A click on R Offset's value label is a click on R Offset.
    gui.createComponentSnapshot (gui.getLocalBounds());          // the looks attach on their first paint
    juce::Component* label = nullptr;
    for (auto* child : offsetR.getChildren())
        if (dynamic_cast<juce::Label*> (child) != nullptr)
            label = child;
    ASSERT_NE (label, nullptr);
    gui.toast.setVisible (false);
    // The event names the label, not the knob, so the panel has to look at the label's parent. The
    // last text shown was the one for Ping Pong, so finding the R Offset text proves that this
    // click set it.
    gui.mouseDown (mouseEventAt (*label, { 2.0f, 2.0f }));
    EXPECT_EQ (gui.toast.getText(), cases[0].text);

    // Other controls say nothing.
    gui.toast.setVisible (false);
    const auto textBefore = gui.toast.getText();
    gui.mouseDown (mouseEventAt (gui.delayPanel.offsetLKnob, { 5.0f, 5.0f }));
    EXPECT_EQ (gui.toast.getText(), textBefore);
}

//==============================================================================
TEST_F (PluginGUITest, PanelRendersOverItsBackgroundAtBothSizes)
{
    for (auto size : { baseSize, wideSize })
    {
        auto& gui = openMain (size);
        // Lets the dimming for the current state take effect before anything is drawn.
        tick (gui);
        juce::Image composed (juce::Image::ARGB, size.width, size.height, true);
        {
            juce::Graphics g (composed);
            // The background is drawn separately here because the ink check below needs a snapshot
            // of the panel without it. The composed picture is only written out for viewing.
            g.drawImage (gui.getBackground(), composed.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
            g.drawImageAt (gui.createComponentSnapshot (gui.getLocalBounds(), true, 1.0f), 0, 0);
        }
        EXPECT_TRUE (writePng (composed, snapshotFolder().getChildFile ("main-panel-" + juce::String (size.width) + ".png")));

        const auto alone = gui.createComponentSnapshot (gui.getLocalBounds(), true, 1.0f);
        for (auto* c : std::initializer_list<juce::Component*> { &gui.resetButton, &gui.outSlider, &gui.satSlider, &gui.mixSlider,
                                                                  &gui.duckingThresholdSlider, &gui.bypassButton, &gui.abSwitchButton })
            EXPECT_GT (inkedPixels (alone, c->getBounds()), c->getWidth() * c->getHeight() / 10) << c->getBounds().toString();
    }
}

TEST_F (PluginGUITest, MonoNoticeRendersOverThePanel)
{
    auto& gui = openMain (baseSize);
    setBusLayout (*processor, juce::AudioChannelSet::mono());
    tick (gui);
    gui.mouseDown (mouseEventAt (gui.delayPanel.pingPongSelector, { 5.0f, 5.0f }));
    // Steps the fade-in by hand until the notice is opaque. The limit of ten keeps a fade that
    // never completes from looping forever; the assertion after it then fails the test.
    for (int i = 0; i < 10 && gui.toast.getMessageAlpha() < 1.0f; ++i)
        gui.toast.timerCallback (ToastMessage::fadeInTimer);
    ASSERT_FLOAT_EQ (gui.toast.getMessageAlpha(), 1.0f);

    juce::Image composed (juce::Image::ARGB, baseSize.width, baseSize.height, true);
    {
        juce::Graphics g (composed);
        g.drawImage (gui.getBackground(), composed.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
        g.drawImageAt (gui.createComponentSnapshot (gui.getLocalBounds(), true, 1.0f), 0, 0);
    }
    EXPECT_TRUE (writePng (composed, snapshotFolder().getChildFile ("main-panel-mono-notice.png")));
    // The snapshot holds only the box, so the area counted starts at 0, 0 and not at the box's
    // place in the panel. Of the 600 x 40 box, more than 12000 pixels must be inked.
    EXPECT_GT (inkedPixels (gui.toast.createComponentSnapshot (gui.toast.getBox(), true, 1.0f),
                            { 0, 0, gui.toast.getBox().getWidth(), gui.toast.getBox().getHeight() }),
               gui.toast.getBox().getWidth() * gui.toast.getBox().getHeight() / 2);
}

TEST_F (PluginGUITest, RingDisplaysFollowTheOutAndSatKnobs)
{
    auto& gui = openMain();
    struct Case { juce::String id; float value; ExtraComponent* display; float expected; };
    // The expected position is the value's share of its range: -12 to 12 for the output gain, so 6
    // gives 18 / 24 = 0.75, and 0 to 10 for the saturation, so 2.5 gives 0.25.
    const Case cases[] = {
        { PluginIds::outGain, 6.0f, &gui.outDisplay, (6.0f + 12.0f) / 24.0f },
        { PluginIds::outGain, -12.0f, &gui.outDisplay, 0.0f },
        { PluginIds::outGain, 12.0f, &gui.outDisplay, 1.0f },
        { PluginIds::outSat, 2.5f, &gui.satDisplay, 0.25f },
        { PluginIds::outSat, 10.0f, &gui.satDisplay, 1.0f },
    };
    for (const auto& c : cases)
    {
        setValue (*processor, c.id, c.value);
        // A single frame must bring the display exactly to its new position, with no gliding over
        // several frames.
        c.display->timerCallback (ExtraComponent::frameTimer);
        EXPECT_FLOAT_EQ (c.display->getPosition(), c.expected) << c.id << " " << c.value;
    }
}

//==============================================================================
namespace
{
    // The bounding box of the readout's yellow ink in a snapshot of one slider.
    juce::Rectangle<int> yellowInk (const juce::Image& image)
    {
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        // The edges start outside the image on the opposite sides, so the first matching pixel
        // sets all four. A right edge still at -1 means nothing matched.
        int left = image.getWidth(), right = -1, top = image.getHeight(), bottom = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = data.getPixelColour (x, y);
                // Fairly opaque, strong in red and green and weak in blue. White or grey parts
                // fail on blue and faint edge pixels on alpha, so the box can be slightly tighter
                // than the glyphs.
                if (c.getAlpha() > 128 && c.getRed() > 160 && c.getGreen() > 160 && c.getBlue() < 90)
                {
                    left = juce::jmin (left, x); right = juce::jmax (right, x);
                    top = juce::jmin (top, y); bottom = juce::jmax (bottom, y);
                }
            }
        // Both edges are inclusive, hence the + 1: ink from column 3 to column 7 is 5 wide.
        return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (left, top, right - left + 1, bottom - top + 1);
    }
}

TEST_F (PluginGUITest, TopBarReadoutsShowTheirWidestValuesWholeAtBothSizes)
{
    for (auto size : { baseSize, wideSize })
    {
        auto& gui = openMain (size);
        struct Readout { const char* name; MSlider& slider; LAFs::SliderLAF& look; };
        for (const auto& r : { Readout { "Noise", gui.noiseSlider, gui.noiseLook }, Readout { "M. Out", gui.mainOutSlider, gui.mainOutLook } })
        {
            for (double v : { r.slider.getMinimum(), r.slider.getMaximum() })
            {
                // Without a notification the parameter stays as it is; only the drawn text matters
                // here.
                r.slider.setValue (v, juce::dontSendNotification);
                const auto image = r.slider.createComponentSnapshot (r.slider.getLocalBounds(), true, 1.0f);
                const auto text = juce::String (v, 1);
                const float W = (float) r.slider.getWidth(), H = (float) r.slider.getHeight();

                // Centred on 0.8 W, the text has 0.2 W on either side before the slider's edge.
                const auto font = r.look.readoutFont (r.slider);
                // For a slider 100 wide the text may take at most 40, filling 60 to 100.
                EXPECT_LE (font.getStringWidthFloat (text), 0.4f * W) << r.name << " " << text << " at " << size.width;
                EXPECT_LE (font.getHeight(), H) << r.name << " at " << size.width;

                // Nothing cut off by the slider's edges, and no ellipsis in place of digits.
                const auto ink = yellowInk (image);
                ASSERT_FALSE (ink.isEmpty()) << r.name << " at " << size.width;
                EXPECT_GT (ink.getX(), (int) (0.5f * W)) << r.name << " " << text << " at " << size.width;
                // getRight is one past the last inked column, so at least one clear column must
                // remain at the edge. Text cut off by the edge would have ink in that column.
                EXPECT_LT (ink.getRight(), (int) W) << r.name << " " << text << " at " << size.width;
                EXPECT_GT (ink.getY(), 0) << r.name << " at " << size.width;
                EXPECT_LT (ink.getBottom(), (int) H) << r.name << " at " << size.width;
                // An ellipsis or missing digits would make the ink clearly narrower than the
                // measured text. The 20% allowance covers the blank space beside the glyphs and
                // the edge pixels yellowInk leaves out.
                EXPECT_GT (ink.getWidth(), (int) (font.getStringWidthFloat (text) * 0.8f)) << r.name << " " << text << " at " << size.width;
            }
        }
    }
}

TEST_F (PluginGUITest, DuckingModeTabsLeaveTheDropDownFaceClear)
{
    for (auto size : { baseSize, wideSize })
    {
        auto& gui = openMain (size);
        auto& tabs = gui.duckingModeSlider;
        // Both are direct children of the panel, so subtracting their positions gives the
        // drop-down's left edge in the tabs' own coordinates.
        const int faceLeft = gui.duckingPosBox.getX() - tabs.getX();
        ASSERT_GT (faceLeft, 0);
        // The test means something only while the two overlap. Without an overlap the area
        // examined below would be empty and count zero ink whatever is drawn.
        ASSERT_LT (faceLeft, tabs.getWidth()) << "the face starts over the tabs' last segment";

        for (double mode : { 0.0, 1.0, 2.0, 3.0 })
        {
            tabs.setValue (mode, juce::dontSendNotification);
            const auto image = tabs.createComponentSnapshot (tabs.getLocalBounds(), true, 1.0f);
            const juce::Rectangle<int> underFace (faceLeft, 0, tabs.getWidth() - faceLeft, tabs.getHeight());
            // Not a single pixel with any opacity may lie under the drop-down, in each of the four
            // modes.
            EXPECT_EQ (inkedPixels (image, underFace), 0) << "mode " << mode << " at " << size.width;
            // Guards against tabs that draw nothing at all, which would pass the check above.
            EXPECT_GT (inkedPixels (image, tabs.getLocalBounds().withRight (faceLeft)), tabs.getWidth() * tabs.getHeight() / 4)
                << "mode " << mode << " at " << size.width;
        }
    }
}
