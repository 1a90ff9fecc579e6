/*
 * Builds the main panel's controls, ties them to the processor's parameters and keeps the picture
 * in step with the state. Parameter values travel through JUCE attachments. Values that are not
 * parameters, such as the meter mode and the panel size, are written to the state directly and
 * raise `editedFlag`, which the slow timer turns into a click on a hidden button that is attached
 * to a parameter. The fast timer polls for conditions that change what is dimmed or which routing
 * icon is due. Module Order decides the background, the sides of the two section panels and the
 * places of their icons, so these three must change together.
 */
#include "editor/PluginGUI.h"
#include "BinaryData.h"
#include "editor/ABComparison.h"
#include "editor/DesignScaling.h"
#include "editor/MainPanelLayout.h"
#include "editor/MainPanelRules.h"
#include "controls/ArtworkStore.h"
#include "editor/RoutingIcons.h"
#include "processor/PluginProcessor.h"

namespace
{
    // The reduction at which the gain-reduction ring is full; larger readings are clamped to it.
    constexpr float maxGainReductionDb = 30.0f;

    // The two frames stacked in a routing icon: frame i is the i-th half of its height.
    juce::Array<juce::Image> framesOf (const Artwork::Source& icon)
    {
        juce::Array<juce::Image> frames;
        // A frame the store cannot deliver is left out, so the array may be shorter than
        // `numFrames()` and an index in it matches the frame number only when no frame is missing.
        for (int i = 0; i < icon.numFrames(); ++i)
            if (auto frame = Artwork::Store::shared().frame (icon, i); frame.isValid())
                frames.add (frame);
        return frames;
    }
}

