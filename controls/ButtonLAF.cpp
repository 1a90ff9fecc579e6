/*
 * Cuts an embedded picture strip into frames stacked from top to bottom and paints one of them as
 * a toggle button's face. The kind number picks the strip when the look is built, setGeometry
 * turns the layout's numbers into a picture rectangle, and drawToggleButton picks the frame from
 * the button's state. Painting also registers the look as the button's listener, so mouse-ups
 * reach it from the first paint on. For a momentary button that mouse-up starts a timer whose
 * callback switches the button off again.
 */
#include "controls/ButtonLAF.h"
#include "BinaryData.h"

namespace LAFs
{
    namespace
    {
        struct Strip
        {
            const char* data;
            int size;
        };

        // Kinds without a picture, such as invisible and textPlate, end in the default and give a
        // null pointer, which loadImages turns into an empty strip.
        Strip stripOf (int kind)
        {
            using namespace BinaryData;
            switch (kind)
            {
                case ButtonLAF::bypass:       return { ICON_01_bypass_png,       ICON_01_bypass_pngSize };
                case ButtonLAF::polarity:     return { ICON_02_phase_png,        ICON_02_phase_pngSize };
                case ButtonLAF::oversampling: return { ICON_04_os_png,           ICON_04_os_pngSize };
                case ButtonLAF::abSwitch:     return { ICON_13_state_switch_png, ICON_13_state_switch_pngSize };
                case ButtonLAF::abCopy:       return { ICON_14_state_copy_png,   ICON_14_state_copy_pngSize };
                case ButtonLAF::menu:         return { ICON_30_menu_png,         ICON_30_menu_pngSize };
                case ButtonLAF::arrowLeft:    return { ICON_07_arrow_LEFT_png,   ICON_07_arrow_LEFT_pngSize };
                case ButtonLAF::arrowRight:   return { ICON_09_arrow_RIGHT_png,  ICON_09_arrow_RIGHT_pngSize };
                case ButtonLAF::smallS:       return { S_button_png,             S_button_pngSize };
                case ButtonLAF::meterMode:    return { BTN_RMS_PK_switch_png,    BTN_RMS_PK_switch_pngSize };
                case ButtonLAF::moduleOrder:  return { ICON_order_png,           ICON_order_pngSize };
                case ButtonLAF::pingPong2:    return { BTN_TRQ_ppong2_png,       BTN_TRQ_ppong2_pngSize };
                case ButtonLAF::pingPong1:    return { BTN_TRQ_ppong1_png,       BTN_TRQ_ppong1_pngSize };
                case ButtonLAF::lock:         return { BTN_ORNG_lock_png,        BTN_ORNG_lock_pngSize };
                case ButtonLAF::sync:         return { BTN_RED_sync_png,         BTN_RED_sync_pngSize };
                case ButtonLAF::routing:      return { ICON_routing_png,         ICON_routing_pngSize };
                case ButtonLAF::reset:        return { BTN_RED_reset_png,        BTN_RED_reset_pngSize };
                case ButtonLAF::power:        return { BTN_RED_power_png,        BTN_RED_power_pngSize };
                case ButtonLAF::noise:        return { ICON_BBD_NOISE_BTN_png,   ICON_BBD_NOISE_BTN_pngSize };
                case ButtonLAF::phase:        return { BTN_GRN_phase_png,        BTN_GRN_phase_pngSize };
                case ButtonLAF::clockUnit:    return { BTN_clkrate_png,          BTN_clkrate_pngSize };
                default:                      return { nullptr, 0 };
            }
        }
    }

    // frameCount has to be set before loadImages, which divides the strip height by it. No button
    // is known yet, so loadImages skips its repaint here.
    ButtonLAF::ButtonLAF (int k, bool isMomentary)
        : kind (k), momentary (isMomentary), frameCount (k == abCopy ? 4 : 2)
    {
        loadImages (kind);
    }

