/*
 * Draws image buttons from strips in the shared artwork store and times the release of momentary
 * ones. The owner sets the geometry; the next paint then registers this object as the button's
 * listener, works out the picture rectangle and picks a frame from the toggle or mouse state and
 * the A/B state. The strip is requested from the store at each paint, so nothing here keeps it
 * decoded. For a momentary look, mouseUp starts a timer whose callback switches the button off.
 */
#include "controls/ButtonLAF.h"
#include "BinaryData.h"
#include "controls/ArtworkStore.h"

namespace LAFs
{
    namespace
    {
        Artwork::Source stripOf (int kind)
        {
            // Kinds without a strip, among them invisible and textPlate, get an empty source. The
            // store answers that with an invalid image, and the drawing code then skips the
            // picture.
            switch (kind)
            {
                case ButtonLAF::bypass:        return K562_ARTWORK (ICON_01_bypass_png, "ICON_01_bypass.png");
                case ButtonLAF::polarity:      return K562_ARTWORK (ICON_02_phase_png, "ICON_02_phase.png");
                case ButtonLAF::oversampling:  return K562_ARTWORK (ICON_04_os_png, "ICON_04_os.png");
                case ButtonLAF::abSwitch:      return K562_ARTWORK (ICON_13_state_switch_png, "ICON_13_state_switch.png");
                case ButtonLAF::abCopy:        return K562_ARTWORK (ICON_14_state_copy_png, "ICON_14_state_copy.png");
                case ButtonLAF::menu:          return K562_ARTWORK (ICON_30_menu_png, "ICON_30_menu.png");
                case ButtonLAF::arrowLeft:     return K562_ARTWORK (ICON_07_arrow_LEFT_png, "ICON_07_arrow_LEFT.png");
                case ButtonLAF::arrowRight:    return K562_ARTWORK (ICON_09_arrow_RIGHT_png, "ICON_09_arrow_RIGHT.png");
                case ButtonLAF::smallS:        return K562_ARTWORK (S_button_png, "S_button.png");
                case ButtonLAF::meterMode:     return K562_ARTWORK (BTN_RMS_PK_switch_png, "BTN_RMS_PK_switch.png");
                case ButtonLAF::moduleOrder:   return K562_ARTWORK (ICON_order_png, "ICON_order.png");
                case ButtonLAF::pingPong2:     return K562_ARTWORK (BTN_TRQ_ppong2_png, "BTN_TRQ_ppong2.png");
                case ButtonLAF::pingPong1:     return K562_ARTWORK (BTN_TRQ_ppong1_png, "BTN_TRQ_ppong1.png");
                case ButtonLAF::lock:          return K562_ARTWORK (BTN_ORNG_lock_png, "BTN_ORNG_lock.png");
                case ButtonLAF::sync:          return K562_ARTWORK (BTN_RED_sync_png, "BTN_RED_sync.png");
                case ButtonLAF::routing:       return K562_ARTWORK (ICON_routing_png, "ICON_routing.png");
                case ButtonLAF::reset:         return K562_ARTWORK (BTN_RED_reset_png, "BTN_RED_reset.png");
                case ButtonLAF::power:         return K562_ARTWORK (BTN_RED_power_png, "BTN_RED_power.png");
                case ButtonLAF::noise:         return K562_ARTWORK (ICON_BBD_NOISE_BTN_png, "ICON_BBD_NOISE_BTN.png");
                case ButtonLAF::phase:         return K562_ARTWORK (BTN_GRN_phase_png, "BTN_GRN_phase.png");
                case ButtonLAF::clockUnit:     return K562_ARTWORK (BTN_clkrate_png, "BTN_clkrate.png");
                default:                      return {};
            }
        }
    }

    ButtonLAF::ButtonLAF (int k, bool isMomentary)
        : kind (k), momentary (isMomentary), frameCount (k == abCopy ? 4 : 2)
    {
        // The button pointer is still null at this point, so this call asks for no repaint.
        loadImages (kind);
    }

    void ButtonLAF::loadImages (int k)
    {
        // Only the source is noted: the strip is decoded when the button is first drawn.
        source = stripOf (k);
        showsStateB = false;
        if (k == abCopy)
            frameCount = 4;

        if (isAttached())
            button->repaint();
    }

    juce::Image ButtonLAF::getStrip() const
    {
        // Store::image gives an invalid result for artwork stored frame by frame, so a button
        // strip has to be stored whole.
        return Artwork::Store::shared().image (source);
    }

    juce::Array<juce::Image> ButtonLAF::getFrames() const
    {
        // Frames are sub-images of the stored strip. A missing strip has no frames.
        juce::Array<juce::Image> frames;
        const auto whole = getStrip();
        if (whole.isValid())
        {
            // The height is divided by this look's own count, 2 or 4, not by the one in the
            // resource table. A strip 120 high with 2 frames gives frames of 60.
            const int frameHeight = whole.getHeight() / frameCount;
            for (int i = 0; i < frameCount; ++i)
                frames.add (whole.getClippedImage ({ 0, i * frameHeight, whole.getWidth(), frameHeight }));
        }
        return frames;
    }

