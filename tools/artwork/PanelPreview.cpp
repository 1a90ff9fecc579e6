// Renders the main panel as the editor will show it, from the embedded artwork, the real looks
// and the layout tables, to check by eye that controls and printed captions line up:
//     k562preview <output.png> [dr|rd] [value 0..1] [x y w h [scale]]
// With a crop rectangle only that part of the panel is written, optionally rescaled (0.5 shows
// the editor's base size).
// A tool for the artwork's developer; it draws at the design size (2002 x 1218).
#include <juce_gui_basics/juce_gui_basics.h>
#include "BinaryData.h"
#include "controls/ArtworkStore.h"
#include "controls/ButtonLAF.h"
#include "controls/SliderLAF.h"
#include "editor/DelayPanelLayout.h"
#include "editor/MainPanelLayout.h"
#include "editor/ReverbPanelLayout.h"
#include "tools/FreshHome.h"

#include <iostream>

namespace
{
    // Position and size are rounded separately, not the edges: x 10.4 with width 20.4 becomes 10
    // and 20, so the right edge lands on 30 although 30.8 is nearer to 31.
    juce::Rectangle<int> toInt (const LayoutRect& r) { return juce::Rectangle<float> (r.x, r.y, r.w, r.h).toNearestInt(); }

    // The cache identifies an image by the address of its data, so the embedded PNGs can be
    // requested in each paint without being decoded each time. The data has to stay at that
    // address, as the embedded arrays do.
    juce::Image image (const char* data, int size) { return juce::ImageCache::getFromMemory (data, size); }

    // A frame of a strip that is stored frame by frame.
    juce::Image stripFrame (const Artwork::Source& strip, int index) { return Artwork::decode (strip, index); }

    // For strips stored as one PNG with equal frames stacked top to bottom. The frame count must
    // not be zero and the index must lie in 0..frames-1. In a two-frame strip 80 pixels high,
    // index 1 starts at row 40.
    juce::Image frameOf (const juce::Image& strip, int frames, int index)
    {
        const int h = strip.getHeight() / frames;
        return strip.getClippedImage ({ 0, index * h, strip.getWidth(), h });
    }