PluginGUI::PluginGUI (PluginProcessor& p)
    : juce::AudioProcessorEditor (p),
      processor (&p)
{
    bypassButton.setName (PluginIds::bypass);
    bypassButton.setButtonText (PluginIds::bypass);
    polarityButton.setName (PluginIds::polarity);
    oversamplingButton.setName (PluginIds::oversampling);
    resetButton.setName (PluginIds::reset);

    // The attachments come before the set-up calls below: they put the parameter values into the
    // controls while this panel is not yet their listener, so the handlers that `setupButton` runs
    // already see the stored toggle states.
    createAttachments();

    // Drawn from the shared artwork store when painted: nothing is decoded here.
    delayIcon  = K562_ARTWORK (ICONS_dry_rev_png, "ICONS_dry_rev.png");
    reverbIcon = K562_ARTWORK (ICONS_dry_dly_png, "ICONS_dry_dly.png");

    addAndMakeVisible (delayPanel);
    addAndMakeVisible (reverbPanel);

    setupButton (bypassButton, bypassLook, true);
    setupButton (polarityButton, polarityLook, false);
    setupButton (oversamplingButton, oversamplingLook, false);
    // Running the handler here picks the background for the stored order. The panel has no size
    // yet, so `applyModuleOrder` leaves the layout to the first `resized`.
    setupButton (moduleOrderButton, moduleOrderLook, true);

    mixTypeLook.enableTextEntry();
    setupSlider (mixTypeSlider, mixTypeLook);

    setupButton (processingTypeButton, processingTypeLook, false);
    setupButton (abSwitchButton, abSwitchLook, false);
    setupButton (abCopyButton, abCopyLook, false);
    // The A/B switch has no attachment; the processor remembers the side while no editor is open.
    // This panel is already the button's listener, so a notification here would run `switchAbSide`
    // and switch sides merely because the window opened.
    abSwitchButton.setToggleState (processor->abSide.load() != 0, juce::dontSendNotification);
    abCopyLook.setStateFrames (processor->abSide.load() != 0);

    setupButton (noiseSwitchButton, noiseSwitchLook, false);

    noiseLook.enableTextEntry();
    setupSlider (noiseSlider, noiseLook);
    mainOutLook.enableTextEntry();
    setupSlider (mainOutSlider, mainOutLook);

    duckingThresholdSlider.setHitCircle (1.0f, 0.816f, 1.0f);
    setupSlider (duckingThresholdSlider, duckingThresholdLook);
    addAndMakeVisible (gainReductionDisplay);

    duckingRelSlider.setHitArc (false, 0.55f);
    setupSlider (duckingRelSlider, duckingRelLook);

    // Item IDs are the position index plus one, so the first position has ID 1. The box gets its
    // items first and its attachment afterwards, unlike the other controls, which are attached in
    // `createAttachments`.
    for (int i = 0; i < PluginIds::duckingPositionNames.size(); ++i)
        duckingPosBox.addItem (PluginIds::duckingPositionNames[i], i + 1);
    duckingPosBox.addListener (this);
    duckingPosBox.onChange = [] {};
    addAndMakeVisible (duckingPosBox);
    duckingPosAttachment = MComboBoxParameterAttachment::create (processor->parameters, PluginIds::duckingPos, duckingPosBox);

    duckingRatioSlider.setHitArc (true, 0.55f);
    setupSlider (duckingRatioSlider, duckingRatioLook);
    setupSlider (duckingModeSlider, duckingModeLook);
    addAndMakeVisible (animation);

    resetButton.setHitArea (0.15f, 0.15f, 0.7f, 0.7f);
    setupButton (resetButton, resetLook, false);

    outSlider.setHitCircle (1.0f, 0.816f, 1.0f);
    setupSlider (outSlider, outLook);
    addAndMakeVisible (outDisplay);
    satSlider.setHitCircle (1.0f, 0.816f, 1.0f);
    setupSlider (satSlider, satLook);
    addAndMakeVisible (satDisplay);
    mixSlider.setHitCircle (1.0f, 0.816f, 1.0f);
    setupSlider (mixSlider, mixLook);
    setupSlider (bbdTypeSlider, bbdTypeLook);
    addAndMakeVisible (levelMeter);

    // The meter mode is no parameter, so no attachment brings it back; it is read from the state
    // before the button is shown.
    applyMeterModeFromState();
    setupButton (meterModeButton, meterModeLook, false);

    addAndMakeVisible (presetManager);
    // `triggerClick` only posts the click, so the reset button's toggle flips after this callback
    // has returned, while the meter mode follows the loaded state at once.
    presetManager.onPresetChanged = [this] (int)
    {
        resetButton.triggerClick();
        applyMeterModeFromState();
    };

    // Eight controls of the delay panel, six of the reverb panel and the output saturation knob.
    // The pointers refer to members of this panel or of its section panels, so they stay valid as
    // long as the timer can use them.
    switchable = { &delayPanel.offsetLKnob, &delayPanel.offsetRKnob, &delayPanel.textureKnob, &delayPanel.modDepthKnob,
                   &delayPanel.satKnob, &delayPanel.bwKnob, &delayPanel.lpfSlider, &delayPanel.hpfSlider,
                   &reverbPanel.preDelayKnob, &reverbPanel.dampingKnob, &reverbPanel.satKnob, &reverbPanel.bandwidthKnob,
                   &reverbPanel.lpfSlider, &reverbPanel.hpfSlider, &satSlider };

    // The `true` asks for the events of nested children as well; without it a click on a control
    // inside a section panel would never reach `mouseDown` here.
    addMouseListener (this, true);

    startTimer (editTimer, editIntervalMs);
    startTimer (behaviourTimer, behaviourIntervalMs);
    // Both handlers run once now, so that dimming is right from the start and not only after the
    // first interval. They need the attachments and the list of switchable controls to be in
    // place.
    timerCallback (behaviourTimer);
    timerCallback (editTimer);
}

PluginGUI::~PluginGUI()
{
    // The timers stop first, so no tick is pending while the panel is taken apart. The attachments
    // hold references to the controls and the parameters and are released while both still exist.
    stopTimer (editTimer);
    stopTimer (behaviourTimer);
    removeMouseListener (this);
    duckingPosAttachment.reset();
    sliderAttachments.clear();
    buttonAttachments.clear();
}

