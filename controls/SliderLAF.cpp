/*
 * Draws sliders as film-strip frames or rows of lit segments and handles the mouse for them. The
 * kind picks the pictures and their placement; the variant picks how a value becomes a picture and
 * whether clicks change it. setGeometry only stores sizes and raises a flag; the next
 * drawRotarySlider then runs attach, which registers the look with the slider. From there mouse
 * events either step the value or drive timers that fade the value label. The look remembers one
 * slider and one label, so it can serve only one slider at a time.
 */
#include "controls/SliderLAF.h"
#include "controls/ArtworkStore.h"
#include "BinaryData.h"

namespace LAFs
{
    namespace
    {
        using Artwork::Source;

        // What stripOf finds for a kind: the picture, and the number of values a click cycles
        // through if it is a stepper.
        struct StripKind
        {
            Source image;
            int steps;   // 0: not a stepper strip
        };

        // Film strips and stepper strips by kind; frames run from the lowest value (top) down.
        bool stripOf (int kind, StripKind& out)
        {
            switch (kind)
            {
                case SliderLAF::osType:         out = { K562_ARTWORK (ICON_05_os_type_png, "ICON_05_os_type.png"), 3 }; return true;
                case SliderLAF::noiseDisplay:   out = { K562_ARTWORK (ICON_noise_frames,   "ICON_noise.png"),      0 }; return true;
                case SliderLAF::trimScrew:      out = { K562_ARTWORK (KNB_SCRW_frames,     "KNB_SCRW.png"),        0 }; return true;
                case SliderLAF::mainKnob:       out = { K562_ARTWORK (KNB_main_frames,     "KNB_main.png"),        0 }; return true;
                case SliderLAF::greenLeft:      out = { K562_ARTWORK (SLDR_GRN_L_frames,   "SLDR_GRN_L.png"),      0 }; return true;
                case SliderLAF::greenRight:     out = { K562_ARTWORK (SLDR_GRN_R_frames,   "SLDR_GRN_R.png"),      0 }; return true;
                case SliderLAF::blueLeft:       out = { K562_ARTWORK (SLDR_BLU_L_frames,   "SLDR_BLU_L.png"),      0 }; return true;
                case SliderLAF::blueRight:      out = { K562_ARTWORK (SLDR_BLU_R_frames,   "SLDR_BLU_R.png"),      0 }; return true;
                case SliderLAF::whiteLeft:      out = { K562_ARTWORK (SLDR_WHT_L_frames,   "SLDR_WHT_L.png"),      0 }; return true;
                case SliderLAF::whiteRight:     out = { K562_ARTWORK (SLDR_WHT_R_frames,   "SLDR_WHT_R.png"),      0 }; return true;
                case SliderLAF::regenKnob:      out = { K562_ARTWORK (KNB_big_DLY_frames,  "KNB_big_DLY.png"),     0 }; return true;
                case SliderLAF::decayKnob:      out = { K562_ARTWORK (KNB_big_RVB_frames,  "KNB_big_RVB.png"),     0 }; return true;
                case SliderLAF::plateSize:      out = { K562_ARTWORK (KNB_tripos_png,      "KNB_tripos.png"),      0 }; return true;
                case SliderLAF::mainOutDisplay: out = { K562_ARTWORK (ICON_mout_frames,    "ICON_mout.png"),       0 }; return true;
                case SliderLAF::mixRule:        out = { K562_ARTWORK (ICON_mixrule_png,    "ICON_mixrule.png"),    7 }; return true;
                case SliderLAF::bbdMode:        out = { K562_ARTWORK (ICON_bbd_mode_png,   "ICON_bbd_mode.png"),   2 }; return true;
                // False leaves out untouched, and loadImages then tries the segment kinds.
                default:                        return false;
            }
        }