    void ButtonLAF::loadImages (int k)
    {
        const auto source = stripOf (k);
        strip = source.data != nullptr ? juce::ImageCache::getFromMemory (source.data, source.size) : juce::Image();
        if (k == abCopy)
            frameCount = 4;

        // Frames are sub-images: they share the cached strip's pixels. A missing strip leaves no frames.
        frames.clearQuick();
        // The whole-number division makes the frames equally high and drops leftover rows at the
        // bottom: 202 rows in 4 frames give 50 each, starting at 0, 50, 100 and 150.
        const float frameHeight = strip.isValid() ? (float) (strip.getHeight() / frameCount) : 0.0f;
        if (strip.isValid())
            for (int i = 0; i < frameCount; ++i)
                frames.add (strip.getClippedImage ({ 0, (int) ((float) i * frameHeight), strip.getWidth(), (int) frameHeight }));

        // With no frames both images stay null, and drawToggleButton then draws no picture.
        offImage = frames.size() > 0 ? frames.getReference (0) : juce::Image();
        onImage  = frames.size() > 1 ? frames.getReference (1) : juce::Image();

        if (isAttached())
            button->repaint();
    }

    // Zeros mean defaults: a 60 by 40 button with zeros elsewhere gets the centre (30, 20) and a
    // 60 by 40 picture. The inner height counts only together with a positive inner width and is
    // then taken as it is, so a zero there leaves nothing to draw.
    void ButtonLAF::setGeometry (float w, float h, float iw, float ih, float cx, float cy)
    {
        width = w;
        height = h;
        centreX = cx > 0.0f ? cx : w / 2.0f;
        centreY = cy > 0.0f ? cy : h / 2.0f;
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
        // Registration waits for the next paint, which is handed the button.
        attachPending = true;
    }

    void ButtonLAF::repaintButton()
    {
        if (isAttached())
            button->repaint();
    }

    // Only swaps the two images, so the change shows at the next repaint. Without a strip,
    // frames[] yields null images, because JUCE's Array returns a default object for an index out
    // of range.
    void ButtonLAF::setStateFrames (bool stateB)
    {
        if (kind != abCopy)
            return;
        offImage = frames[stateB ? 2 : 0];
        onImage  = frames[stateB ? 3 : 1];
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

        // The rectangle grows evenly around the centre: centre 30 with inner width 20 spans 20 to
        // 40.
        imageArea = { centreX - innerWidth / 2.0f, centreY - innerHeight / 2.0f, innerWidth, innerHeight };

        if (kind == textPlate)
        {
            drawTextPlate (g, b);
            return;
        }

        const bool on = pressedLook != 0 ? b.isMouseButtonDown() : b.getToggleState();
        const auto& image = on ? onImage : offImage;
        if (image.isValid() && imageArea.getWidth() > 0.0f && imageArea.getHeight() > 0.0f)
            g.drawImage (image, imageArea, juce::RectanglePlacement::stretchToFit, false);
    }

    // Plate and caption scale with the height given to setGeometry: at 20 the corner radius is 6
    // and the font height 16. The outline follows the button's actual bounds instead.
    void ButtonLAF::drawTextPlate (juce::Graphics& g, juce::Button& b)
    {
        g.setColour (juce::Colour (0xffd3d3d3).withAlpha (0.9f));
        g.fillRoundedRectangle (0.0f, 0.0f, width, height, 0.3f * height);

        g.setFont (getTextPlateFont (0.8f * height));
        g.setColour (b.isEnabled() ? juce::Colour (0xff000000) : juce::Colour (0xff000000).withAlpha (0.4f));
        g.drawFittedText (b.getButtonText(), { (int) (0.025f * width), 0, (int) (0.95f * width), (int) height },
                          juce::Justification::centred, 1, 0.0f);

        g.setColour (juce::Colour (0xff000000));
        g.drawRect (b.getLocalBounds().toFloat(), 1.0f);
    }

    // Another click within the hold time restarts the wait, so the release counts from the last
    // mouse-up.
    void ButtonLAF::mouseUp (const juce::MouseEvent&)
    {
        // The button has handled its own click before its listeners hear the mouse-up.
        if (momentary)
            startTimer (releaseTimer, holdTime);
    }

    // sendNotification lets the button's listeners see the release like a switch-off by the user.
    // The timer would repeat, so it is stopped after one round, with or without a button.
    void ButtonLAF::timerCallback (int timerID)
    {
        if (timerID != releaseTimer)
            return;
        // A look whose button is not known yet has nothing to release.
        if (button != nullptr)
            button->setToggleState (false, juce::sendNotification);
        stopTimer (releaseTimer);
    }
}