void PluginGUI::createAttachments()
{
    // A control whose ID the state does not know is left without an attachment. The `nullptr`
    // given to each attachment stands for the undo manager, so these edits are not recorded for
    // undo.
    auto& state = processor->parameters;
    auto attachButton = [&] (juce::Button& b, const juce::String& id)
    {
        if (auto* parameter = state.getParameter (id))
        {
            buttonAttachments.push_back (std::make_unique<juce::ButtonParameterAttachment> (*parameter, b, nullptr));
            buttonAttachments.back()->sendInitialUpdate();
        }
    };
    auto attachSlider = [&] (juce::Slider& s, const juce::String& id)
    {
        if (auto* parameter = state.getParameter (id))
        {
            sliderAttachments.push_back (std::make_unique<juce::SliderParameterAttachment> (*parameter, s, nullptr));
            sliderAttachments.back()->sendInitialUpdate();
        }
    };

    // This button is never added to the panel. It exists so that `timerCallback` can click it: a
    // `juce::ToggleButton` flips on a click, and the attachment passes the flip on as a parameter
    // change the host sees.
    attachButton (infoDumpButton, PluginIds::infoDump);
    attachButton (polarityButton, PluginIds::polarity);
    attachButton (bypassButton, PluginIds::bypass);
    attachButton (oversamplingButton, PluginIds::oversampling);
    attachButton (noiseSwitchButton, PluginIds::noiseSwitch);
    attachSlider (noiseSlider, PluginIds::noiseLevel);
    attachSlider (duckingThresholdSlider, PluginIds::duckingThreshold);
    attachSlider (duckingRelSlider, PluginIds::duckingRelease);
    attachSlider (duckingRatioSlider, PluginIds::duckingRatio);
    attachSlider (duckingModeSlider, PluginIds::duckingMode);
    attachButton (moduleOrderButton, PluginIds::moduleOrder);
    attachButton (processingTypeButton, PluginIds::processingType);
    attachSlider (mixTypeSlider, PluginIds::mixType);
    attachSlider (outSlider, PluginIds::outGain);
    attachSlider (satSlider, PluginIds::outSat);
    attachSlider (mixSlider, PluginIds::outMix);
    attachSlider (mainOutSlider, PluginIds::mainOut);
    attachButton (resetButton, PluginIds::reset);
    attachSlider (bbdTypeSlider, PluginIds::bbdType);
}

//==============================================================================
void PluginGUI::setupButton (juce::Button& b, LAFs::ButtonLAF& look, bool callNow)
{
    b.setClickingTogglesState (true);
    // The component does not own its look. In the class each look is declared ahead of its control
    // and is therefore destroyed after it; keep that order when adding a pair.
    b.setLookAndFeel (&look);
    look.setButton (&b);
    addAndMakeVisible (b);
    b.addListener (this);
    // Calls this panel's handler directly, not through a click, so the toggle does not flip and
    // the attachment writes nothing to the parameter.
    if (callNow)
        buttonClicked (&b);
}

void PluginGUI::setupSlider (juce::Slider& s, LAFs::SliderLAF& look)
{
    s.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    // A look of kind `none` is not installed, which leaves the slider with the look it inherits.
    if (look.getKind() != LAFs::SliderLAF::none)
        s.setLookAndFeel (&look);
    s.addListener (this);
    addAndMakeVisible (s);
}

void PluginGUI::setScaledBounds (const LayoutRect& r, juce::Component& c)
{
    // Depends on the current size, so it has to run again after each size change. At 1001 x 609,
    // half the design space, a rectangle comes out at about half its design numbers.
    c.setBounds (DesignScaling::scale (r, getWidth(), getHeight()));
}

void PluginGUI::layoutButton (const LayoutRect& r, LAFs::ButtonLAF& look, juce::Button& b)
{
    setScaledBounds (r, b);
    // The look gets the size the button really received after scaling, so the bounds must be set
    // first.
    look.setGeometry ((float) b.getWidth(), (float) b.getHeight(), 0.0f, 0.0f, 0.0f, 0.0f);
}

void PluginGUI::layoutSlider (const LayoutRect& r, LAFs::SliderLAF& look, juce::Slider& s)
{
    setScaledBounds (r, s);
    look.setGeometry ((float) s.getWidth(), (float) s.getHeight(), 0.0f, 0.0f, 0.0f, 0.0f);

    const auto kind = look.getKind();
    // The sensitivity is the drag distance in pixels for the full range, tied to the height so
    // that the feel grows with the window: a main knob 100 pixels high needs 130 pixels, a white
    // one 80. Other kinds keep the distance they had.
    if (kind == LAFs::SliderLAF::mainKnob)
        s.setMouseDragSensitivity ((int) ((float) s.getHeight() * 1.3f));
    else if (kind == LAFs::SliderLAF::whiteLeft || kind == LAFs::SliderLAF::whiteRight)
        s.setMouseDragSensitivity ((int) ((float) s.getHeight() * 0.8f));
}

