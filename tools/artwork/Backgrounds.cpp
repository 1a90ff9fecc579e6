// The two main-panel backgrounds: the dark case, the two section plates (delay left or right),
// the output column, and every caption and scale printed where the panels place their controls.
#include "Painters.h"
#include "editor/DelayPanelLayout.h"
#include "editor/MainPanelLayout.h"
#include "editor/ReverbPanelLayout.h"

namespace artwork
{
    using namespace juce;
    using namespace artkit;
    using k562resources::ImageSpec;

    namespace
    {
        // Base text height for the control captions; those above a control use 90% of it, 18.9.
        constexpr float captionHeight = 21.0f;

        // Turns the layout headers' own rectangle type into the one the drawing calls take.
        Rectangle<float> toRect (const LayoutRect& r) { return { r.x, r.y, r.w, r.h }; }

        // The value label of a section control is about 22 units high at the bottom of its box
        // (at the top for the trim screws); the caption takes the same place, and the label covers
        // it while it shows the value.
        void captionBelow (Graphics& g, const LayoutRect& box, const String& s, float bandHeight = 22.0f)
        {
            // The text area is 30 units wider than the box on both sides, so a long caption fits
            // and still keeps the control's centre line: a box from 100 to 180 gives text from 70
            // to 210, both centred on 140.
            text (g, s, { box.x - 30.0f, box.bottom() - bandHeight, box.w + 60.0f, bandHeight }, captionHeight, colours::caption,
                  Justification::centred, 0.1f);
        }

        void captionAbove (Graphics& g, const LayoutRect& box, const String& s, float gap = 2.0f)
        {
            // gap is the distance from the caption's lower edge to the top of the box. A gap of 2
            // puts the text 22 to 2 units above the box; the -8 used for the sync switches lets it
            // reach 8 units into the box.
            text (g, s, { box.x - 30.0f, box.y - gap - 20.0f, box.w + 60.0f, 20.0f }, captionHeight * 0.9f, colours::softCaption,
                  Justification::centred, 0.1f);
        }

        // For captions that fit neither pattern. The area is taken as given, without extra width,
        // so the caller has to leave room for the text.
        void captionAt (Graphics& g, Rectangle<float> area, const String& s, Colour c = colours::softCaption, float h = captionHeight * 0.9f)
        {
            text (g, s, area, h, c, Justification::centred, 0.1f);
        }

        void screw (Graphics& g, Point<float> c, Noise& noise)
        {
            // Takes one draw from the shared noise. Half a turn is enough, since the slot looks
            // the same after turning by pi.
            screwHead (g, c, 7.0f, noise.range (0.0f, MathConstants<float>::pi));
        }

        // Paints from the shadow up to the screws and takes its noise in that order: the grain
        // first, then one draw per screw. A change in the plate's size alters the grain and screws
        // of the plates painted after it.
        void plate (Graphics& g, Rectangle<float> area, Colour accent, Noise& noise)
        {
            // The shadow is 2 units larger on each side and sits 4 lower, so it shows mostly below
            // the plate; its corner grows from 12 to 14 to stay parallel.
            g.setColour (Colours::black.withAlpha (0.55f));
            g.fillRoundedRectangle (area.translated (0.0f, 4.0f).expanded (2.0f), 14.0f);
            g.setGradientFill (ColourGradient (Colour (0xff272a30), area.getTopLeft(), Colour (0xff1c1e22), area.getBottomLeft(), false));
            g.fillRoundedRectangle (area, 12.0f);
            {
                // The rounded clip is needed for the grain alone, which fills a plain rectangle
                // and would otherwise mark the corners. The saved state removes the clip again at
                // the end of this block.
                Graphics::ScopedSaveState save (g);
                Path clip;
                clip.addRoundedRectangle (area, 12.0f);
                g.reduceClipRegion (clip);
                grain (g, area.toNearestInt(), noise, 0.018f);
            }
            g.setColour (Colours::white.withAlpha (0.07f));
            g.drawRoundedRectangle (area.reduced (0.5f), 12.0f, 1.2f);
            g.setColour (accent.withAlpha (0.85f));
            // The accent bar starts 34 units in, clear of the corner screw, which reaches to 23.
            g.fillRoundedRectangle (area.getX() + 34.0f, area.getY() + 6.0f, 70.0f, 3.0f, 1.5f);
            // The list fixes the order in which the screws take their angles: top left, top right,
            // bottom left, bottom right.
            for (auto p : { area.getTopLeft().translated (16.0f, 16.0f), area.getTopRight().translated (-16.0f, 16.0f),
                            area.getBottomLeft().translated (16.0f, -16.0f), area.getBottomRight().translated (-16.0f, -16.0f) })
                screw (g, p, noise);
        }

