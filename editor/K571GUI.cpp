/*
 * Builds a panel of controls, ties them to the processor's parameters and keeps them in step with
 * the host. User actions arrive through buttonClicked and sliderValueChanged, while timerCallback
 * polls the host tempo, the power switch and the output channel count. That count is read afresh
 * from the processor wherever it is needed; it decides the offset layout, the painted overlay and
 * which controls are disabled, so a change in it has to run both layout and painting again. The
 * regen marks are placed from the regen knob's bounds, so the knob must be laid out before them.
 */
#include "editor/K571GUI.h"
#include "controls/ArtworkStore.h"

#include "editor/DelayPanelLayout.h"
#include "processor/PluginProcessor.h"
#include <BinaryData.h>

namespace
{
    namespace L = DelayPanelLayout;

    // Eleven marks put the middle one at index 11 / 2 = 5, with five on either side;
    // layoutRegenMarks relies on this to give that mark its own width.
    static_assert (L::numRegenMarks == 11);
}

// The lamp, the ring and the rate display get callbacks instead of values, so they read the
// current state whenever they ask. A clock rate of 120 gives the lamp 60 / 120 = 0.5, and a
// saturation of 5 gives the ring 0.5.
K571GUI::K571GUI (PluginProcessor& p)
    : SectionPanel (p),
      lamp ([this] { return (float) (60.0 / clockRateKnob.getValue()); }),
      tapPad (&clockRateKnob, false),
      satRing (ExtraComponent::redRing, [this] { return (float) (satKnob.getValue() / 10.0); }),
      rateDisplay ([this] { return clockRateText(); })
{
    powerAttachment     = attach (PluginIds::bbdPower, powerButton);
    clockRateAttachment = attach (PluginIds::clockRate, clockRateKnob);
    lockAttachment      = attach (PluginIds::bbdLockToDaw, lockButton);
    offsetLAttachment   = attach (PluginIds::offsetL, offsetLKnob);
    offsetRAttachment   = attach (PluginIds::offsetR, offsetRKnob);
    rhythmAttachment    = attach (PluginIds::bbdRythm, rhythmSelector);
    textureAttachment   = attach (PluginIds::texture, textureKnob);
    regenAttachment     = attach (PluginIds::regen, regenKnob);
    pingPongAttachment  = attach (PluginIds::pingPongType, pingPongSelector);
    modRateAttachment   = attach (PluginIds::modRate, modRateKnob);
    modDepthAttachment  = attach (PluginIds::modDepth, modDepthKnob);
    satAttachment       = attach (PluginIds::bbdSat, satKnob);
    hpfAttachment       = attach (PluginIds::bbdHpf, hpfSlider);
    bwAttachment        = attach (PluginIds::bbdBw, bwKnob);
    lpfAttachment       = attach (PluginIds::bbdLpf, lpfSlider);
    inputAttachment     = attach (PluginIds::bbdInput, inputSlider);
    phaseAttachment     = attach (PluginIds::bbdPhase, phaseButton);
    mixAttachment       = attach (PluginIds::bbdMix, mixKnob);
    outputAttachment    = attach (PluginIds::bbdOutput, outputSlider);

    // The true flag also delivers the mouse events of all nested children, which is how mouseMove
    // learns that the pointer is over the clock-rate knob.
    addMouseListener (this, true);

    // Timer callbacks come through the message loop, so none can interrupt this constructor on the
    // message thread, although the controls below are not set up yet.
    startPanelTimers();

    switchHit (powerButton);
    setupButton (powerButton, powerLook, false);
    addAndMakeVisible (lamp);
    knobHit (clockRateKnob);
    setupSlider (clockRateKnob, clockRateLook);
    setupButton (clockUnitButton, clockUnitLook, false);
    switchHit (lockButton);
    setupButton (lockButton, lockLook, true);

    for (auto* offset : { &offsetLKnob, &offsetRKnob })
    {
        knobHit (*offset, 1.2f, 0.8f);
        offset->setHitBand (0.0f, 0.0f, 1.0f, 0.5f);
    }
    setupSlider (offsetLKnob, offsetLLook);
    setupSlider (offsetRKnob, offsetRLook);
    rhythmSelector.setHitRectangle (0.1f, 0.15f, 0.8f, 0.7f);
    setupSlider (rhythmSelector, rhythmLook);
    knobHit (textureKnob);
    setupSlider (textureKnob, textureLook);
    padHit (tapPad);
    addAndMakeVisible (tapPad);
    knobHit (regenKnob);
    setupSlider (regenKnob, regenLook);

    createRegenMarks();
    addAndMakeVisible (rateDisplay);

    addDivisionItems (timeDivisionBox);
    timeDivisionAttachment = MComboBoxParameterAttachment::create (processor.getParameters(), PluginIds::bbdTimeSign, timeDivisionBox);

    pingPongSelector.setHitRectangle (0.1f, 0.15f, 0.8f, 0.7f);
    setupSlider (pingPongSelector, pingPongLook);
    knobHit (modRateKnob);
    setupSlider (modRateKnob, modRateLook);
    knobHit (modDepthKnob);
    setupSlider (modDepthKnob, modDepthLook);
    knobHit (satKnob);
    setupSlider (satKnob, satLook);
    addAndMakeVisible (satRing);

    hpfSlider.setHitArc (true, 0.55f);
    setupSlider (hpfSlider, hpfLook);
    knobHit (bwKnob);
    setupSlider (bwKnob, bwLook);
    lpfSlider.setHitArc (false, 0.55f);
    setupSlider (lpfSlider, lpfLook);
    inputSlider.setHitArc (true, 0.55f);
    setupSlider (inputSlider, inputLook);
    switchHit (phaseButton);
    setupButton (phaseButton, phaseLook, false);
    knobHit (mixKnob);
    setupSlider (mixKnob, mixLook);
    outputSlider.setHitArc (false, 0.55f);
    setupSlider (outputSlider, outputLook);

    // Added after the controls so that it lies in front of them.
    addAndMakeVisible (powerMask);
    setTimeHint (timeDivisionBox, rhythmSelector, rateDisplay);

    // Called by hand so that the division labels match the current rhythm value from the start,
    // without waiting for the selector to move. The box must have its items by now.
    sliderValueChanged (&rhythmSelector);
    // The stored unit is restored without a notification: a click callback here would write the
    // same value back and mark the settings as edited.
    clockUnitButton.setToggleState ((bool) processor.readStateValue (PluginIds::clockRateUnit, PluginIds::EXTRA),
                                    juce::dontSendNotification);
}