void PluginGUI::resized()
{
    namespace L = MainPanelLayout;

    setScaledBounds (L::presetManager, presetManager);

    // The section that runs first sits on the left. `paint` applies the same test to the routing
    // icons, so both places have to agree.
    const bool swapped = reverbFirst();
    setScaledBounds (swapped ? L::rightSection : L::leftSection, delayPanel);
    setScaledBounds (swapped ? L::leftSection : L::rightSection, reverbPanel);

    layoutButton (L::bypass, bypassLook, bypassButton);
    layoutButton (L::polarity, polarityLook, polarityButton);
    layoutButton (L::oversampling, oversamplingLook, oversamplingButton);
    layoutButton (L::noiseSwitch, noiseSwitchLook, noiseSwitchButton);

    layoutSlider (L::noise, noiseLook, noiseSlider);
    layoutSlider (L::bbdType, bbdTypeLook, bbdTypeSlider);

    layoutButton (L::moduleOrder, moduleOrderLook, moduleOrderButton);
    layoutButton (L::processingType, processingTypeLook, processingTypeButton);
    layoutButton (L::abSwitch, abSwitchLook, abSwitchButton);
    layoutButton (L::abCopy, abCopyLook, abCopyButton);

    layoutSlider (L::mixType, mixTypeLook, mixTypeSlider);
    layoutSlider (L::mainOut, mainOutLook, mainOutSlider);

    setScaledBounds (L::duckingPos, duckingPosBox);

    layoutSlider (L::duckingMode, duckingModeLook, duckingModeSlider);
    layoutSlider (L::duckingRatio, duckingRatioLook, duckingRatioSlider);
    layoutSlider (L::duckingThreshold, duckingThresholdLook, duckingThresholdSlider);
    setScaledBounds (L::gainReduction, gainReductionDisplay);
    layoutSlider (L::duckingRel, duckingRelLook, duckingRelSlider);

    layoutButton (L::reset, resetLook, resetButton);

    setScaledBounds (L::outDisplay, outDisplay);
    layoutSlider (L::sat, satLook, satSlider);
    setScaledBounds (L::satDisplay, satDisplay);
    layoutSlider (L::out, outLook, outSlider);
    layoutSlider (L::mix, mixLook, mixSlider);

    setScaledBounds (L::levelMeter, levelMeter);
    layoutButton (L::meterMode, meterModeLook, meterModeButton);
    setScaledBounds (L::animation, animation);
}

//==============================================================================
void PluginGUI::buttonClicked (juce::Button* b)
{
    // By the time this runs the click has already flipped the toggle, so the handlers read the new
    // state. Buttons not named here need no more than their attachment.
    if (b == &abSwitchButton)
        switchAbSide();
    else if (b == &abCopyButton)
    {
        // Copies only on the click that turns the button on; one that turns it off does nothing.
        // The second argument is the side now shown, true for B.
        if (abCopyButton.getToggleState())
            ABComparison::copyToOtherSide (*processor, abSwitchButton.getToggleState());
    }
    else if (b == &moduleOrderButton)
        applyModuleOrder();
    else if (b == &meterModeButton)
        applyMeterMode();
}

void PluginGUI::switchAbSide()
{
    const bool toB = abSwitchButton.getToggleState();
    abCopyLook.setStateFrames (toB);
    // The switch replaces the state behind the panel. Attached controls follow their parameters,
    // but the preset name and the meter mode have to be fetched again, and only after the switch.
    ABComparison::switchSide (*processor, toB);

    abCopyButton.repaint();
    abCopyLook.repaintButton();
    presetManager.showCurrentPreset();
    applyMeterModeFromState();
}

// Runs for a user's click and also when the host or a preset changes the parameter, because the
// attachment sets the toggle with a notification.
void PluginGUI::applyModuleOrder()
{
    // Only the background shown is decoded, and only when it is drawn.
    background = moduleOrderButton.getToggleState()
                   ? K562_ARTWORK (_K562_background_RD_png, "_K562_background_RD.png")
                   : K562_ARTWORK (_K562_background_DR_png, "_K562_background_DR.png");

    // Without a size there is nothing to lay out yet. Otherwise `resized` swaps the section panels
    // and the repaint moves the icons to their new sides.
    if (getWidth() != 0)
    {
        resized();
        repaint();
    }
}