        // A recessed area grouping related controls.
        void well (Graphics& g, Rectangle<float> area, float corner = 10.0f)
        {
            // A translucent fill darkens the surface but lets the plate's grain show through. The
            // dark outline moved up and the light one moved down make the area look pressed in.
            g.setColour (Colours::black.withAlpha (0.22f));
            g.fillRoundedRectangle (area, corner);
            g.setColour (Colours::black.withAlpha (0.35f));
            g.drawRoundedRectangle (area.translated (0.0f, -0.5f), corner, 1.0f);
            g.setColour (Colours::white.withAlpha (0.045f));
            g.drawRoundedRectangle (area.translated (0.0f, 0.8f), corner, 1.0f);
        }

        void title (Graphics& g, Rectangle<float> area, const String& main, const String& sub, Colour accent)
        {
            // area is a copy, so cutting rows from it leaves the caller's rectangle alone. The
            // first cut takes 30 units for the main line and the second takes the next 20, so the
            // area needs a height of at least 50.
            text (g, main, area.removeFromTop (30.0f), 25.0f, colours::white, Justification::centredLeft, 0.08f);
            text (g, sub, area.removeFromTop (20.0f), 15.0f, accent, Justification::centredLeft, 0.18f);
        }

        //==============================================================================
        void delaySection (Graphics& g, float ox, Noise& noise)
        {
            namespace L = DelayPanelLayout;
            const Colour accent = colours::green;
            // From here on, coordinates are local to the section, as in its layout header, and ox
            // moves the whole section to the left or right place. The saved state undoes the shift
            // on return; without it the next section would be moved twice.
            Graphics::ScopedSaveState save (g);
            g.addTransform (AffineTransform::translation (ox, 0.0f));

            // The plate comes first because it is opaque and would cover anything printed earlier.
            plate (g, { 10.0f, 56.0f, 800.0f, 1154.0f }, accent, noise);
            title (g, { 40.0f, 64.0f, 136.0f, 52.0f }, "BBD DELAY", "ANALOG  ECHO", accent);

            well (g, { 22.0f, 920.0f, 776.0f, 278.0f });                    // filters and levels
            g.setColour (Colours::black.withAlpha (0.22f));                 // Regen dial
            // The dial's centre is offset from the control's box by 102 and 100. The scale further
            // down repeats these offsets, so both places have to change together.
            g.fillEllipse (Rectangle<float> (250.0f, 250.0f).withCentre ({ L::regen.x + 102.0f, L::regen.y + 100.0f }));

            captionBelow (g, L::clockRate, "CLOCK RATE");
            captionAbove (g, L::lockToDaw, "DAW SYNC", -8.0f);
            captionAbove (g, L::timeDivision, "DIVISION", 2.0f);
            // The left caption stops 2 units before its box ends and the right one starts 2 units
            // in, which keeps the texts apart even if the boxes touch. The smaller size and zero
            // kerning save width.
            text (g, "L OFFSET", { L::offsetLStereo.x, L::offsetLStereo.y, L::offsetLStereo.w - 2.0f, 22.0f }, 16.0f, colours::caption, Justification::centred, 0.0f);
            text (g, "R OFFSET", { L::offsetR.x + 2.0f, L::offsetR.y, L::offsetR.w - 2.0f, 22.0f }, 16.0f, colours::caption, Justification::centred, 0.0f);
            // Taking 20 units from the left side moves the caption's centre 10 units to the right
            // of the box's centre.
            captionAt (g, { L::rhythm.x + 20.0f, L::rhythm.bottom() - 2.0f, L::rhythm.w - 20.0f, 20.0f }, "RHYTHM");
            captionBelow (g, L::texture, "TEXTURE");
            captionBelow (g, L::regen, "REGEN");
            captionAt (g, { L::pingPong.x, L::pingPong.bottom() - 6.0f, L::pingPong.w, 20.0f }, "PING-PONG");
            captionBelow (g, L::modRate, "MOD RATE");
            captionBelow (g, L::modDepth, "MOD DEPTH");
            captionBelow (g, L::sat, "SATURATION");
            captionBelow (g, L::hpf, "HPF");
            captionBelow (g, L::bandwidth, "BANDWIDTH");
            captionBelow (g, L::lpf, "LPF");
            captionBelow (g, L::input, "INPUT");
            captionAt (g, { L::phase.x, L::phase.bottom() - 4.0f, L::phase.w, 20.0f }, "PHASE");
            captionBelow (g, L::mix, "MIX");
            captionBelow (g, L::output, "OUTPUT");
            captionAt (g, { L::tapPad.x, L::tapPad.bottom() - 6.0f, L::tapPad.w, 20.0f }, "TAP TEMPO");

            // The Regen scale: each number where its invisible click mark lies, and a dot on the
            // dial's rim pointing at it.
            const Point<float> dial { L::regen.x + 102.0f, L::regen.y + 100.0f };
            for (int i = 0; i < L::numRegenMarks; ++i)
            {
                const auto m = L::regenMark (i);
                const Point<float> c { m.centreX(), m.centreY() };
                // The label is the mark's own index. Marks 0 and 10 are printed larger, and 10
                // alone takes the accent colour.
                text (g, String (i), Rectangle<float> (m.w, m.h).withCentre (c), i == 0 || i == 10 ? 22.0f : 20.0f,
                      i == 10 ? accent : colours::caption, Justification::centred, 0.0f);
                // Scales the line from the dial to the number down to 116 units, just inside the
                // 125 radius. A number at (87, 116) from the centre is 145 away, so its dot lands
                // at (69.6, 92.8). The lower limit of 1 prevents a division by zero if a mark lay
                // on the centre.
                const auto toward = dial + (c - dial) * (116.0f / jmax (1.0f, c.getDistanceFrom (dial)));
                g.setColour (i % 5 == 0 ? accent : colours::dimCaption);
                g.fillEllipse (Rectangle<float> (5.0f, 5.0f).withCentre (toward));
            }
        }

