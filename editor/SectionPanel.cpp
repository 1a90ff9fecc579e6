/*
 * Turns design rectangles into bounds, binds controls to looks and parameters, and runs the rules
 * both section panels obey. A derived panel sets up and attaches its controls, names its hint
 * controls with setTimeHint, and only then calls startPanelTimers, because that runs the derived
 * timerCallback at once. Layout sets a control's bounds before its look's geometry, which is read
 * from them. Mouse events leave the pointer's place in lastPointer, where the Shift check finds it
 * later without an event of its own.
 */
#include "editor/SectionPanel.h"

#include "processor/PluginIds.h"
#include "processor/PluginProcessor.h"

SectionPanel::SectionPanel (PluginProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
}

// Runs after the derived panel's own members are destroyed, so nothing here may touch its
// controls.
SectionPanel::~SectionPanel()
{
    stopTimer (tempoTimer);
    stopTimer (maskTimer);
    removeMouseListener (this);
}

//==============================================================================
juce::Rectangle<int> SectionPanel::scaled (const LayoutRect& r, int width, int height) noexcept
{
    // A half-size panel of 410 x 609 puts { 243, 61, 64, 64 } at 121, 30 with size 32 x 32: 121.5
    // and 30.5 lose their fractions. Position and size are truncated separately, so neighbouring
    // edges can differ by a pixel.
    const auto w = (float) width, h = (float) height;
    return { (int) (w * r.x / baseWidth), (int) (h * r.y / baseHeight),
             (int) (w * r.w / baseWidth), (int) (h * r.h / baseHeight) };
}

juce::Rectangle<int> SectionPanel::maskBounds (int width, int height) noexcept
{
    const auto w = (float) width, h = (float) height;
    // A panel of 820 x 1218 gives 16, 115, 789, 1086.
    return { (int) (0.02f * w), (int) (0.095f * h), (int) (0.963f * w), (int) (0.892f * h) };
}

int SectionPanel::dragSensitivity (int sliderKind, juce::Rectangle<int> bounds) noexcept
{
    // More pixels for the full range make a finer drag. A height of 185 gives 240 at factor 1.3
    // and 148 at 0.8; kind 18 alone measures the width.
    switch (sliderKind)
    {
        case 6: case 16: case 17:         return (int) (1.3f * (float) bounds.getHeight());
        case 7: case 8: case 9: case 10:  return (int) (0.8f * (float) bounds.getHeight());
        case 5:                           return (int) (2.0f * (float) bounds.getHeight());
        case 18:                          return (int) (0.5f * (float) bounds.getWidth());
        default:                          return 0;
    }
}

juce::String SectionPanel::rhythmSuffix (double rhythmValue)
{
    if (rhythmValue == 1.0) return " D";
    if (rhythmValue == 2.0) return " T";
    return {};
}

double SectionPanel::lockedValue (const juce::Slider& knob, double wanted) noexcept
{
    // Clamping comes first, then snapping to steps counted from the range's start. With a range of
    // 0 to 1000 and interval 1, 1200.4 gives 1000 and 375.4 gives 375. An attachment sets the
    // slider's range, so attach the knob before asking.
    const auto range = knob.getRange();
    const juce::NormalisableRange<double> legal (range.getStart(), range.getEnd(), knob.getInterval());
    return legal.snapToLegalValue (range.clipValue (wanted));
}

bool SectionPanel::hasAlpha (const juce::Component& component, float wanted) noexcept
{
    return std::abs (component.getAlpha() - wanted) < 0.5f / 255.0f;
}

//==============================================================================
void SectionPanel::startPanelTimers()
{
    // The direct calls spare the panel a first 100 ms in an unadjusted state. timerCallback is
    // left to the derived class, so this cannot be called from SectionPanel's constructor.
    startTimer (tempoTimer, timerInterval);
    startTimer (maskTimer, timerInterval);
    timerCallback (tempoTimer);
    timerCallback (maskTimer);
}

void SectionPanel::setupButton (juce::Button& button, LAFs::ButtonLAF& look, bool runHandler)
{
    button.setClickingTogglesState (true);
    button.setLookAndFeel (&look);
    look.setButton (&button);
    addAndMakeVisible (button);
    button.addListener (this);

    // Last, so the handler meets a button that already has its look and parent.
    if (runHandler)
        buttonClicked (&button);
}

void SectionPanel::setupSlider (MSlider& slider, LAFs::SliderLAF& look)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    // A look of kind 0 is not installed; the slider then draws with the look it inherits.
    if (look.getKind() != 0)
        slider.setLookAndFeel (&look);
    slider.addListener (this);
    addAndMakeVisible (slider);
}

void SectionPanel::layoutComponent (const LayoutRect& r, juce::Component& component)
{
    component.setBounds (scaled (r, getWidth(), getHeight()));
}

void SectionPanel::layoutSlider (const LayoutRect& r, MSlider& slider, LAFs::SliderLAF& look)
{
    // Bounds first: the geometry and the drag distance below both read the slider's new size.
    layoutComponent (r, slider);
    look.setGeometry ((float) slider.getWidth(), (float) slider.getHeight(), 0.0f, 0.0f, 0.0f, 0.0f);

    if (const int sensitivity = dragSensitivity (look.getKind(), slider.getBounds()); sensitivity > 0)
        slider.setMouseDragSensitivity (sensitivity);
}