        // Segment images of the selectors, in segment order: off above, on below.
        int segmentsOf (int kind, Source (&out)[3])
        {
            // Writes only the entries it counts, so the caller clears the array first. The order
            // matters: entry s is the picture for slider value s + 1.
            switch (kind)
            {
                case SliderLAF::rhythm:
                    out[0] = K562_ARTWORK (BTN_GRN_dotted_png, "BTN_GRN_dotted.png");
                    out[1] = K562_ARTWORK (BTN_GRN_tripple_png, "BTN_GRN_tripple.png");
                    return 2;
                case SliderLAF::duckingMode:
                    out[0] = K562_ARTWORK (BTN_duck_png, "BTN_duck.png");
                    out[1] = K562_ARTWORK (BTN_rev_duck_png, "BTN_rev_duck.png");
                    out[2] = K562_ARTWORK (BTN_gate_png, "BTN_gate.png");
                    return 3;
                case SliderLAF::pingPong:
                    out[0] = K562_ARTWORK (BTN_TRQ_ppong1_png, "BTN_TRQ_ppong1.png");
                    out[1] = K562_ARTWORK (BTN_TRQ_ppong2_png, "BTN_TRQ_ppong2.png");
                    return 2;
                default:
                    return 0;
            }
        }

        // Must list the same kinds as segmentsOf, because drawing and clicking rely on this test
        // while the pictures come from there.
        bool isSegmentKind (int kind) noexcept
        {
            return kind == SliderLAF::rhythm || kind == SliderLAF::duckingMode || kind == SliderLAF::pingPong;
        }

        // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
        int roundHalfAway (float x) noexcept { return (int) std::round (x); }
    }

    //==============================================================================
    SliderLAF::SliderLAF (int k, int v) : kind (k), variant (v)
    {
        loadImages (kind);
    }

    void SliderLAF::loadImages (int k)
    {
        // Only the sources are noted here: a frame is decoded when it is first drawn.
        strip = {};
        // Everything from the former kind is cleared before the lookup, since a kind without
        // pictures sets nothing below.
        for (auto& segment : segmentSources)
            segment = {};
        segmentCount = 0;

        StripKind found;
        if (stripOf (k, found))
        {
            strip = found.image;
            frameCount = strip.numFrames();
            // A strip with 0 steps leaves stepCount as it was.
            if (found.steps > 0)
                stepCount = found.steps;
        }
        else if (const int n = segmentsOf (k, segmentSources); n > 0)
        {
            // Each segment picture holds two frames, 0 for off and 1 for on.
            frameCount = 2;
            segmentCount = n;
        }
        // No picture: the frame count stays, and every frame is empty.
    }

    juce::Image SliderLAF::getFrame (int index) const
    {
        // The index goes to the store as it comes; drawFrame checks the range before it calls
        // this.
        return Artwork::Store::shared().frame (strip, index);
    }

    juce::Image SliderLAF::getSegmentImage (int segment, bool on) const
    {
        // The null image returned here makes drawImage paint nothing.
        if (! juce::isPositiveAndBelow (segment, segmentCount))
            return {};
        return Artwork::Store::shared().frame (segmentSources[segment], on ? 1 : 0);
    }

    void SliderLAF::setGeometry (float w, float h, float iw, float ih, float cx, float cy)
    {
        width = w;
        height = h;
        // Zero or less means "use the default": setGeometry (100, 80, 0, 0, 0, 0) gives an inner
        // size of 100 x 80 and a centre of (50, 40).
        innerWidth  = iw > 0.0f ? iw : w;
        innerHeight = ih > 0.0f ? ih : h;
        centreX = cx > 0.0f ? cx : w * 0.5f;
        centreY = cy > 0.0f ? cy : h * 0.5f;
        // Attaching waits for the next paint, where the slider is at hand.
        geometryChanged = true;
    }