        void reverbSection (Graphics& g, float ox, Noise& noise)
        {
            namespace L = ReverbPanelLayout;
            const Colour accent = colours::blue;
            // Works like the delay section: local coordinates, shifted by ox, with the shift
            // undone on return.
            Graphics::ScopedSaveState save (g);
            g.addTransform (AffineTransform::translation (ox, 0.0f));

            // Same size and position as the delay plate in local coordinates, so the two sections
            // can trade places without leaving a gap or overlapping.
            plate (g, { 10.0f, 56.0f, 800.0f, 1154.0f }, accent, noise);
            title (g, { 40.0f, 64.0f, 200.0f, 52.0f }, "PLATE REVERB", "STEEL  PLATE", accent);

            well (g, { 22.0f, 920.0f, 776.0f, 278.0f });
            well (g, { 598.0f, 506.0f, 154.0f, 330.0f });                   // diffusion pair

            captionBelow (g, L::preDelay, "PRE-DELAY");
            captionAbove (g, L::lockToDaw, "DAW SYNC", -8.0f);
            captionAbove (g, L::timeDivision, "DIVISION", 2.0f);
            captionAt (g, { L::rhythm.x + 20.0f, L::rhythm.bottom() - 2.0f, L::rhythm.w - 20.0f, 20.0f }, "RHYTHM");
            captionBelow (g, L::damping, "DAMPING");
            captionAt (g, { L::tapPad.x, L::tapPad.bottom() - 6.0f, L::tapPad.w, 20.0f }, "TAP DELAY");
            captionBelow (g, L::decay, "DECAY");
            captionBelow (g, L::diffusion1, "DIFFUSION 1");
            captionBelow (g, L::diffusion2, "DIFFUSION 2");
            captionBelow (g, L::plateSize, "PLATE SIZE");
            captionBelow (g, L::sat, "SATURATION");
            captionBelow (g, L::hpf, "HPF");
            captionBelow (g, L::bandwidth, "BANDWIDTH");
            captionBelow (g, L::lpf, "LPF");
            captionBelow (g, L::input, "INPUT");
            captionBelow (g, L::mix, "MIX");
            captionBelow (g, L::output, "OUTPUT");

            for (int i = 0; i < L::numPlateMarks; ++i)
            {
                const auto m = L::plateMark (i);
                // These marks carry only their index, centred in the mark's rectangle; mark 1 is
                // picked out in the accent colour.
                text (g, String (i), toRect (m), 24.0f, i == 1 ? accent : colours::caption, Justification::centred, 0.0f);
            }
        }