    // One amount sets the whole picture: knob positions, button states, lamps and ring frames all
    // derive from it, so a single run shows every part at a related setting.
    struct Panel : juce::Component
    {
        Panel (bool delayLeft, float value) : delayOnLeft (delayLeft), amount (value)
        {
            setSize ((int) MainPanelLayout::width, (int) MainPanelLayout::height);
            const auto left = toInt (MainPanelLayout::leftSection), right = toInt (MainPanelLayout::rightSection);
            addAndMakeVisible (delay);
            addAndMakeVisible (reverb);
            // The sections are child components, so controls added to them use section coordinates
            // and follow when the modules swap sides.
            delay.setBounds (delayOnLeft ? left : right);
            reverb.setBounds (delayOnLeft ? right : left);

            namespace D = DelayPanelLayout;
            namespace R = ReverbPanelLayout;
            namespace M = MainPanelLayout;
            using S = LAFs::SliderLAF;
            using B = LAFs::ButtonLAF;

            for (auto [rect, kind] : { std::pair { D::clockRate, S::mainKnob }, { D::texture, S::mainKnob }, { D::regen, S::regenKnob },
                                       { D::modRate, S::mainKnob }, { D::modDepth, S::mainKnob }, { D::sat, S::mainKnob },
                                       { D::hpf, S::greenLeft }, { D::bandwidth, S::mainKnob }, { D::lpf, S::greenRight },
                                       { D::input, S::greenLeft }, { D::mix, S::mainKnob }, { D::output, S::greenRight },
                                       { D::offsetLStereo, S::trimScrew }, { D::offsetR, S::trimScrew } })
                addSlider (delay, rect, kind, 0);
            // A non-zero variant makes a stepped control whose last argument is its highest
            // position. Here that gives 0, 1 and 2, and an amount of 0.5 selects position 1.
            addSlider (delay, D::rhythm, S::rhythm, 1, 2.0);
            addSlider (delay, D::pingPong, S::pingPong, 1, 2.0);
            for (auto [rect, kind] : { std::pair { R::preDelay, S::mainKnob }, { R::damping, S::mainKnob }, { R::decay, S::decayKnob },
                                       { R::diffusion1, S::mainKnob }, { R::diffusion2, S::mainKnob }, { R::plateSize, S::plateSize },
                                       { R::sat, S::mainKnob }, { R::hpf, S::blueLeft }, { R::bandwidth, S::mainKnob },
                                       { R::lpf, S::blueRight }, { R::input, S::blueLeft }, { R::mix, S::mainKnob }, { R::output, S::blueRight } })
                addSlider (reverb, rect, kind, 0);
            addSlider (reverb, R::rhythm, S::rhythm, 1, 2.0);

            for (auto [rect, kind] : { std::pair { M::duckingRatio, S::whiteLeft }, { M::duckingThreshold, S::mainKnob },
                                       { M::duckingRel, S::whiteRight }, { M::mix, S::mainKnob }, { M::sat, S::mainKnob },
                                       { M::out, S::mainKnob }, { M::noise, S::noiseDisplay }, { M::mainOut, S::mainOutDisplay } })
                addSlider (*this, rect, kind, 0);
            // Four positions, 0 to 3. An amount of 0.5 gives 1.5, which std::round takes away from
            // zero to 2.
            addSlider (*this, M::duckingMode, S::duckingMode, 1, 3.0);
            addSlider (*this, M::mixType, S::mixRule, 2, 6.0);
            addSlider (*this, M::bbdType, S::bbdMode, 2, 1.0);

            addButton (delay, D::power, B::power);      addButton (delay, D::lockToDaw, B::lock);
            addButton (delay, D::clockUnit, B::clockUnit); addButton (delay, D::phase, B::phase);
            addButton (reverb, R::power, B::power);     addButton (reverb, R::lockToDaw, B::lock);
            for (auto [rect, kind] : { std::pair { M::bypass, B::bypass }, { M::polarity, B::polarity }, { M::oversampling, B::oversampling },
                                       { M::noiseSwitch, B::noise }, { M::abSwitch, B::abSwitch }, { M::abCopy, B::abCopy },
                                       { M::moduleOrder, B::moduleOrder }, { M::processingType, B::routing }, { M::reset, B::reset },
                                       { M::meterMode, B::meterMode } })
                addButton (*this, rect, kind);
        }

        // This body runs before the members are destroyed, so no control still refers to a look
        // when the arrays are emptied.
        ~Panel() override
        {
            for (auto* s : sliders) s->setLookAndFeel (nullptr);
            for (auto* b : buttons) b->setLookAndFeel (nullptr);
        }

        // The rectangle is in the parent's coordinates. The panel's arrays own the slider and its
        // look; the parent only displays the slider.
        void addSlider (juce::Component& parent, const LayoutRect& rect, int kind, int variant, double maxValue = 1.0)
        {
            // Each slider gets a look of its own, because the geometry set below is stored on the
            // look and differs from control to control.
            auto* look = sliderLooks.add (new LAFs::SliderLAF (kind, variant));
            auto* s = sliders.add (new juce::Slider());
            s->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            // An interval of 0 leaves the slider continuous. The range has to be set before the
            // value, since setValue limits the value to the current range.
            s->setRange (0.0, maxValue, variant == 0 ? 0.0 : 1.0);
            s->setLookAndFeel (look);
            parent.addAndMakeVisible (s);
            s->setBounds (toInt (rect));
            // Must follow setBounds, as it passes on the rounded size the slider really has, not
            // the size in the layout table.
            look->setGeometry ((float) s->getWidth(), (float) s->getHeight(), 0, 0, 0, 0);
            s->setValue (variant == 0 ? amount : std::round (amount * maxValue), juce::dontSendNotification);
        }