void PluginGUI::applyMeterMode()
{
    const bool on = meterModeButton.getToggleState();
    levelMeter.setMode (on ? IOMeter::secondValues : IOMeter::peaks);
    processor->setStateValue (on, PluginIds::ioMeterMode, PluginIds::EXTRA);
    // Changing a state value tells the host nothing by itself; the flag makes the next edit tick
    // do so.
    processor->editedFlag = true;
}

void PluginGUI::applyMeterModeFromState()
{
    // The opposite direction of `applyMeterMode`: the state is the source here. The toggle is set
    // without notification, as otherwise the handler would write the value back and report a load
    // as a user's edit.
    const bool on = (int) processor->readStateValue (PluginIds::ioMeterMode, PluginIds::EXTRA) != 0;
    meterModeButton.setToggleState (on, juce::dontSendNotification);
    levelMeter.setMode (on ? IOMeter::secondValues : IOMeter::peaks);
    levelMeter.repaint();
}

void PluginGUI::storeSize()
{
    processor->setStateValue (getWidth(), PluginIds::width, PluginIds::EXTRA);
    processor->setStateValue (getHeight(), PluginIds::height, PluginIds::EXTRA);
    processor->editedFlag = true;
}

//==============================================================================
void PluginGUI::timerCallback (int timerID)
{
    if (timerID == editTimer)
    {
        // `exchange` reads and clears the flag in one step, so an edit made meanwhile is kept for
        // the next tick. Several edits within one interval lead to a single click.
        if (processor->editedFlag.exchange (false))
            infoDumpButton.triggerClick();
    }
    else if (timerID == behaviourTimer)
    {
        updateBehaviour();
    }
}

void PluginGUI::updateBehaviour()
{
    if (MainPanelRules::dimDelayDependents (delayPanel.powerButton.getToggleState(),
                                            bbdTypeSlider, noiseSwitchButton, noiseSlider))
        repaint (noiseSlider.getBounds());

    const bool mono = MainPanelRules::isMonoTrack (*processor);
    // On a stereo track R Offset comes back only when its own switch is on: a Ctrl+Alt switch-off
    // also dims it, and must stay visible for as long as it lasts.
    auto& rightOffset = delayPanel.offsetRKnob;
    // The order of the tests matters: on a stereo track with the knob's own switch off,
    // `applyMonoRule` is not called at all and the dimming stays. The knob's bounds are relative
    // to the delay panel, so the panel's position is added: a knob at (100, 200) in a panel at
    // (500, 0) is repainted at (600, 200).
    if ((mono || processor->isControlEnabled (rightOffset.getName())) && MainPanelRules::applyMonoRule (mono, rightOffset))
        repaint (rightOffset.getBoundsInParent() + delayPanel.getPosition());

    auto& pingPong = delayPanel.pingPongSelector;
    if (MainPanelRules::applyMonoRule (mono, pingPong))
    {
        auto& look = delayPanel.pingPongLook;
        look.setGeometry ((float) pingPong.getWidth(), (float) pingPong.getHeight(), 0.0f, 0.0f, 0.0f, 0.0f);
        repaint();
    }

    // Two full passes: the switch-off is tried on the whole list before any control is considered
    // for switching back on.
    for (auto* c : switchable)
        if (c != nullptr)
            bypassHoveredControl (*c);
    for (auto* c : switchable)
        if (c != nullptr)
            restoreBypassedControl (*c);

    // Fractional areas: repaint the smallest whole-pixel rectangle that holds each one, when
    // the icon to show is not the one shown.
    if (getDelayIconFrame() != paintedDelayIconFrame || getReverbIconFrame() != paintedReverbIconFrame)
    {
        // The painted frames start at -2, which no real frame equals, so this branch is taken on
        // each tick until the first `paint` has recorded what it drew.
        repaint (delayIconArea.getSmallestIntegerContainer());
        repaint (reverbIconArea.getSmallestIntegerContainer());
    }
}

void PluginGUI::bypassHoveredControl (juce::Component& c)
{
    MainPanelRules::switchOffTouched (*processor, c, juce::ModifierKeys::currentModifiers, isTouchedByPointer (c));
}

// The output saturation knob lies in neither section panel, so it has no panel rules to put back.
void PluginGUI::restoreBypassedControl (juce::Component& c)
{
    if (! MainPanelRules::restoreSwitchedOff (*processor, c, juce::ModifierKeys::currentModifiers))
        return;

    // Switching on enables the control; its panel puts back what keeps it disabled anyway (a
    // knob locked to the host tempo, the stereo-only controls on a mono track).
    if (delayPanel.isParentOf (&c))
        delayPanel.applyControlRules();
    else if (reverbPanel.isParentOf (&c))
        reverbPanel.applyControlRules();
}