    //==============================================================================
    juce::Rectangle<float> SliderLAF::computeDrawRect() const
    {
        // The size of frame 0 from the resource table: nothing is decoded to place the picture.
        const float w0 = (float) strip.width(), h0 = (float) strip.frameHeight();
        // The width is given and the height follows the frame's proportions: a 64 x 80 frame at
        // inner width 100 becomes 125 high. Without a picture the height is 0, which drawFrame
        // refuses to draw.
        float rw = innerWidth;
        float rh = w0 > 0.0f ? rw * h0 / w0 : 0.0f;

        if (innerWidth > 0.0f || innerHeight > 0.0f || centreX > 0.0f || centreY > 0.0f)
        {
            float x = centreX - rw / 2.0f;
            float y = centreY - rh / 2.0f;
            switch (kind)
            {
                case trimScrew:
                    // Placed for the full size, then drawn at half of it.
                    x = width * 0.74f - rw / 2.0f;
                    y = centreY * 1.65f - rh / 2.0f;
                    // The halving must follow x and y, which need the full rw and rh. With width
                    // and inner width 100, centreY 50 and a square frame, x = 74 - 50 = 24 and y =
                    // 82.5 - 50 = 32.5. The 50 x 50 picture is then centred on (49, 57.5).
                    rw = innerWidth * 0.5f;
                    rh = rh / 2.0f;
                    break;
                // A factor below 1 lifts the picture and one above 1 lowers it: with centreY 50,
                // 0.8 moves the middle up to 40 and 1.18 moves it down to 59.
                case mainKnob:
                case regenKnob:  y = centreY * 0.8f - rh / 2.0f;  break;
                case greenLeft: case greenRight: case blueLeft: case blueRight: case whiteLeft: case whiteRight:
                                 y = centreY * 0.95f - rh / 2.0f; break;
                case decayKnob:  y = centreY * 0.85f - rh / 2.0f; break;
                case plateSize:  y = centreY * 1.18f - rh / 2.0f; break;
                default: break;
            }
            return { x, y, rw, rh };
        }
        return { 0.0f, 0.0f, rw, rh };
    }

    int SliderLAF::frameIndexFor (double value, float sliderPos) const
    {
        // A stepper's value is itself the frame number, not limited here; drawFrame rejects one
        // outside the strip.
        if (variant == stepper)
            return (int) value;
        // The position runs from 0 to 1, so both ends of the strip are reached: with 11 frames,
        // 0.25 gives 2.5 and so frame 3.
        return roundHalfAway ((float) (frameCount - 1) * sliderPos);
    }