K571GUI::~K571GUI() = default;

void K571GUI::createRegenMarks()
{
    createMarks (markLook, "k571regen", markValues, regenMarks);
}

//==============================================================================
void K571GUI::resized()
{
    // Each control is placed with the same look object it was given in the constructor, so a look
    // that is exchanged there has to be exchanged here too.
    layoutButton (L::power, powerButton, powerLook);
    layoutComponent (L::tempoLamp, lamp);
    layoutSlider (L::clockRate, clockRateKnob, clockRateLook);
    layoutButton (L::clockUnit, clockUnitButton, clockUnitLook);
    layoutButton (L::lockToDaw, lockButton, lockLook);
    layoutComponent (L::timeDivision, timeDivisionBox);
    layoutOffsets();
    layoutSlider (L::rhythm, rhythmSelector, rhythmLook);
    layoutSlider (L::texture, textureKnob, textureLook);
    layoutComponent (L::tapPad, tapPad);
    layoutSlider (L::regen, regenKnob, regenLook);
    layoutRegenMarks();
    layoutSlider (L::pingPong, pingPongSelector, pingPongLook);
    layoutSlider (L::modRate, modRateKnob, modRateLook);
    layoutSlider (L::modDepth, modDepthKnob, modDepthLook);
    layoutSlider (L::sat, satKnob, satLook);
    layoutComponent (L::satRing, satRing);
    layoutSlider (L::hpf, hpfSlider, hpfLook);
    layoutSlider (L::bandwidth, bwKnob, bwLook);
    layoutSlider (L::lpf, lpfSlider, lpfLook);
    layoutSlider (L::input, inputSlider, inputLook);
    layoutButton (L::phase, phaseButton, phaseLook);
    layoutSlider (L::mix, mixKnob, mixLook);
    layoutSlider (L::output, outputSlider, outputLook);
    layoutComponent (L::rateDisplay, rateDisplay);
    powerMask.setBounds (maskBounds (getWidth(), getHeight()));
}