        void addButton (juce::Component& parent, const LayoutRect& rect, int kind)
        {
            auto* look = buttonLooks.add (new LAFs::ButtonLAF (kind, false));
            auto* b = buttons.add (new juce::ToggleButton());
            b->setLookAndFeel (look);
            parent.addAndMakeVisible (b);
            b->setBounds (toInt (rect));
            look->setGeometry ((float) b->getWidth(), (float) b->getHeight(), 0, 0, 0, 0);
            // The button has already been added, so the count is 1 for the first one. Above 0.5
            // the odd-numbered buttons are on and the even ones off, which shows both states in
            // one picture; at 0.5 or below all are off. Inserting a button flips the state of
            // those added after it.
            b->setToggleState (amount > 0.5f && (buttons.size() % 2 == 1), juce::dontSendNotification);
        }

        void paint (juce::Graphics& g) override
        {
            using namespace BinaryData;
            // Drawn at its own pixel size without scaling, so the background has to match the
            // panel size for captions and controls to line up.
            g.drawImageAt (delayOnLeft ? image (_K562_background_DR_png, _K562_background_DR_pngSize)
                                       : image (_K562_background_RD_png, _K562_background_RD_pngSize), 0, 0);
            auto draw = [&] (const juce::Image& img, LayoutRect r)
            { g.drawImage (img, { r.x, r.y, r.w, r.h }, juce::RectanglePlacement::stretchToFit); };

            // Amounts 0..1 map to frames 0..150, with 0.5 giving 75, so the ring strips need at
            // least 151 frames.
            const int ring = juce::roundToInt (150 * amount);
            draw (stripFrame (K562_ARTWORK (CIRC_RED_BIG_frames, "CIRC_RED_BIG.png"), ring), MainPanelLayout::satDisplay);
            draw (stripFrame (K562_ARTWORK (CIRC_WHT_small_frames, "CIRC_WHT_small.png"), ring), MainPanelLayout::outDisplay);
            draw (frameOf (image (LED_clip_png, LED_clip_pngSize), 2, amount > 0.5f ? 1 : 0), MainPanelLayout::clipLamp);
            draw (frameOf (image (ICONS_dry_rev_png, ICONS_dry_rev_pngSize), 2, amount > 0.5f ? 1 : 0),
                  delayOnLeft ? MainPanelLayout::leftRoutingIcon : MainPanelLayout::rightRoutingIcon);
            draw (frameOf (image (ICONS_dry_dly_png, ICONS_dry_dly_pngSize), 2, amount > 0.5f ? 1 : 0),
                  delayOnLeft ? MainPanelLayout::rightRoutingIcon : MainPanelLayout::leftRoutingIcon);

            // The section layouts count from their section's left edge, while this paints in panel
            // coordinates. A lamp at x 100 in a section at x 1000 is drawn at 1100. Only x is
            // shifted, which relies on both sections starting at the panel's top.
            const float dx = delayOnLeft ? MainPanelLayout::leftSection.x : MainPanelLayout::rightSection.x;
            const float rx = delayOnLeft ? MainPanelLayout::rightSection.x : MainPanelLayout::leftSection.x;
            draw (image (amount > 0.5f ? Lamp_1_png : Lamp_0_png, amount > 0.5f ? Lamp_1_pngSize : Lamp_0_pngSize), DelayPanelLayout::tempoLamp.translated (dx, 0));
            draw (image (Tapping_0_png, Tapping_0_pngSize), DelayPanelLayout::tapPad.translated (dx, 0));
            draw (image (amount > 0.5f ? Tapping_1_png : Tapping_0_png, amount > 0.5f ? Tapping_1_pngSize : Tapping_0_pngSize), ReverbPanelLayout::tapPad.translated (rx, 0));
        }

