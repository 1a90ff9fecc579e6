/*
 * Supplies the drawing primitives and the repeatable noise from which the artwork is painted.
 * Shapes are layered from back to front, and their sizes are mostly fractions of a radius or
 * height, so they scale with the control. Captions go through font(), which reads one shared
 * typeface, so setTypeface() has to run before any text is drawn. A Noise object is the other
 * lasting state: callers pass the same one from call to call and each draw moves it on, so the
 * order of the calls is part of the picture.
 */
#include "ArtKit.h"

namespace artkit
{
    using namespace juce;

    //==============================================================================
    Noise::Noise (const char* seedText)
    {
        // FNV-1a of the image name: each image gets its own fixed sequence.
        std::uint64_t h = 1469598103934665603ull;
        // The cast keeps bytes above 127 from being sign-extended where char is signed, which
        // would give a different hash from one platform to the next.
        for (const char* p = seedText; *p != 0; ++p)
            h = (h ^ (std::uint8_t) *p) * 1099511628211ull;
        // Zero is the one state a xorshift engine cannot leave: shifting and xoring zero gives
        // zero, so every later draw would be 0 as well.
        state = h != 0 ? h : 0x9e3779b97f4a7c15ull;
    }

    // Replaces the state with its successor and hands out the upper half. One extra call anywhere
    // shifts the values of everything painted later with the same engine.
    std::uint32_t Noise::next() noexcept
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return (std::uint32_t) (state >> 32);
    }

    float Noise::unit() noexcept
    {
        // Only the top 24 bits are used because a float holds integers of that size exactly: the
        // largest result is 16777215 / 16777216, still below 1. Converting all 32 bits could round
        // up to 1.
        return (float) (next() >> 8) * (1.0f / 16777216.0f);
    }

    //==============================================================================
    static Typeface::Ptr& typefaceSlot()
    {
        // Built on first use, so it does not depend on the order of static initialisation. It
        // keeps its reference to the face until another one replaces it or the program ends.
        static Typeface::Ptr face;
        return face;
    }

    void setTypeface (Typeface::Ptr face) { typefaceSlot() = std::move (face); }

    Font font (float height)
    {
        // The assertion acts in debug builds only, so having set a typeface beforehand is the
        // caller's duty.
        jassert (typefaceSlot() != nullptr);
        return Font (typefaceSlot()).withHeight (height);
    }

    void text (Graphics& g, const String& s, Rectangle<float> area, float height, Colour colour,
               Justification just, float kerning)
    {
        g.setColour (colour);
        // The kerning factor is a share of the font height, so the spacing grows with the text:
        // 0.1 at height 21 adds 2.1 units per glyph.
        g.setFont (font (height).withExtraKerningFactor (kerning));
        // The last argument turns the ellipsis off: a caption too wide for its area is not
        // shortened with dots, so the caller has to provide enough width.
        g.drawText (s, area, just, false);
    }

    Image makeStrip (int width, int height, int frames,
                     const std::function<void (Graphics&, Rectangle<float>, int)>& paint)
    {
        // Starts fully transparent. The software type keeps drawing away from the platform's
        // native renderer, whose edge smoothing could differ between systems.
        Image image (Image::ARGB, width, height, true, SoftwareImageType());
        // Whole-number division: 100 rows for 3 frames gives 33 rows each and leaves the last row
        // empty, so the height needs to be a multiple of frames. frames must not be zero.
        const int frameHeight = height / frames;
        for (int i = 0; i < frames; ++i)
        {
            // A new context per frame starts with no clip or offset left over from the last one.
            // The clip is set first, in strip coordinates, and stops glows and shadows from
            // spilling into the next frame; moving the origin then lets paint work from 0, 0.
            Graphics g (image);
            g.reduceClipRegion (0, i * frameHeight, width, frameHeight);
            g.setOrigin (0, i * frameHeight);
            paint (g, Rectangle<float> (0.0f, 0.0f, (float) width, (float) frameHeight), i);
        }
        return image;
    }

    Point<float> onCircle (Point<float> centre, float radius, float angle)
    {
        // Angle 0 lies straight above the centre and angles grow clockwise: radius 10 around (50,
        // 50) gives (50, 40) at 0 and (60, 50) at a quarter turn.
        return centre.getPointOnCircumference (radius, angle);
    }

    //==============================================================================
    void glow (Graphics& g, Point<float> centre, float radius, Colour colour, float strength)
    {
        // The outer stop is the same colour with zero alpha, so the glow fades out without
        // drifting towards black on its way.
        ColourGradient gradient (colour.withMultipliedAlpha (strength), centre,
                                 colour.withAlpha (0.0f), centre.translated (radius, 0.0f), true);
        // A straight fade would still have 65% of the strength at this point; 45% makes a compact
        // core with a long, soft tail.
        gradient.addColour (0.35, colour.withMultipliedAlpha (strength * 0.45f));
        g.setGradientFill (gradient);
        g.fillEllipse (Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
    }

    // The number of draws depends on the area: 200 x 60 takes 100 for the columns and 3 for each
    // of 200 specks, 700 in all. Resizing an area therefore changes the noise for whatever is
    // painted after it.
    void grain (Graphics& g, Rectangle<int> area, Noise& noise, float amount)
    {
        // Fine vertical brushing plus scattered specks, faint enough to read as a matte finish.
        for (int x = area.getX(); x < area.getRight(); x += 2)
        {
            const float v = noise.range (-1.0f, 1.0f);
            g.setColour ((v > 0 ? Colours::white : Colours::black).withAlpha (std::abs (v) * amount));
            g.fillRect ((float) x, (float) area.getY(), 1.0f, (float) area.getHeight());
        }
        const int specks = area.getWidth() * area.getHeight() / 60;
        for (int i = 0; i < specks; ++i)
        {
            // Separate statements fix the order of the three draws. Inside one call's argument
            // list the compiler could choose the order, and the specks would move.
            const float x = noise.range ((float) area.getX(), (float) area.getRight());
            const float y = noise.range ((float) area.getY(), (float) area.getBottom());
            const float v = noise.range (-1.0f, 1.0f);
            g.setColour ((v > 0 ? Colours::white : Colours::black).withAlpha (std::abs (v) * amount * 1.6f));
            g.fillRect (x, y, 1.0f, 1.0f);
        }
    }

    //==============================================================================
    void knob (Graphics& g, Point<float> c, float r, float value, const KnobStyle& style)
    {
        // value is expected in 0..1. The track, the lit arc and the pointer all take their angles
        // from the style, so they agree with each other.
        const float start = style.angleOf (0.0f), end = style.angleOf (1.0f), angle = style.angleOf (value);

        // Scale: the ticks sit outside the cap on the frame itself, so they are part of the knob.
        if (style.ticks)
        {
            for (int i = 0; i <= 10; ++i)
            {
                // Eleven ticks, 27 degrees apart on the standard sweep; numbers 0, 5 and 10 are
                // the long ones, at -135, 0 and +135 degrees.
                const float a = sweepAngle ((float) i / 10.0f);
                const bool major = (i % 5) == 0;
                g.setColour (colours::dimCaption.withAlpha (major ? 0.95f : 0.7f));
                Path tick;
                tick.startNewSubPath (onCircle (c, r * 1.13f, a));
                tick.lineTo (onCircle (c, r * (major ? 1.27f : 1.22f), a));
                g.strokePath (tick, PathStrokeType (r * (major ? 0.045f : 0.03f), PathStrokeType::curved, PathStrokeType::rounded));
            }
        }

        // Value track between cap and ticks.
        if (style.valueArc)
        {
            Path track;
            track.addCentredArc (c.x, c.y, r * 1.06f, r * 1.06f, 0.0f, start, end, true);
            g.setColour (colours::well);
            g.strokePath (track, PathStrokeType (r * 0.07f, PathStrokeType::curved, PathStrokeType::rounded));
            // The round line ends would turn even a tiny arc into a visible dot, so a knob at its
            // minimum shows the dark track alone.
            if (value > 0.0005f)
            {
                Path lit;
                lit.addCentredArc (c.x, c.y, r * 1.06f, r * 1.06f, 0.0f, start, angle, true);
                // The wide, faint stroke goes first as a halo and reaches past the track; the
                // narrow solid stroke then lies on top of it.
                g.setColour (style.accent.withAlpha (0.35f));
                g.strokePath (lit, PathStrokeType (r * 0.12f, PathStrokeType::curved, PathStrokeType::rounded));
                g.setColour (style.accent);
                g.strokePath (lit, PathStrokeType (r * 0.055f, PathStrokeType::curved, PathStrokeType::rounded));
            }
        }

        // Drop shadow, skirt, cap.
        {
            // The gradient is fully faded at 1.02 r, while the ellipse below reaches at least 1.03
            // r from the gradient's centre, so the shadow ends without a hard rim.
            ColourGradient shadow (Colours::black.withAlpha (0.65f), c.translated (0.0f, r * 0.12f),
                                   Colours::black.withAlpha (0.0f), c.translated (r * 1.02f, r * 0.12f), true);
            g.setGradientFill (shadow);
            g.fillEllipse (Rectangle<float> (r * 2.1f, r * 2.1f).withCentre (c.translated (0.0f, r * 0.1f)));
        }
        {
            ColourGradient skirt (Colour (0xff4a4e56).withMultipliedBrightness (style.capShade), c.translated (0.0f, -r),
                                  Colour (0xff121316), c.translated (0.0f, r), false);
            g.setGradientFill (skirt);
            g.fillEllipse (Rectangle<float> (r * 1.9f, r * 1.9f).withCentre (c));
        }
        // Knurled edge: fine radial lines that turn with the knob.
        for (int i = 0; i < 48; ++i)
        {
            // Starting from the pointer angle makes the knurling turn with the value. The lines
            // run from 0.82 r to 0.94 r, inside the visible band between the cap at 0.8 r and the
            // skirt's edge at 0.95 r.
            const float a = angle + MathConstants<float>::twoPi * (float) i / 48.0f;
            g.setColour (Colours::black.withAlpha (0.35f));
            Path line;
            line.startNewSubPath (onCircle (c, r * 0.82f, a));
            line.lineTo (onCircle (c, r * 0.94f, a));
            // The lower limit keeps the lines visible on small knobs: at r = 20 the scaled width
            // would be only 0.36.
            g.strokePath (line, PathStrokeType (jmax (0.7f, r * 0.018f)));
        }
        {
            ColourGradient cap (Colour (0xff3b3f46).withMultipliedBrightness (style.capShade), c.translated (-r * 0.4f, -r * 0.7f),
                                Colour (0xff1a1c20), c.translated (r * 0.4f, r * 0.8f), false);
            g.setGradientFill (cap);
            g.fillEllipse (Rectangle<float> (r * 1.6f, r * 1.6f).withCentre (c));
            g.setColour (Colours::white.withAlpha (0.10f));
            g.drawEllipse (Rectangle<float> (r * 1.6f, r * 1.6f).withCentre (c), jmax (0.8f, r * 0.02f));
            // The sheen fades to nothing at the knob's centre, so the part of its ellipse below
            // the centre adds no light.
            ColourGradient sheen (Colours::white.withAlpha (0.10f), c.translated (0.0f, -r * 0.8f),
                                  Colours::white.withAlpha (0.0f), c, false);
            g.setGradientFill (sheen);
            g.fillEllipse (Rectangle<float> (r * 1.5f, r * 1.2f).withCentre (c.translated (0.0f, -r * 0.2f)));
        }

        // Pointer: a bright line from near the centre to the cap's edge.
        Path pointer;
        // Drawn last, over the cap and its sheen. The same path serves twice, first as a wide
        // accent halo and then as the white line.
        pointer.startNewSubPath (onCircle (c, r * 0.28f, angle));
        pointer.lineTo (onCircle (c, r * 0.74f, angle));
        g.setColour (style.accent.withAlpha (0.3f));
        g.strokePath (pointer, PathStrokeType (r * 0.16f, PathStrokeType::curved, PathStrokeType::rounded));
        g.setColour (Colours::white);
        g.strokePath (pointer, PathStrokeType (r * 0.075f, PathStrokeType::curved, PathStrokeType::rounded));
    }

    //==============================================================================
    void roundButton (Graphics& g, Rectangle<float> area, bool lit, Colour accent,
                      const std::function<void (Graphics&, Rectangle<float>, Colour)>& symbol)
    {
        const auto c = area.getCentre();
        // The smaller side decides the radius, so the button stays round and centred in an oblong
        // area.
        const float r = jmin (area.getWidth(), area.getHeight()) * 0.5f;

        // Painted before the opaque bezel, which hides the glow's middle; only the part beyond
        // 0.81 r remains as a halo around the button.
        if (lit)
            glow (g, c, r * 1.0f, accent, 0.55f);

        // Bezel
        ColourGradient bezel (Colour (0xff5a5f68), c.translated (0.0f, -r), Colour (0xff0d0e10), c.translated (0.0f, r), false);
        g.setGradientFill (bezel);
        g.fillEllipse (Rectangle<float> (r * 1.62f, r * 1.62f).withCentre (c));

        // Lamp ring
        g.setColour (lit ? accent : colours::unlit);
        // The ring's centre line is at 0.71 r, between the cap at 0.63 r and the bezel's edge at
        // 0.81 r.
        g.drawEllipse (Rectangle<float> (r * 1.42f, r * 1.42f).withCentre (c), r * 0.07f);

        // Cap
        ColourGradient cap (Colour (lit ? 0xff3a3e45 : 0xff30333a), c.translated (0.0f, -r * 0.6f),
                            Colour (0xff17191c), c.translated (0.0f, r * 0.6f), false);
        g.setGradientFill (cap);
        g.fillEllipse (Rectangle<float> (r * 1.26f, r * 1.26f).withCentre (c));
        if (lit)
        {
            g.setColour (accent.withAlpha (0.12f));
            g.fillEllipse (Rectangle<float> (r * 1.26f, r * 1.26f).withCentre (c));
        }

        // The callback receives a centred square and the colour already chosen for the lit state,
        // so a symbol need not know about the lamp.
        symbol (g, Rectangle<float> (r * 0.9f, r * 0.9f).withCentre (c), lit ? accent.brighter (0.3f) : colours::dimCaption);
    }

    void key (Graphics& g, Rectangle<float> area, bool lit, Colour accent,
              const std::function<void (Graphics&, Rectangle<float>, Colour)>& symbol)
    {
        // The margin on all sides is 6% of the height. It leaves room for the shadow, which drops
        // by only about 3.5% of the height.
        const auto body = area.reduced (area.getHeight() * 0.06f);
        const float corner = body.getHeight() * 0.22f;
        g.setColour (Colours::black.withAlpha (0.5f));
        g.fillRoundedRectangle (body.translated (0.0f, body.getHeight() * 0.04f), corner);
        ColourGradient face (Colour (lit ? 0xff33373e : 0xff2a2d33), body.getTopLeft(),
                             Colour (0xff18191c), body.getBottomLeft(), false);
        g.setGradientFill (face);
        g.fillRoundedRectangle (body, corner);
        g.setColour (lit ? accent.withAlpha (0.85f) : Colours::white.withAlpha (0.08f));
        // Half a unit inwards keeps a one-unit outline inside the body. A lit outline is thicker
        // on tall keys: a body 40 high gets 2 units.
        g.drawRoundedRectangle (body.reduced (0.5f), corner, lit ? jmax (1.0f, body.getHeight() * 0.05f) : 1.0f);
        if (lit)
        {
            g.setColour (accent.withAlpha (0.14f));
            g.fillRoundedRectangle (body, corner);
        }
        symbol (g, body, lit ? accent.brighter (0.35f) : colours::dimCaption);
    }

    void keyText (Graphics& g, Rectangle<float> area, bool lit, Colour accent, const String& label, float textScale)
    {
        key (g, area, lit, accent, [&] (Graphics& gg, Rectangle<float> body, Colour colour)
        {
            // The size follows the full area, not the reduced body: 50 high at scale 0.42 gives
            // text 21 high. Capturing by reference works because key() calls the lambda before it
            // returns.
            text (gg, label, body, area.getHeight() * textScale, colour);
        });
    }

    //==============================================================================
    void ring (Graphics& g, Point<float> c, float radius, float thickness, float value, Colour accent, int segments)
    {
        const float start = sweepAngle (0.0f), span = sweepAngle (1.0f) - start;
        // Each segment gives up 28% of its share to the gap, half at either end: with 10 segments
        // that is 7.56 of 27 degrees.
        const float gap = span / (float) segments * 0.28f;
        for (int i = 0; i < segments; ++i)
        {
            const float a0 = start + span * (float) i / (float) segments + gap * 0.5f;
            const float a1 = start + span * (float) (i + 1) / (float) segments - gap * 0.5f;
            const float segValue = (float) (i + 1) / (float) segments;
            // Segments fill one after another and the one at the value is partly lit. With value
            // 0.55 and 10 segments, number 4 is clamped to 1, number 5 gets 0.5 and number 6 gets
            // 0.
            const float level = jlimit (0.0f, 1.0f, (value - (float) i / (float) segments) * (float) segments);
            Path arc;
            arc.addCentredArc (c.x, c.y, radius, radius, 0.0f, a0, a1, true);
            // Butt ends stop exactly at the arc's angles; rounded ends would grow into the gaps.
            const PathStrokeType stroke (thickness, PathStrokeType::curved, PathStrokeType::butt);
            g.setColour (Colours::black.withAlpha (0.55f));
            g.strokePath (arc, PathStrokeType (thickness + 2.0f, PathStrokeType::curved, PathStrokeType::butt));
            g.setColour (colours::unlit.withAlpha (0.9f));
            g.strokePath (arc, stroke);
            if (level > 0.0f)
            {
                // Later segments move towards white, up to a quarter of the way for the last one.
                const Colour hot = accent.interpolatedWith (Colours::white, segValue * 0.25f);
                g.setColour (hot.withAlpha (0.30f * level));
                g.strokePath (arc, PathStrokeType (thickness * 2.4f, PathStrokeType::curved, PathStrokeType::butt));
                g.setColour (hot.withAlpha (level));
                g.strokePath (arc, stroke);
            }
        }
    }

    void screwHead (Graphics& g, Point<float> c, float r, float angle)
    {
        ColourGradient body (Colour (0xff9aa0a8), c.translated (-r * 0.5f, -r * 0.7f), Colour (0xff3a3d42), c.translated (r * 0.6f, r * 0.8f), false);
        g.setColour (Colours::black.withAlpha (0.6f));
        g.fillEllipse (Rectangle<float> (r * 2.0f, r * 2.0f).withCentre (c.translated (0.0f, r * 0.08f)));
        g.setGradientFill (body);
        g.fillEllipse (Rectangle<float> (r * 1.84f, r * 1.84f).withCentre (c));
        Path slot;
        slot.startNewSubPath (onCircle (c, r * 0.78f, angle));
        // The second end is half a turn away, so the slot passes through the centre and angles
        // from 0 to pi cover every distinct position.
        slot.lineTo (onCircle (c, r * 0.78f, angle + MathConstants<float>::pi));
        g.setColour (Colour (0xff17181b));
        g.strokePath (slot, PathStrokeType (r * 0.26f, PathStrokeType::curved, PathStrokeType::butt));
        g.setColour (Colours::white.withAlpha (0.25f));
        g.drawEllipse (Rectangle<float> (r * 1.84f, r * 1.84f).withCentre (c), jmax (0.6f, r * 0.05f));
    }

    //==============================================================================
    void powerSymbol (Graphics& g, Point<float> c, float r, Colour colour, float thickness)
    {
        Path p;
        // The arc leaves 70 degrees open at the top for the bar. The bar rises to 1.25 r above the
        // centre, so the symbol needs more room above than below.
        p.addCentredArc (c.x, c.y, r, r, 0.0f, juce::degreesToRadians (35.0f), juce::degreesToRadians (325.0f), true);
        p.startNewSubPath (c.x, c.y - r * 1.25f);
        p.lineTo (c.x, c.y - r * 0.15f);
        g.setColour (colour);
        g.strokePath (p, PathStrokeType (thickness, PathStrokeType::curved, PathStrokeType::rounded));
    }

    void phaseSymbol (Graphics& g, Point<float> c, float r, Colour colour, float thickness)
    {
        Path p;
        p.addEllipse (Rectangle<float> (r * 1.6f, r * 1.6f).withCentre (c));
        p.startNewSubPath (onCircle (c, r * 1.2f, juce::degreesToRadians (40.0f)));
        // The ends are opposite each other at 1.2 r while the circle has radius 0.8 r, so the
        // slash sticks out by 0.4 r on both sides.
        p.lineTo (onCircle (c, r * 1.2f, juce::degreesToRadians (220.0f)));
        g.setColour (colour);
        g.strokePath (p, PathStrokeType (thickness, PathStrokeType::curved, PathStrokeType::rounded));
    }

    void noteSymbol (Graphics& g, Rectangle<float> area, Colour colour, bool dotted, bool triplet)
    {
        // An eighth note; with a dot beside it or a small 3 above it.
        const float u = area.getHeight();
        // Sizes are shares of the area's height. For a triplet the offsets add up to -0.08 + 0.13
        // + 0.1 + 0.35 = 0.5 u, so the box of the 3 ends at the right edge of a square area.
        const float hx = area.getCentreX() - u * (triplet ? 0.08f : 0.14f), hy = area.getY() + u * 0.74f;
        g.setColour (colour);
        Path head;
        head.addEllipse (-u * 0.15f, -u * 0.105f, u * 0.30f, u * 0.21f);
        // The head is built around the origin so that the rotation tilts it in place; moving it
        // first would swing it around the origin instead.
        head.applyTransform (AffineTransform::rotation (-0.45f).translated (hx, hy));
        g.fillPath (head);
        const float sx = hx + u * 0.13f;
        // The stem runs from 16% of the height down to the middle of the head, and its right edge
        // is where the flag begins.
        g.fillRect (sx - u * 0.03f, area.getY() + u * 0.16f, u * 0.06f, hy - area.getY() - u * 0.16f);
        Path flag;
        flag.startNewSubPath (sx, area.getY() + u * 0.16f);
        flag.cubicTo (sx + u * 0.05f, area.getY() + u * 0.32f, sx + u * 0.28f, area.getY() + u * 0.36f, sx + u * 0.2f, area.getY() + u * 0.58f);
        g.strokePath (flag, PathStrokeType (u * 0.06f, PathStrokeType::curved, PathStrokeType::rounded));
        if (dotted)
            g.fillEllipse (Rectangle<float> (u * 0.12f, u * 0.12f).withCentre ({ hx + u * 0.36f, hy }));
        if (triplet)
            text (g, "3", { sx + u * 0.1f, area.getY(), u * 0.35f, u * 0.35f }, u * 0.3f, colour);
    }
}