//==============================================================================
void PluginGUI::mouseDown (const juce::MouseEvent& e)
{
    // The stereo-only controls are dimmed on a mono track, but a Ctrl+Alt switch-off dims them
    // too: only a real mono track shows the notice.
    if (! MainPanelRules::isMonoTrack (*processor))
        return;

    // Both limits are exclusive: a control at or below the floor, or at or above the shown
    // threshold, gives no notice.
    auto inNoticeWindow = [] (const juce::Component& c)
    {
        const auto a = c.getAlpha();
        return a > MainPanelRules::noticeFloor && a < MainPanelRules::shownThreshold;
    };

    auto* clicked = e.eventComponent;
    if (clicked == nullptr)
        return;

    // A click on a control's value label counts as a click on the control.
    auto within = [clicked] (juce::Component& control) { return clicked == &control || control.isParentOf (clicked); };

    if (within (delayPanel.offsetRKnob) && inNoticeWindow (delayPanel.offsetRKnob))
        toast.showMessage (MainPanelRules::monoTrackNotice (MainPanelRules::rightOffsetName), this);
    else if (within (delayPanel.pingPongSelector) && inNoticeWindow (delayPanel.pingPongSelector))
        toast.showMessage (MainPanelRules::monoTrackNotice (MainPanelRules::pingPongName), this);
}

//==============================================================================
bool PluginGUI::reverbFirst() const
{
    return moduleOrderButton.getToggleState();
}

int PluginGUI::getDelayIconFrame() const
{
    // With both sections on, the processing-type toggle off and the reverb first, the delay gets
    // frame 1 and the reverb frame 0. Switching either section off, or the toggle on, gives 0 for
    // both.
    return RoutingFrames::choose (delayPanel.powerButton.getToggleState(), reverbPanel.powerButton.getToggleState(),
                                  processingTypeButton.getToggleState(), reverbFirst()).delay;
}

int PluginGUI::getReverbIconFrame() const
{
    return RoutingFrames::choose (delayPanel.powerButton.getToggleState(), reverbPanel.powerButton.getToggleState(),
                                  processingTypeButton.getToggleState(), reverbFirst()).reverb;
}

float PluginGUI::gainReductionPosition() const
{
    // Maps the reading to 0..1 for the ring: 12 dB gives 0.4, 45 dB is clamped to 30 and gives 1,
    // and a negative reading gives 0.
    return juce::jlimit (0.0f, maxGainReductionDb, (float) processor->getGainReduction()) / maxGainReductionDb;
}

juce::Image PluginGUI::getBackground() const
{
    return Artwork::Store::shared().image (background);
}

juce::Array<juce::Image> PluginGUI::getDelayIconFrames() const   { return framesOf (delayIcon); }
juce::Array<juce::Image> PluginGUI::getReverbIconFrames() const  { return framesOf (reverbIcon); }

void PluginGUI::paint (juce::Graphics& g)
{
    namespace L = MainPanelLayout;
    const auto leftArea  = DesignScaling::scaleExact (L::leftRoutingIcon, getWidth(), getHeight());
    const auto rightArea = DesignScaling::scaleExact (L::rightRoutingIcon, getWidth(), getHeight());
    const bool swapped = reverbFirst();
    // Kept as members because the timer repaints these areas; they are refreshed on each paint and
    // so follow the size and the order.
    delayIconArea  = swapped ? rightArea : leftArea;
    reverbIconArea = swapped ? leftArea : rightArea;

    auto draw = [&g] (const Artwork::Source& icon, int frame, juce::Rectangle<float> area)
    {
        // When the store has no valid image the icon is skipped and the rest is still drawn.
        if (const auto image = Artwork::Store::shared().frame (icon, frame); image.isValid())
            g.drawImage (image, area, juce::RectanglePlacement::stretchToFit);
    };
    // Recorded even if an image turns out to be invalid, so the timer does not ask for a repaint
    // on every tick.
    paintedDelayIconFrame = getDelayIconFrame();
    paintedReverbIconFrame = getReverbIconFrame();
    draw (delayIcon, paintedDelayIconFrame, delayIconArea);
    draw (reverbIcon, paintedReverbIconFrame, reverbIconArea);
}