    void SliderLAF::drawFrame (juce::Graphics& g, const juce::Slider& s, int index, juce::Rectangle<float> area) const
    {
        // An index outside the strip (a stepper value above its strip, a value out of range)
        // draws nothing rather than reading past the frames.
        if (index < 0 || index >= frameCount || ! strip.isValid() || area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
            return;
        const auto frame = getFrame (index);
        if (frame.isValid())
            scaledFrame.drawImage (g, s, frame, area, index);
    }

    //==============================================================================
    void SliderLAF::attach (juce::Slider& s)
    {
        // This runs again after every setGeometry. JUCE ignores a listener that is already
        // registered, so the callbacks are not doubled.
        slider = &s;
        s.addListener (this);
        s.addMouseListener (this, true);
        s.addKeyListener (this);

        if (variant == segments || variant == stepper)
        {
            // These controls change only through the look's clicks: the first drag disables the
            // slider's own dragging for good.
            s.onDragStart = [this]
            {
                // A disabled slider ignores drags, but the look is a mouse listener and still
                // receives mouseDown, so clicks keep working.
                if (slider != nullptr && kind != none)
                    slider->setEnabled (false);
            };
            if (valueLabel != nullptr && valueLabelEnabled)
                valueLabel->setVisible (false);
        }
        else
        {
            // Editable, unless the owner has made this slider's text read-only.
            s.setTextBoxStyle (valueLabelEnabled ? juce::Slider::TextBoxBelow : juce::Slider::NoTextBox, ! s.isTextBoxEditable(),
                               (int) width, (int) (height * 0.01f));
        }

        // Must come after setTextBoxStyle, which can make the slider build a new text box through
        // createSliderTextBox and so replace valueLabel. The settings below have to reach the new
        // label.
        if (valueLabel != nullptr && valueLabelEnabled)
        {
            if (textEntry)
            {
                valueLabel->setVisible (false);
                valueLabel->addListener (this);
                // The double click is needed to open the editor, so it must not also reset the
                // value.
                s.setDoubleClickReturnValue (false, 0.0);
            }
            else
            {
                // The label starts out transparent and appears through the fade-in timer.
                valueLabel->setAlpha (0.0f);
            }
        }
        geometryChanged = false;
    }

    void SliderLAF::drawRotarySlider (juce::Graphics& g, int, int, int, int, float sliderPos, float, float, juce::Slider& s)
    {
        // Has to come first: attaching may change the text box and its label, which the code below
        // uses.
        if (geometryChanged)
            attach (s);

        g.setFont (font);
        drawRect = computeDrawRect();
        const double value = s.getValue();

        if (variant == stepper)
        {
            drawFrame (g, s, frameIndexFor (value, sliderPos), drawRect);
            return;
        }
        // A segments look with any other kind falls through and is drawn as a film strip.
        if (variant == segments && isSegmentKind (kind))
        {
            drawSegments (g, (int) value);
            return;
        }

        const bool labelInUse = valueLabel != nullptr && valueLabelEnabled;
        // While the editor is open the method returns before the readout, so no painted number
        // shows behind the typed one.
        if (textEntry && labelInUse && valueLabel->isBeingEdited())
        {
            drawFrame (g, s, roundHalfAway ((1.0f - sliderPos) * (float) (frameCount - 1)), drawRect);
            return;
        }

        drawFrame (g, s, frameIndexFor (value, sliderPos), drawRect);
        if (textEntry && labelInUse)
        {
            g.setFont (readoutFont (s));
            g.setColour (juce::Colour (0xffffff00));
            // Keep the one decimal in step with readoutFont, which measures texts of this same
            // format.
            g.drawText (juce::String (value, 1), readoutArea (s), juce::Justification::centred, true);
        }
    }

    juce::Rectangle<float> SliderLAF::readoutArea (const juce::Slider& s)
    {
        // On a slider 100 wide the area runs from 50 to 110, so its centre is at 80.
        return { (float) s.getWidth() * 0.5f, 0.0f, (float) s.getWidth() * 0.6f, (float) s.getHeight() };
    }

    juce::Font SliderLAF::readoutFont (const juce::Slider& s) const
    {
        // The look's font follows the panel's width, which makes it taller than these slim
        // displays and too wide for their values. Shrink it until the widest value of the range
        // fits the box's height and, centred, the part of the text area inside the slider: the
        // area reaches past the slider's right edge, where nothing is painted.
        auto readout = font.withHorizontalScale (0.7f);
        const auto area = readoutArea (s);
        const auto shown = area.getIntersection (s.getLocalBounds().toFloat());
        const float centre = area.getCentreX();
        // The text is centred, so the nearer edge limits both sides. For a slider 100 wide the
        // visible part is 50 to 100 around 80, which leaves 2 * min (20, 30) = 40.
        const float roomX = 2.0f * juce::jmin (shown.getRight() - centre, centre - shown.getX());
        const float roomY = shown.getHeight();

        float widest = 0.0f;
        // Measuring both ends of the range keeps the size steady as the value moves. The current
        // value is included because digits can differ in width.
        for (auto v : { s.getMinimum(), s.getMaximum(), s.getValue() })
            widest = juce::jmax (widest, readout.getStringWidthFloat (juce::String (v, 1)));

        // Starting at 1 means the font only ever shrinks. With 40 of room and a widest text of 76,
        // the scale is 38 / 76 = 0.5; a height limit of 20 / 25 = 0.8 would then change nothing.
        float scale = 1.0f;
        if (widest > 0.0f && roomX > 0.0f)
            scale = juce::jmin (scale, roomX * 0.95f / widest);
        if (roomY > 0.0f)
            scale = juce::jmin (scale, roomY / readout.getHeight());
        return readout.withHeight (juce::jmax (1.0f, readout.getHeight() * scale));
    }

    void SliderLAF::drawSegments (juce::Graphics& g, int value) const
    {
        const float W = width, H = height;
        juce::Rectangle<float> rects[3];
        int count = 2;
        switch (kind)
        {
            // These two pictures overlap: at W = 100 the first ends at 63.34 and the second starts
            // at 36.6. The drawing order below therefore matters.
            case rhythm:
                rects[0] = { 0.0f, 0.0f, W * 0.6334f, H };
                rects[1] = { W * 0.366f, 0.0f, W * 0.6334f, H };
                break;
            case pingPong:
                rects[0] = { 0.0f, 0.0f, W * 0.6055f, H };
                rects[1] = { W * 0.3944f, 0.0f, W * 0.6055f, H };
                break;
            default:
                count = 3;
                rects[0] = { 0.0f, 0.0f, W * 0.33f, H };
                rects[1] = { W * 0.33f, 0.0f, W * 0.33f, H };
                rects[2] = { W * 0.66f, 0.0f, W * 0.33f, H };
                break;
        }
        // Value 0 is valid and means that no segment is lit. Value 2 of three draws segments 0 and
        // 2 off, then segment 1 on.
        if (value < 0 || value > count)
            return;

        // The lit segment goes last, on top where two segments overlap.
        for (int s = 0; s < count; ++s)
            if (s + 1 != value)
                g.drawImage (getSegmentImage (s, false), rects[s], juce::RectanglePlacement::stretchToFit, false);
        if (value > 0)
            g.drawImage (getSegmentImage (value - 1, true), rects[value - 1], juce::RectanglePlacement::stretchToFit, false);
    }

    //==============================================================================
    juce::Label* SliderLAF::createSliderTextBox (juce::Slider& s)
    {
        auto* label = LookAndFeel_V4::createSliderTextBox (s);
        // The slider calls this whenever it builds its text box, so the pointer is renewed here
        // each time. The slider owns the label.
        valueLabel = label;
        label->setJustificationType (juce::Justification::centred);
        // The label takes a copy of the font as it stands now; a height set later by
        // getSliderLayout does not reach it.
        label->setFont (font);
        label->setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
        label->setColour (juce::Label::textWhenEditingColourId, juce::Colour (0xffffffff));
        label->setColour (juce::Label::backgroundColourId, juce::Colour (0xff000000));
        label->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (0xff000000));
        label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
        return label;
    }

