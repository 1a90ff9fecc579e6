/*
 * Binds the reverb section's controls to their parameters, lays them out in scaled design units
 * and enforces two rules between controls. While the lock is on, Pre Delay follows one beat of the
 * host tempo: the tempo timer notices a difference and buttonClicked sets the knob, just as a
 * click on the lock does. The two filter sliders push each other from sliderValueChanged to keep a
 * minimum distance. A second timer keeps the power mask in step with the power button.
 */
#include "editor/K573GUI.h"

#include "editor/ReverbPanelLayout.h"
#include "processor/PluginProcessor.h"

namespace
{
    namespace L = ReverbPanelLayout;

    // The plate marks are matched by index with the layout's positions and with markValues, which
    // holds three entries, so the counts must agree.
    static_assert (L::numPlateMarks == 3);
}

// The lambdas are evaluated when the ring and the display ask for a value, so they follow later
// changes. A saturation of 4 gives the ring 0.4.
K573GUI::K573GUI (PluginProcessor& p)
    : SectionPanel (p),
      tapPad (&preDelayKnob, true),
      satRing (ExtraComponent::redRing, [this] { return (float) (satKnob.getValue() / 10.0); }),
      preDelayDisplay ([this] { return preDelayText(); })
{
    powerAttachment     = attach (PluginIds::revPower, powerButton);
    preDelayAttachment  = attach (PluginIds::preDelay, preDelayKnob);
    lockAttachment      = attach (PluginIds::revLockToDaw, lockButton);
    rhythmAttachment    = attach (PluginIds::revRythm, rhythmSelector);
    dampingAttachment   = attach (PluginIds::damping, dampingKnob);
    decayAttachment     = attach (PluginIds::decay, decayKnob);
    diffOneAttachment   = attach (PluginIds::diffOne, diffOneKnob);
    plateSizeAttachment = attach (PluginIds::plateSize, plateSizeSelector);
    satAttachment       = attach (PluginIds::revSat, satKnob);
    diffTwoAttachment   = attach (PluginIds::diffTwo, diffTwoKnob);
    hpfAttachment       = attach (PluginIds::revHpf, hpfSlider);
    bandwidthAttachment = attach (PluginIds::revBandwidth, bandwidthKnob);
    lpfAttachment       = attach (PluginIds::revLpf, lpfSlider);
    inputAttachment     = attach (PluginIds::revInput, inputSlider);
    mixAttachment       = attach (PluginIds::revMix, mixKnob);
    outputAttachment    = attach (PluginIds::revOutput, outputSlider);

    // Listens to nested children too, so moves over the controls reach the panel and not just
    // moves over its bare background.
    addMouseListener (this, true);

    startPanelTimers();

    switchHit (powerButton);
    setupButton (powerButton, powerLook, false);
    knobHit (preDelayKnob);
    setupSlider (preDelayKnob, preDelayLook);
    switchHit (lockButton);
    setupButton (lockButton, lockLook, true);
    rhythmSelector.setHitRectangle (0.1f, 0.15f, 0.8f, 0.7f);
    setupSlider (rhythmSelector, rhythmLook);
    knobHit (dampingKnob);
    setupSlider (dampingKnob, dampingLook);
    padHit (tapPad);
    addAndMakeVisible (tapPad);
    knobHit (decayKnob, 0.9f, 1.0f);
    setupSlider (decayKnob, decayLook);

    // Filled before it is bound, so the attachment finds the entries it may have to select.
    addDivisionItems (timeDivisionBox);
    timeDivisionAttachment = MComboBoxParameterAttachment::create (processor.getParameters(), PluginIds::revTimeSign, timeDivisionBox);

    knobHit (diffOneKnob);
    setupSlider (diffOneKnob, diffOneLook);
    // Leaves the plate size to the knob and the marks; nothing can be typed into its text box.
    plateSizeSelector.setTextBoxIsEditable (false);
    knobHit (plateSizeSelector, 0.8f, 0.78f);
    setupSlider (plateSizeSelector, plateSizeLook);
    createPlateMarks();

    knobHit (satKnob, 0.8f, 1.0f);
    setupSlider (satKnob, satLook);
    addAndMakeVisible (satRing);
    knobHit (diffTwoKnob, 0.8f, 1.0f);
    setupSlider (diffTwoKnob, diffTwoLook);
    hpfSlider.setHitArc (true, 0.55f);
    setupSlider (hpfSlider, hpfLook);
    knobHit (bandwidthKnob);
    setupSlider (bandwidthKnob, bandwidthLook);
    lpfSlider.setHitArc (false, 0.55f);
    setupSlider (lpfSlider, lpfLook);
    inputSlider.setHitArc (true, 0.55f);
    setupSlider (inputSlider, inputLook);
    knobHit (mixKnob);
    setupSlider (mixKnob, mixLook);
    outputSlider.setHitArc (false, 0.55f);
    setupSlider (outputSlider, outputLook);

    // Goes in front of the controls added before it. What is added later, like the pre-delay
    // display below, stays above it.
    addAndMakeVisible (powerMask);
    setTimeHint (timeDivisionBox, rhythmSelector, preDelayDisplay);
    // No movement has been handled yet, so the division labels are set once here from the current
    // rhythm.
    sliderValueChanged (&rhythmSelector);

    // Above the mask: the effective pre-delay stays readable with the section off.
    addAndMakeVisible (preDelayDisplay);
}