// Runs on every resize and again when timerCallback sees a new channel count, so each case must
// set all the bounds it depends on and not count on those of the case before.
void K571GUI::layoutOffsets()
{
    switch (outputChannelCount())
    {
        case 0:
            break;   // no output bus: the offsets keep where they were

        case 1:
            // One channel: L Offset alone at the R position. R Offset gets empty bounds, so the
            // disabled knob neither shows nor swallows L Offset's clicks.
            layoutSlider (L::offsetLMono, offsetLKnob, offsetLLook);
            offsetRKnob.setBounds ({});
            break;

        default:
            layoutSlider (L::offsetLStereo, offsetLKnob, offsetLLook);
            layoutSlider (L::offsetR, offsetRKnob, offsetRLook);
            break;
    }
}

void K571GUI::layoutRegenMarks()
{
    // Placed on the knob's pixel bounds, so the marks follow the knob's own truncation.
    const auto knob = regenKnob.getBounds().toFloat();
    // The mark size scales with the panel, while the position below scales with the knob.
    const int height = (int) ((float) getHeight() * L::regenMarkSize / baseHeight);

    for (int i = 0; i < regenMarks.size(); ++i)
    {
        const float widthUnits = i == L::numRegenMarks / 2 ? L::regenMiddleMarkWidth : L::regenMarkSize;
        const int width = (int) ((float) getWidth() * widthUnits / baseWidth);
        // The pair is a fraction of the knob's width and height and gives the mark's top-left
        // corner, not its centre: with a = 0.5, a knob at x = 40 and 100 pixels wide puts the left
        // edge at 90.
        const auto [a, b] = L::regenMarks[i];
        regenMarks[i]->setBounds ((int) (knob.getX() + a * knob.getWidth()), (int) (knob.getY() + b * knob.getHeight()),
                                  width, height);
    }
}

void K571GUI::paint (juce::Graphics& g)
{
    // The overlay belongs to the one-channel layout alone. Painting happens before the children
    // are drawn, so the image lies beneath the knobs.
    if (outputChannelCount() != 1)
        return;

    const auto overlay = Artwork::Store::shared().image (K562_ARTWORK (OVL_offset_png, "OVL_offset.png"));
    const auto w = (float) getWidth(), h = (float) getHeight();
    const juce::Rectangle<float> area { w * L::monoOverlay.x / baseWidth, h * L::monoOverlay.y / baseHeight,
                                        w * L::monoOverlay.w / baseWidth, h * L::monoOverlay.h / baseHeight };
    g.drawImage (overlay, area, juce::RectanglePlacement::stretchToFit);
}

// Returns 0 when the processor has no output bus. Callers must keep that apart from 1: with 0 the
// offsets stay where they are, no overlay is painted and the one-channel rule is not applied.
int K571GUI::outputChannelCount() const
{
    const auto* bus = processor.getBus (false, 0);
    return bus != nullptr ? bus->getNumberOfChannels() : 0;
}