    juce::Slider::SliderLayout SliderLAF::getSliderLayout (juce::Slider& s)
    {
        const auto* parent = s.getParentComponent();
        // Without a parent both sizes are 0, which gives an empty text box.
        const float P = parent != nullptr ? (float) parent->getWidth() : 0.0f;
        const float Q = parent != nullptr ? (float) parent->getHeight() : 0.0f;

        juce::Slider::SliderLayout layout;
        layout.sliderBounds = { 0, 0, (int) width, (int) height };
        // The box's width comes from the parent's height and its height from the parent's width.
        // For a 1000 x 500 parent and a 100 x 120 slider it is 80 x 27 at x = 50 - 40 = 10 and y =
        // 106 - 13 = 93, so it ends at the slider's bottom edge.
        const int tw = (int) (Q * 0.16f), th = (int) (P * 0.027f);
        const int x = (int) (width * 0.5f) - tw / 2;
        const int y = kind == trimScrew ? (int) (P * 0.0135f) - th / 2     // above the trim, not below
                                        : (int) (height - P * 0.0135f) - th / 2;
        layout.textBoxBounds = textBoxBounds = { x, y, tw, th };

        // The lower limit keeps the height positive when there is no parent or it has no width
        // yet.
        font.setHeight (juce::jlimit (0.1f, 10000.0f, P * 0.025f));
        font.setHorizontalScale (0.8f);
        return layout;
    }