// The attachments are declared after the controls and so are destroyed before them, and the looks,
// declared ahead of their controls, go last. Reordering the header's members could leave a control
// with a dead look.
K573GUI::~K573GUI() = default;

// The marks are used by position later: buttonClicked takes the value at the same index, and
// layoutPlateMarks the factors.
void K573GUI::createPlateMarks()
{
    createMarks (markLook, "k573plate", markValues, plateMarks);
}

//==============================================================================
void K573GUI::resized()
{
    layoutButton (L::power, powerButton, powerLook);
    layoutSlider (L::preDelay, preDelayKnob, preDelayLook);
    layoutButton (L::lockToDaw, lockButton, lockLook);
    layoutComponent (L::timeDivision, timeDivisionBox);
    layoutSlider (L::rhythm, rhythmSelector, rhythmLook);
    layoutSlider (L::damping, dampingKnob, dampingLook);
    layoutComponent (L::tapPad, tapPad);
    layoutSlider (L::decay, decayKnob, decayLook);
    layoutSlider (L::diffusion1, diffOneKnob, diffOneLook);
    layoutSlider (L::plateSize, plateSizeSelector, plateSizeLook);
    // Needs the plate size selector's bounds from the line before, so it cannot move ahead of it.
    layoutPlateMarks();
    layoutSlider (L::sat, satKnob, satLook);
    layoutComponent (L::satRing, satRing);
    layoutSlider (L::diffusion2, diffTwoKnob, diffTwoLook);
    layoutSlider (L::hpf, hpfSlider, hpfLook);
    layoutSlider (L::bandwidth, bandwidthKnob, bandwidthLook);
    layoutSlider (L::lpf, lpfSlider, lpfLook);
    layoutSlider (L::input, inputSlider, inputLook);
    layoutSlider (L::mix, mixKnob, mixLook);
    layoutSlider (L::output, outputSlider, outputLook);
    layoutComponent (L::preDelayDisplay, preDelayDisplay);
    powerMask.setBounds (maskBounds (getWidth(), getHeight()));
}

void K573GUI::layoutPlateMarks()
{
    // Placed on the selector's pixel bounds, above it.
    const auto knob = plateSizeSelector.getBounds().toFloat();
    // Width and height are scaled separately and cut to whole pixels, so a mark need not stay
    // square when the panel's proportions change.
    const int width = (int) ((float) getWidth() * L::plateMarkSize / baseWidth);
    const int height = (int) ((float) getHeight() * L::plateMarkSize / baseHeight);

    for (int i = 0; i < plateMarks.size(); ++i)
    {
        const auto [a, b] = L::plateMarks[i];
        // Here b counts upwards from the selector's top edge: with the top at y 300, a height of
        // 80 and b = 0.25, the mark's top is at 280.
        plateMarks[i]->setBounds ((int) (knob.getX() + a * knob.getWidth()), (int) (knob.getY() - b * knob.getHeight()),
                                  width, height);
    }
}