    juce::Image ButtonLAF::frameAt (int index) const
    {
        const auto whole = getStrip();
        // Getting the strip first means that even an index out of range can trigger a decode.
        if (! whole.isValid() || ! juce::isPositiveAndBelow (index, frameCount))
            return {};
        const int frameHeight = whole.getHeight() / frameCount;
        return whole.getClippedImage ({ 0, index * frameHeight, whole.getWidth(), frameHeight });
    }

    juce::Image ButtonLAF::getOffImage() const  { return frameAt (showsStateB ? 2 : 0); }
    juce::Image ButtonLAF::getOnImage() const   { return frameAt (showsStateB ? 3 : 1); }

    void ButtonLAF::setGeometry (float w, float h, float iw, float ih, float cx, float cy)
    {
        width = w;
        height = h;
        // Zero or less means the middle. With w = 100, h = 50, an inner size of 40 by 20 and no
        // centre given, the centre is (50, 25) and the picture area starts at (30, 15).
        centreX = cx > 0.0f ? cx : w / 2.0f;
        centreY = cy > 0.0f ? cy : h / 2.0f;
        // The inner width decides for both dimensions: ih is ignored unless iw is positive.
        if (iw > 0.0f)
        {
            innerWidth = iw;
            innerHeight = ih;
        }
        else
        {
            innerWidth = w;
            innerHeight = h;
        }
        // Makes the next paint take the button it is given and register with it.
        attachPending = true;
    }

    void ButtonLAF::repaintButton()
    {
        if (isAttached())
            button->repaint();
    }

    void ButtonLAF::setStateFrames (bool stateB)
    {
        if (kind != abCopy)
            return;
        // Changes which pair later paints use but requests no paint; repaintButton() does that.
        showsStateB = stateB;
    }

    void ButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& b, bool, bool)
    {
        if (attachPending)
        {
            // JUCE ignores a second registration, so re-attaching after each setGeometry is harmless.
            button = &b;
            b.addMouseListener (this, true);
            b.addListener (this);
            attachPending = false;
        }

        // Set before the text plate branch, so getImageArea() is up to date for plates too. Until
        // setGeometry has run, the inner size is zero and no picture is drawn.
        imageArea = { centreX - innerWidth / 2.0f, centreY - innerHeight / 2.0f, innerWidth, innerHeight };

        if (kind == textPlate)
        {
            drawTextPlate (g, b);
            return;
        }

        const bool on = pressedLook != 0 ? b.isMouseButtonDown() : b.getToggleState();
        // State A uses 0 for off and 1 for on, state B 2 and 3. The off and on getters above use
        // the same numbers, so change them together.
        const int index = on ? (showsStateB ? 3 : 1) : (showsStateB ? 2 : 0);
        const auto image = frameAt (index);
        if (image.isValid() && imageArea.getWidth() > 0.0f && imageArea.getHeight() > 0.0f)
            scaledImage.drawImage (g, b, image, imageArea, index);
    }

    void ButtonLAF::drawTextPlate (juce::Graphics& g, juce::Button& b)
    {
        g.setColour (juce::Colour (0xffd3d3d3).withAlpha (0.9f));
        // Corners and caption scale with the height set by setGeometry: a height of 20 gives a
        // radius of 6 and a font of 16.
        g.fillRoundedRectangle (0.0f, 0.0f, width, height, 0.3f * height);

        g.setFont (getTextPlateFont (0.8f * height));
        g.setColour (b.isEnabled() ? juce::Colour (0xff000000) : juce::Colour (0xff000000).withAlpha (0.4f));
        // The caption keeps a margin at both sides: at a width of 200 it starts at 5 and is 190
        // wide.
        g.drawFittedText (b.getButtonText(), { (int) (0.025f * width), 0, (int) (0.95f * width), (int) height },
                          juce::Justification::centred, 1, 0.0f);

        g.setColour (juce::Colour (0xff000000));
        // The outline follows the button's actual bounds, whereas the plate follows the stored
        // width and height. They coincide when the owner passes the button's size.
        g.drawRect (b.getLocalBounds().toFloat(), 1.0f);
    }

    void ButtonLAF::mouseUp (const juce::MouseEvent&)
    {
        // The button has handled its own click before its listeners hear the mouse-up.
        if (momentary)
            startTimer (releaseTimer, holdTime);
    }

    void ButtonLAF::timerCallback (int timerID)
    {
        if (timerID != releaseTimer)
            return;
        // A look whose button is not known yet has nothing to release.
        if (button != nullptr)
            button->setToggleState (false, juce::sendNotification);
        // The timer repeats by itself; stopping it here makes the release happen once per
        // mouse-up.
        stopTimer (releaseTimer);
    }
}