void SectionPanel::layoutButton (const LayoutRect& r, juce::Button& button, LAFs::ButtonLAF& look)
{
    layoutComponent (r, button);
    look.setGeometry ((float) button.getWidth(), (float) button.getHeight(), 0.0f, 0.0f, 0.0f, 0.0f);
}

void SectionPanel::switchHit (MToggleButton& button)  { button.setHitArea (0.15f, 0.15f, 0.7f, 0.7f); }
void SectionPanel::padHit (Tapping& pad)               { pad.setHitArea (0.15f, 0.15f, 0.7f, 0.7f); }

void SectionPanel::knobHit (MSlider& knob, float centreY, float radius)
{
    knob.setHitCircle (1.0f, centreY, radius);
}

// The array owns the mark. Marks share one look, and unlike in setupButton it is not told of a
// button, nor does a click toggle the mark.
void SectionPanel::addMark (LAFs::ButtonLAF& look, const juce::String& name, juce::OwnedArray<juce::ToggleButton>& marks)
{
    auto* mark = marks.add (std::make_unique<juce::ToggleButton> (name));
    mark->setLookAndFeel (&look);
    mark->addListener (this);
    addAndMakeVisible (mark);
}

// An unknown id gives a null pointer and leaves the slider unattached. The attachment refers to
// the slider, so it must be destroyed first.
std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> SectionPanel::attach (const juce::String& id, juce::Slider& slider)
{
    auto& state = processor.getParameters();
    if (state.getParameter (id) == nullptr)
        return {};
    return std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, id, slider);
}

std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> SectionPanel::attach (const juce::String& id, juce::Button& button)
{
    auto& state = processor.getParameters();
    if (state.getParameter (id) == nullptr)
        return {};
    return std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, id, button);
}

//==============================================================================
void SectionPanel::addDivisionItems (MComboBox& box)
{
    // Ids count from 1 while names count from 0, so id 3 carries name 2.
    for (int n = 1; n <= PluginIds::subDivisionNames.size(); ++n)
    {
        box.addItem (PluginIds::subDivisionNames[n - 1], n);
        if (n == 3)
            box.setItemTextColour (juce::Colour (0xFFFFA500));   // the quarter note stands out
    }
    box.addListener (this);
    addAndMakeVisible (box);
}

void SectionPanel::relabelDivisions (MComboBox& box, double rhythmValue, int storedDivisionSlot)
{
    // Each label is rebuilt from the plain name, so going from dotted to triplet replaces " D"
    // with " T" instead of adding to it.
    const auto suffix = rhythmSuffix (rhythmValue);
    const int count = juce::jmin (box.getNumItems(), PluginIds::subDivisionNames.size());

    for (int i = 0; i < count; ++i)
        box.setItemText (i, PluginIds::subDivisionNames[i] + suffix);

    // The stored value is a zero-based index, not an item id. With seven items 0 to 6 are
    // accepted; anything else leaves the selection as it was.
    const int index = (int) processor.getParameterValue (storedDivisionSlot);
    if (juce::isPositiveAndBelow (index, box.getNumItems()))
        box.setSelectedItemIndex (index);
}

bool SectionPanel::isAtLockedValue (const juce::Slider& knob, double wanted) noexcept
{
    // The knob's value comes back from a float parameter, so compare at float precision.
    return (float) knob.getValue() == (float) lockedValue (knob, wanted);
}

// Works one way only: releasing the lock does not enable the knob here.
void SectionPanel::applyLockRule (juce::Button& lock, juce::Slider& knob)
{
    if (lock.getToggleState() && knob.isEnabled())
        knob.setEnabled (false);
}

void SectionPanel::followPower (juce::Component& mask, const juce::Button& power)
{
    const float wanted = power.getToggleState() ? maskClear : maskDimmed;
    if (hasAlpha (mask, wanted))
        return;

    mask.setAlpha (wanted);
    repaint();
}

//==============================================================================
void SectionPanel::setTimeHint (MComboBox& box, juce::Slider& rhythm, LabelComponent& display)
{
    // All three pointers are set together, so testing any one of them for null covers the others.
    // They are not owned.
    hintBox = &box;
    hintRhythm = &rhythm;
    hintDisplay = &display;
}

void SectionPanel::showTimeHintOnShift()
{
    if (hintBox == nullptr || ! juce::ModifierKeys::currentModifiers.isShiftDown())
        return;

    // The box's bounds are in its parent's coordinates, which match lastPointer because the box is
    // a direct child of the panel.
    if (hintBox->getBounds().contains (lastPointer) || hintRhythm->isMouseOver())
        hintDisplay->fadeIn();
}

// An event from a child carries the child's coordinates: a point 5, 5 inside a control at 326, 210
// becomes 331, 215.
void SectionPanel::trackPointer (const juce::MouseEvent& event, bool atMouseDown)
{
    // In the panel's own coordinates, wherever the panel stands in the editor.
    const auto relative = event.getEventRelativeTo (this);
    lastPointer = atMouseDown ? relative.getMouseDownPosition() : relative.getPosition();
}

void SectionPanel::mouseMove (const juce::MouseEvent& event)
{
    trackPointer (event, false);
}

void SectionPanel::mouseDown (const juce::MouseEvent& event)
{
    trackPointer (event, true);

    if (hintRhythm != nullptr && hintRhythm->isMouseOver())
        hintDisplay->fadeIn();
}

void SectionPanel::mouseUp (const juce::MouseEvent& event)
{
    // Stores where the press began, not where the button was released, so after a drag lastPointer
    // stays at the starting point until the next move.
    trackPointer (event, true);
}