//==============================================================================
double K573GUI::beatLengthMs() const
{
    // At 120 bpm this is 500 ms. Slow tempos can exceed the knob's range: 50 bpm gives 1200 ms,
    // which the knob holds as 1000.
    return 60000.0 / processor.hostTempo.load();
}

void K573GUI::buttonClicked (juce::Button* button)
{
    // Reached by a click and also from followHostTempo, which runs it again with the lock on to
    // take over a new beat length.
    if (button == &lockButton)
    {
        if (lockButton.getToggleState())
        {
            preDelayKnob.setEnabled (false);
            // Sent with a notification so that the attachment writes the beat length to the
            // parameter as well.
            preDelayKnob.setValue (beatLengthMs(), juce::sendNotificationAsync);
        }
        else
        {
            // Gives the knob back to the user at the last value it took; the earlier manual
            // setting is not restored.
            preDelayKnob.setEnabled (true);
        }
    }

    // The mark's index selects the plate size from markValues, so the third mark sets 2.
    for (int i = 0; i < plateMarks.size(); ++i)
        if (button == plateMarks[i])
            plateSizeSelector.setValue (markValues[(size_t) i], juce::sendNotificationAsync);
}

// Example: the low-pass moves to 500 with the high-pass at 450. As 450 + 100 exceeds 500, the
// high-pass goes to 400. Its own callback then finds 400 + 100 equal to 500, which is not greater,
// so the pushing ends there.
void K573GUI::sliderValueChanged (juce::Slider* slider)
{
    // The slider that moves wins and pushes the other one, keeping the two filters apart.
    if (slider == &lpfSlider && hpfSlider.getValue() + minimumFilterGap > lpfSlider.getValue())
        hpfSlider.setValue (lpfSlider.getValue() - minimumFilterGap, juce::sendNotificationAsync);

    // The mirror case: a high-pass moved to 950 under a low-pass at 1000 pushes the low-pass to
    // 1050.
    if (slider == &hpfSlider && hpfSlider.getValue() + minimumFilterGap > lpfSlider.getValue())
        lpfSlider.setValue (hpfSlider.getValue() + minimumFilterGap, juce::sendNotificationAsync);

    if (slider == &rhythmSelector)
        relabelDivisions (timeDivisionBox, rhythmSelector.getValue(), ParamSlot::revTimeSign);
}

juce::String K573GUI::preDelayText() const
{
    // Reads the processor's effective value, which can differ from the knob's.
    return juce::String (processor.effectivePreDelay.load(), 1) + " ms";
}

//==============================================================================
void K573GUI::applyControlRules()
{
    applyLockRule (lockButton, preDelayKnob);
}

// At 128 bpm a beat is 468.75 ms and the knob holds 469. Comparing with the raw beat would differ
// on every tick and set the knob again each time.
void K573GUI::followHostTempo()
{
    // Compared as the knob holds it (clamped to 0..1000 ms and snapped to whole ms), so a beat
    // the knob cannot take is set once, not again on every tick.
    if (lockButton.getToggleState() && ! isAtLockedValue (preDelayKnob, beatLengthMs()))
        buttonClicked (&lockButton);
}

void K573GUI::timerCallback (int timerID)
{
    if (timerID == tempoTimer)
    {
        // The value is updated first and the lock rule applied after it, so the knob ends each
        // tick in the state the lock calls for.
        followHostTempo();
        applyLockRule (lockButton, preDelayKnob);
        showTimeHintOnShift();
    }
    else if (timerID == maskTimer)
    {
        // The mask is polled from the button's state, so it does not depend on a click reaching
        // this panel.
        followPower (powerMask, powerButton);
    }
}