//==============================================================================
void K571GUI::buttonClicked (juce::Button* button)
{
    if (button == &lockButton)
    {
        if (lockButton.getToggleState())
        {
            clockRateKnob.setEnabled (false);
            // The notification is asynchronous, so the knob's listeners run after this handler has
            // returned. Unlocking writes no value, which leaves the knob at the last tempo it took
            // from the host.
            clockRateKnob.setValue (processor.hostTempo.load(), juce::sendNotificationAsync);
        }
        else
        {
            clockRateKnob.setEnabled (true);
            clockRateKnob.setAlpha (1.0f);
        }
    }
    else if (button == &clockUnitButton)
    {
        // The unit is written straight into the processor's state, so the edited flag is set here
        // by hand. The knob's value has not changed either, so its text needs an explicit refresh.
        processor.setStateValue (clockUnitButton.getToggleState(), PluginIds::clockRateUnit, PluginIds::EXTRA);
        processor.editedFlag = true;
        clockRateKnob.updateText();
    }

    // A mark and its value share one index, so both arrays must keep the same order. A click on
    // any other button matches nothing here.
    for (int i = 0; i < regenMarks.size(); ++i)
        if (button == regenMarks[i])
            regenKnob.setValue (markValues[(size_t) i], juce::sendNotificationAsync);
}

void K571GUI::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &rhythmSelector)
        relabelDivisions (timeDivisionBox, rhythmSelector.getValue(), ParamSlot::bbdTimeSign);
}

// Shows the processor's effective rate, which need not equal the knob's value. At a rate of 120,
// unit 0 gives "120.0 bpm" and any other unit gives 60000 / 120, shown as "500.0 ms".
juce::String K571GUI::clockRateText() const
{
    const int unit = (int) processor.readStateValue (PluginIds::clockRateUnit, PluginIds::EXTRA);
    const float rate = processor.effectiveClockRate.load();

    if (unit == 0)
        return juce::String (rate, 1) + " bpm";

    return juce::String (60000.0f / rate, 1) + " ms";
}

//==============================================================================
void K571GUI::applyControlRules()
{
    applyLockRule (lockButton, clockRateKnob);

    // With one output channel, R Offset and the ping-pong selector are dimmed and disabled. The
    // casts to the common base give the braced list a single element type.
    if (outputChannelCount() == 1)
        for (auto* control : { static_cast<juce::Component*> (&offsetRKnob), static_cast<juce::Component*> (&pingPongSelector) })
        {
            control->setAlpha (monoAlpha);
            control->setEnabled (false);
        }
}

// Reuses the click handler without toggling anything: the lock is already on, so its locked branch
// runs again, disables the knob and sends it the new tempo.
void K571GUI::followHostTempo()
{
    // The target is compared as the knob would hold it (clamped to 20 and snapped), so a tempo
    // the knob cannot take is set once, not again on every tick.
    if (lockButton.getToggleState() && ! isAtLockedValue (clockRateKnob, processor.hostTempo.load()))
        buttonClicked (&lockButton);
}

void K571GUI::timerCallback (int timerID)
{
    if (timerID == tempoTimer)
    {
        // The tempo is followed before the lock rule is applied, so the rule sees the knob after
        // any new value has been set.
        followHostTempo();
        applyLockRule (lockButton, clockRateKnob);
        showTimeHintOnShift();
    }
    else if (timerID == maskTimer)
    {
        followPower (powerMask, powerButton);

        // A bus change does not alter the panel's size, so JUCE would not call resized for it. The
        // count is compared on each mask tick, and layout and painting are repeated only when it
        // differs from the last one seen.
        if (const int channels = outputChannelCount(); channels != lastChannelCount)
        {
            lastChannelCount = channels;
            resized();
            repaint();
        }
    }
}

//==============================================================================
void K571GUI::mouseMove (const juce::MouseEvent& event)
{
    // The base class gets the move first. The test below includes the knob's own children, since
    // the event names the innermost component under the pointer, which may be the knob's text box.
    SectionPanel::mouseMove (event);

    // Holding Shift swaps bpm and ms in the knob's text: show it at once.
    if (event.eventComponent == &clockRateKnob || clockRateKnob.isParentOf (event.eventComponent))
        clockRateKnob.updateText();
}