        void outputColumn (Graphics& g, Noise& noise)
        {
            namespace L = MainPanelLayout;
            const Colour accent = colours::turquoise;
            // Plain panel coordinates without a shift, since this column stays on the right
            // whichever section comes first.
            plate (g, { 1650.0f, 56.0f, 344.0f, 1154.0f }, accent, noise);

            // The window behind the star field, with the product's name; the clip lamp sits in it.
            auto window = toRect (L::animation).reduced (20.0f, 14.0f).withTrimmedTop (6.0f);
            // The window is cut from the layout's animation area, and the three lines of text
            // below are placed from its corner, so they follow when that area moves.
            g.setGradientFill (ColourGradient (Colour (0xff0a0c10), window.getTopLeft(), Colour (0xff121822), window.getBottomRight(), false));
            g.fillRoundedRectangle (window, 14.0f);
            g.setColour (Colours::black.withAlpha (0.7f));
            g.drawRoundedRectangle (window, 14.0f, 2.0f);
            g.setColour (Colours::white.withAlpha (0.06f));
            g.drawRoundedRectangle (window.reduced (3.0f), 12.0f, 1.0f);
            // The rows are stacked without overlap, measured from the window's top: 18 to 38, 40
            // to 92 and 92 to 114.
            text (g, "QUORVANE", { window.getX() + 22.0f, window.getY() + 18.0f, 200.0f, 20.0f }, 15.0f, colours::dimCaption, Justification::centredLeft, 0.35f);
            text (g, "K562", { window.getX() + 20.0f, window.getY() + 40.0f, 200.0f, 52.0f }, 50.0f, colours::white, Justification::centredLeft, 0.02f);
            text (g, "TALVEN DROSK", { window.getX() + 22.0f, window.getY() + 92.0f, 240.0f, 22.0f }, 18.0f, accent, Justification::centredLeft, 0.25f);
            captionAt (g, { L::clipLamp.x - 10.0f, L::clipLamp.bottom() - 2.0f, L::clipLamp.w + 20.0f, 20.0f }, "CLIP", colours::caption);
            // This caption stands beside its button: it begins 6 units inside the box's right
            // edge, and half of its height of 20 lies above the button's centre line.
            captionAt (g, { L::reset.right() - 6.0f, L::reset.centreY() - 10.0f, 80.0f, 20.0f }, "RESET", colours::caption);

            // Ducker
            well (g, { 1660.0f, 446.0f, 324.0f, 312.0f });
            // Captions are centred in the band, so a band of 54 puts them 27 units above the
            // bottom of the box, where the default of 22 gives 11.
            const float mainBand = 54.0f;   // the main panel's value label is twice as tall
            captionBelow (g, L::duckingRatio, "RATIO", mainBand);
            captionBelow (g, L::duckingThreshold, "THRESHOLD", mainBand);
            captionBelow (g, L::duckingRel, "RELEASE", mainBand);

            // Output stage
            well (g, { 1660.0f, 768.0f, 324.0f, 350.0f });
            text (g, "OUTPUT", { 1676.0f, 780.0f, 120.0f, 24.0f }, 18.0f, colours::white, Justification::centredLeft, 0.2f);
            captionBelow (g, L::mix, "MIX", mainBand);
            captionBelow (g, L::sat, "SAT", mainBand);
            captionBelow (g, L::out, "OUT", mainBand);

            // The level meter draws itself into this recess, below the meter-mode switch.
            well (g, toRect (L::levelMeter).expanded (6.0f, 4.0f), 6.0f);
        }

        void topRow (Graphics& g)
        {
            // The bar fills rows 0 to 52, a dark line follows to 54 and a light one to 55. That
            // ends just above the plates, which start at 56.
            g.setGradientFill (ColourGradient (Colour (0xff1f2226), 0.0f, 0.0f, Colour (0xff111214), 0.0f, 52.0f, false));
            g.fillRect (0.0f, 0.0f, 2002.0f, 52.0f);
            g.setColour (Colours::black.withAlpha (0.8f));
            g.fillRect (0.0f, 52.0f, 2002.0f, 2.0f);
            g.setColour (Colours::white.withAlpha (0.05f));
            g.fillRect (0.0f, 54.0f, 2002.0f, 1.0f);
            // Thin separators between the groups of the top row.
            for (float x : { 214.0f, 1240.0f, 1444.0f, 1656.0f })
            {
                g.setColour (Colours::white.withAlpha (0.08f));
                g.fillRect (x, 12.0f, 1.0f, 30.0f);
            }
        }
    }

    // Both variants run the same steps with a newly seeded noise, and delayOnLeft changes only the
    // offsets handed to the two sections.
    Image paintBackground (const ImageSpec& spec, bool delayOnLeft)
    {
        Image image (Image::ARGB, spec.width, spec.height, true, SoftwareImageType());
        Graphics g (image);
        Noise noise ("background");   // the same case for both, so only the order differs

        // Covers the cleared, transparent image with a solid colour, so the finished background
        // has no see-through areas.
        g.fillAll (colours::panel);
        // Grains the whole case first; the top row and the plates then cover their parts of it.
        grain (g, { 0, 0, spec.width, spec.height }, noise, 0.02f);
        topRow (g);

        // The offsets come from the main panel's layout, so the printed sections move together
        // with those positions.
        const float left = MainPanelLayout::leftSection.x, right = MainPanelLayout::rightSection.x;
        // The delay is painted first even when it stands on the right. The order of the noise
        // draws then stays the same, so a section has the same grain and screw angles in both
        // images; painting from left to right would change them.
        delaySection (g, delayOnLeft ? left : right, noise);
        reverbSection (g, delayOnLeft ? right : left, noise);
        outputColumn (g, noise);
        return image;
    }
}