        // JUCE calls this after the children have painted, so these rings and the animation lie on
        // top of the sections and knobs. Drawn in paint(), they could be covered by them.
        void paintOverChildren (juce::Graphics& g) override
        {
            using namespace BinaryData;
            const int ring = juce::roundToInt (150 * amount);
            const auto dx = delay.getX(), rx = reverb.getX();
            auto draw = [&] (const juce::Image& img, LayoutRect r)
            { g.drawImage (img, { r.x, r.y, r.w, r.h }, juce::RectanglePlacement::stretchToFit); };
            draw (stripFrame (K562_ARTWORK (CIRC_RED_BIG_frames, "CIRC_RED_BIG.png"), ring), DelayPanelLayout::satRing.translated ((float) dx, 0));
            draw (stripFrame (K562_ARTWORK (CIRC_RED_BIG_frames, "CIRC_RED_BIG.png"), ring), ReverbPanelLayout::satRing.translated ((float) rx, 0));
            draw (stripFrame (K562_ARTWORK (CIRC_TRQ_BIG_frames, "CIRC_TRQ_BIG.png"), ring), MainPanelLayout::gainReduction);
            // This strip is indexed 0..199, so it needs 200 frames; 0.5 gives 99.5, rounded to
            // frame 100.
            draw (stripFrame (K562_ARTWORK (STARS_frames, "STARS.png"), juce::roundToInt (199 * amount)), MainPanelLayout::animation);
        }

        bool delayOnLeft;
        float amount;
        juce::Component delay, reverb;
        // Members are destroyed in reverse order, so the controls go first, then their looks, then
        // the two sections. Keep the looks declared above the controls.
        juce::OwnedArray<LAFs::SliderLAF> sliderLooks;
        juce::OwnedArray<LAFs::ButtonLAF> buttonLooks;
        juce::OwnedArray<juce::Slider> sliders;
        juce::OwnedArray<juce::ToggleButton> buttons;
    };
}

// Returns 2 for missing arguments, 1 when the output cannot be opened or written, and 0 on
// success.
int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: k562preview <output.png> [dr|rd] [value 0..1] [x y w h]\n";
        return 2;
    }
    k562tools::useFreshHome ("preview");
    // Declared before the panel so that JUCE's GUI services outlive every component.
    juce::ScopedJuceInitialiser_GUI gui;
    // Any text other than a lower-case "rd" puts the delay on the left.
    const bool delayLeft = argc < 3 || juce::String (argv[2]) != "rd";
    const float value = argc < 4 ? 0.5f : (float) juce::String (argv[3]).getDoubleValue();

    Panel panel (delayLeft, value);
    // The image starts fully transparent, and the software type keeps its pixels in ordinary
    // memory for the crop and the PNG writer.
    juce::Image out (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g (out);
        panel.paintEntireComponent (g, false);   // the first paint attaches the looks
    }
    {
        // The second pass paints over the first without clearing the image, so it replaces the
        // first result only where the background is opaque.
        juce::Graphics g (out);
        panel.paintEntireComponent (g, false);
    }
    // A crop needs the order, the value and all four numbers. With fewer, the whole panel is
    // written.
    if (argc >= 8)
    {
        // The crop is limited to the image: x 1900 with width 200 on a panel 2002 wide yields 102
        // columns. The copy detaches the result from the full image.
        out = out.getClippedImage ({ atoi (argv[4]), atoi (argv[5]), atoi (argv[6]), atoi (argv[7]) }).createCopy();
        if (argc >= 9)
        {
            const double scale = juce::String (argv[8]).getDoubleValue();
            // Sizes are truncated but never fall below one pixel: at scale 0.5 a width of 101
            // becomes 50, and a width of 1 stays 1.
            out = out.rescaled (juce::jmax (1, (int) (out.getWidth() * scale)), juce::jmax (1, (int) (out.getHeight() * scale)),
                                juce::Graphics::highResamplingQuality);
        }
    }
    juce::FileOutputStream stream (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    if (! stream.openedOk())
        return 1;
    // FileOutputStream opens an existing file at its end. Without the rewind and truncation, the
    // new PNG would be appended to the old one and viewers would still show the old picture.
    stream.setPosition (0);
    stream.truncate();
    return juce::PNGImageFormat().writeImageToStream (out, stream) ? 0 : 1;
}