    void SliderLAF::fillTextEditorBackground (juce::Graphics&, int, int, juce::TextEditor& editor)
    {
        // No background. Apply the look's font only when it differs: applying it repaints the
        // editor, which from inside its own paint would repaint for ever.
        const auto wanted = juce::Font (font.getHeight()).withHorizontalScale (font.getHorizontalScale());
        if (editor.getJustificationType() != juce::Justification::centred)
            editor.setJustification (juce::Justification::centred);
        // Once applied, the editor's font equals wanted and the next paint leaves it alone.
        if (editor.getFont() != wanted)
            editor.applyFontToAllText (wanted);
    }

    //==============================================================================
    bool SliderLAF::isFadingLabel() const noexcept
    {
        // Guards the timer callback, which uses both pointers without further checks.
        return slider != nullptr && kind != none && valueLabel != nullptr && valueLabelEnabled;
    }

    void SliderLAF::mouseEnter (const juce::MouseEvent&)
    {
        // Text-entry sliders do not fade their label; a double click shows it instead.
        if (textEntry)
            return;
        // Both fades change the same alpha, so the fade-out has to end before the fade-in starts.
        stopTimer (fadeOutTimer);
        startTimer (fadeInTimer, 25);
    }

    void SliderLAF::mouseMove (const juce::MouseEvent&)
    {
        // Starting a running timer resets its countdown, so a stream of moves could keep putting
        // off the next fade-in step.
        if (textEntry || isTimerRunning (fadeInTimer))
            return;
        stopTimer (fadeOutTimer);
        startTimer (fadeInTimer, 25);
    }

    void SliderLAF::mouseExit (const juce::MouseEvent&)
    {
        // Leaving only starts the wait; the timer callback decides whether the label may go.
        if (! textEntry)
            startTimer (holdTimer, 1000);
    }

    void SliderLAF::timerCallback (int timerID)
    {
        // The range test relies on fadeInTimer being the lowest of the three ids and holdTimer the
        // highest.
        if (! isFadingLabel() || timerID < fadeInTimer || timerID > holdTimer)
            return;

        // A shown label takes a click to edit, unless its owner made the slider's text read-only
        // (the plate selector's is).
        auto& label = *valueLabel;
        // The test sees the alpha before this tick changes it. In a fade-in from 0 the first tick
        // therefore leaves the label closed to clicks, and the second, at 0.2, opens it.
        label.setEditable (label.getAlpha() >= 0.01f && slider->isTextBoxEditable(), false, false);

        switch (timerID)
        {
            case fadeInTimer:
            {
                // Five ticks of 25 ms take the label from 0 to 1.
                const float alpha = label.getAlpha() + 0.2f;
                label.setAlpha (juce::jmin (1.0f, alpha));
                if (alpha >= 1.0f)
                    stopTimer (fadeInTimer);
                break;
            }
            case holdTimer:
                // While the mouse is over either component or the text is being edited, the timer
                // keeps running and asks again a second later.
                if (! (slider->isMouseOverOrDragging() || label.isMouseOverOrDragging() || label.isBeingEdited()))
                {
                    stopTimer (holdTimer);
                    startTimer (fadeOutTimer, 50);
                }
                break;
            case fadeOutTimer:
            {
                // From full alpha this takes about ten ticks, or half a second.
                const float alpha = label.getAlpha() - 0.1f;
                label.setAlpha (juce::jmax (0.0f, alpha));
                if (alpha <= 0.0f)
                {
                    stopTimer (fadeOutTimer);
                    // Closes an editor opened during the fade-out and discards its text.
                    label.hideEditor (true);
                }
                break;
            }
            default:
                break;
        }
    }

    void SliderLAF::mouseDoubleClick (const juce::MouseEvent&)
    {
        if (textEntry && valueLabel != nullptr && valueLabelEnabled)
        {
            // The label must be visible first: the editor is its child and could not appear or
            // take the keyboard focus inside a hidden parent.
            valueLabel->setVisible (true);
            valueLabel->showEditor();
        }
    }

    void SliderLAF::editorHidden (juce::Label* label, juce::TextEditor&)
    {
        // attach registers this listener only for text-entry sliders. Hiding the label again
        // uncovers the painted readout.
        if (label != nullptr)
            label->setVisible (false);
    }

    //==============================================================================
    void SliderLAF::mouseDown (const juce::MouseEvent& e)
    {
        if (slider == nullptr || kind == none)
            return;

        // The segments' lit state always comes from the value as it stands now: a preset load, an
        // A/B switch, undo or automation may have changed it since the last click.
        const int v = (int) slider->getValue();
        for (int s = 0; s < 3; ++s)
            segmentStates[s] = (v == s + 1) ? 1 : 0;

        // Ctrl swaps a left drag between JUCE's normal and velocity modes. For a right drag the
        // button itself is the swap key, so the swap lasts as long as the button is held.
        if (e.mods.isLeftButtonDown())
            slider->setVelocityModeParameters (0.01, 0, 0.1, true, juce::ModifierKeys::ctrlModifier);
        else if (e.mods.isRightButtonDown())
            slider->setVelocityModeParameters (0.01, 0, 0.1, true, juce::ModifierKeys::rightButtonModifier);

        // Only the value-changing clicks are blocked; the drag settings above still apply.
        if (! clicksEnabled)
            return;

        if (variant == stepper)
        {
            int n = v;
            if (e.mods.isLeftButtonDown())       n = v + 1;
            else if (e.mods.isRightButtonDown()) n = v - 1;
            else                                 return;
            // The value wraps at both ends: with 3 steps, a left click on 2 gives 0 and a right
            // click on 0 gives 2. The slider limits values to its own range, so that range must
            // cover 0 to stepCount - 1.
            if (n >= stepCount) n = 0;
            if (n < 0)          n = stepCount - 1;
            slider->setValue (n, juce::sendNotification);
            return;
        }

        if (variant == segments && isSegmentKind (kind))
            clickSegments (e);
    }

    void SliderLAF::clickSegments (const juce::MouseEvent& e)
    {
        // attach also listens to the slider's children, so the event may be in a child's
        // coordinates and is converted first.
        const auto p = e.getEventRelativeTo (slider).position;
        const int x = juce::roundToInt (p.x), y = juce::roundToInt (p.y);
        const bool inHeight = y >= 0 && y < (int) height;

        if (kind == duckingMode)
        {
            // At width 100, a is 33 and b is 66: x from 0 to 32 picks segment 1, 33 to 65 segment
            // 2 and 66 to 98 segment 3.
            const int a = (int) (width * 0.33f), b = (int) (width * 0.66f);
            if (! inHeight)
                return;
            if (x >= 0 && x < a)          selectSegment (1);
            else if (x >= a && x < 2 * a) selectSegment (2);
            else if (x >= b && x < a + b) selectSegment (3);
            return;
        }

        // The split is at half the width although the pictures overlap there: at width 100, x = 49
        // picks the first segment and x = 50 the second.
        selectSegment (x >= 0 && x < (int) (width * 0.5f) && inHeight ? 1 : 2);
    }

    void SliderLAF::selectSegment (int segment)
    {
        // Segments count from 1 here and must stay within 1 to 3. The states have to be fresh,
        // which is why mouseDown fills them before it calls clickSegments.
        const bool wasOn = segmentStates[segment - 1] == 1;
        // Clicking the lit segment turns it off: at value 2, segment 2 gives 0 and segment 3 gives
        // 3. Listeners are told asynchronously, after the states below have been updated.
        slider->setValue (wasOn ? 0 : segment, juce::sendNotificationAsync);
        for (int s = 0; s < 3; ++s)
            segmentStates[s] = (s == segment - 1 && ! wasOn) ? 1 : 0;
    }
}
