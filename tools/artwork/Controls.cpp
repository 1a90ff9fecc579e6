// The pictures of the controls: switches, knobs, arc sliders, selectors, rings and lamps.
#include "Painters.h"
#include "editor/DelayPanelLayout.h"
#include "editor/MainPanelLayout.h"
#include "editor/ReverbPanelLayout.h"

#include <map>

namespace artwork
{
    using namespace juce;
    using namespace artkit;
    using k562resources::ImageSpec;

    namespace
    {
        using FramePainter = std::function<void (Graphics&, Rectangle<float>, int)>;
        using Symbol = std::function<void (Graphics&, Rectangle<float>, Colour)>;

        // Hands the spec's size and frame count to makeStrip. s.height is the height of the whole
        // sheet with its frames stacked downwards, not of one frame; code that needs a single
        // frame's height takes s.frameHeight(), as arcSlider does.
        Image strip (const ImageSpec& s, const FramePainter& paint) { return makeStrip (s.width, s.height, s.frames, paint); }

        // Two frames: off above, on below.
        Image twoState (const ImageSpec& s, const std::function<void (Graphics&, Rectangle<float>, bool)>& paint)
        {
            // Index 1 is the lit frame and any other index counts as off, so a sheet with more
            // than two frames would repeat the off picture. The lambda holds paint by reference,
            // so it may be used only while this call runs and must not be stored.
            return strip (s, [&] (Graphics& g, Rectangle<float> f, int i) { paint (g, f, i == 1); });
        }

        // Draws the same button twice, dark and lit. The diameter comes from the shorter side of
        // the frame, so the button stays round in an oblong image: a 100 by 80 frame with a factor
        // of 0.66 gives a circle 52.8 across, centred in the frame.
        Image roundSwitch (const ImageSpec& s, Colour accent, Symbol symbol, float diameterFactor = 1.0f)
        {
            return twoState (s, [&] (Graphics& g, Rectangle<float> f, bool lit)
            {
                const float d = jmin (f.getWidth(), f.getHeight()) * diameterFactor;
                roundButton (g, Rectangle<float> (d, d).withCentre (f.getCentre()), lit, accent, symbol);
            });
        }

        // Both frames carry the same label; the lit flag is all that differs between them. Keys
        // that change their word with the state call keyText themselves in the table below.
        Image textKey (const ImageSpec& s, Colour accent, const String& label, float scale = 0.42f)
        {
            return twoState (s, [&] (Graphics& g, Rectangle<float> f, bool lit) { keyText (g, f, lit, accent, label, scale); });
        }

        // The ducking-position drop-down sits over the right end of the mode selector's third
        // segment: the GATE key stops a few pixels short of it, as a part of its image's width.
        float gateKeyWidth()
        {
            using namespace MainPanelLayout;
            // Takes the third segment as starting at 66% of the selector and being 33% of it wide,
            // then returns the share of that segment left of a point 6 px before the drop-down.
            // With a selector at x = 100 and 300 wide, the segment starts at 298 and is 99 wide; a
            // drop-down at x = 380 gives (380 - 6 - 298) / 99, about 0.77. The limits keep the key
            // between half and full width if the layout moves. The selector's width must not be
            // zero.
            const float segmentX = duckingMode.x + duckingMode.w * 0.66f, segmentW = duckingMode.w * 0.33f;
            return jlimit (0.5f, 1.0f, (duckingPos.x - 6.0f - segmentX) / segmentW);
        }

        Symbol textSymbol (const String& label, float scale)
        {
            // Label and scale are captured by value because the returned symbol outlives this
            // call. The text height follows the area the symbol is given, so the same symbol fits
            // buttons of different sizes.
            return [label, scale] (Graphics& g, Rectangle<float> a, Colour c) { text (g, label, a, a.getHeight() * scale, c); };
        }

        // A key split in two halves, the off frame lighting the left, the on frame the right.
        Image splitKey (const ImageSpec& s, Colour accent, const String& left, const String& right, float scale)
        {
            return twoState (s, [&] (Graphics& g, Rectangle<float> f, bool on)
            {
                // The key itself is drawn lit in both frames, since one of the two choices is in
                // force at any time. The on flag decides just which half gets the accent colour
                // and which the dim one.
                key (g, f, true, accent, [&] (Graphics& gg, Rectangle<float> body, Colour)
                {
                    // The body is cut at its middle. The right half is the left one moved along by
                    // its own width, so the two meet without a gap and the divider can be centred
                    // on that seam.
                    auto l = body.withWidth (body.getWidth() * 0.5f);
                    auto r = l.withX (l.getRight());
                    gg.setColour (Colours::white.withAlpha (0.12f));
                    gg.fillRect (l.getRight() - 0.5f, body.getY() + body.getHeight() * 0.2f, 1.0f, body.getHeight() * 0.6f);
                    // Text height is taken from the whole frame f, not from the body the key
                    // passes in, so scale means the same share of the image whatever margin the
                    // key leaves.
                    text (gg, left,  l, f.getHeight() * scale, on ? colours::dimCaption : accent.brighter (0.3f));
                    text (gg, right, r, f.getHeight() * scale, on ? accent.brighter (0.3f) : colours::dimCaption);
                });
            });
        }

        // A small display well with a caption and a ten-segment bar on its left half; the right
        // half stays dark for the value the look prints there.
        Image barDisplay (const ImageSpec& s, const String& label, Colour accent)
        {
            return strip (s, [&] (Graphics& g, Rectangle<float> f, int i)
            {
                // v is the frame's place along the travel, from empty to full. The positions below
                // are counted from the frame's own top left corner, so the rectangle passed in has
                // to start at 0, 0.
                const float v = proportion (i, s.frames);
                auto body = f.reduced (1.5f);
                g.setColour (colours::well);
                g.fillRoundedRectangle (body, 4.0f);
                g.setColour (Colours::white.withAlpha (0.07f));
                g.drawRoundedRectangle (body, 4.0f, 1.0f);
                text (g, label, { 6.0f, 3.0f, f.getWidth() * 0.5f - 8.0f, 11.0f }, 10.0f, colours::dimCaption, Justification::centredLeft);
                const int segments = 10;
                // The bar runs from x = 6 to 3 px short of the middle, and w is the pitch of one
                // segment including its gap. A frame 100 wide gives x1 = 47, a pitch of 4.1 and
                // segments 2.6 wide. The frame must be wider than 48 px, or the segments have no
                // width left.
                const float x0 = 6.0f, x1 = f.getWidth() * 0.5f - 3.0f, w = (x1 - x0) / (float) segments;
                for (int k = 0; k < segments; ++k)
                {
                    // Gives each segment its own share of the value. With v = 0.37 the product is
                    // 3.7: segments 0 to 2 get 1, segment 3 gets 0.7 and the rest are clamped to
                    // 0. The share becomes the opacity of the accent over the unlit colour, so the
                    // bar grows smoothly instead of in ten jumps.
                    const float level = jlimit (0.0f, 1.0f, v * (float) segments - (float) k);
                    auto seg = Rectangle<float> (x0 + w * (float) k + 0.5f, 17.0f, w - 1.5f, 10.0f);
                    g.setColour (colours::unlit);
                    g.fillRect (seg);
                    if (level > 0.0f)
                    {
                        g.setColour (accent.withAlpha (level));
                        g.fillRect (seg);
                    }
                }
            });
        }

        // A dark display showing one word per frame.
        Image wordDisplay (const ImageSpec& s, const String& label, const StringArray& words, Colour accent)
        {
            // The frame index picks the word, so the order of words has to match the order of the
            // control's values. StringArray returns an empty string for an index beyond its end: a
            // sheet with more frames than words shows just the caption in the surplus ones.
            return strip (s, [&] (Graphics& g, Rectangle<float> f, int i)
            {
                auto body = f.reduced (1.5f);
                g.setColour (colours::well);
                g.fillRoundedRectangle (body, 5.0f);
                g.setColour (Colours::white.withAlpha (0.07f));
                g.drawRoundedRectangle (body, 5.0f, 1.0f);
                // The caption takes a box 1.2 times as wide as the body is high, and the word gets
                // what remains. Changing one of the two factors without the other makes the texts
                // overlap or leaves a hole between them.
                text (g, label, body.withWidth (body.getHeight() * 1.2f).translated (2.0f, 0.0f), f.getHeight() * 0.26f,
                      colours::dimCaption, Justification::centred);
                text (g, words[i], body.withTrimmedLeft (body.getHeight() * 1.2f).withTrimmedRight (4.0f), f.getHeight() * 0.42f,
                      accent, Justification::centred, 0.03f);
            });
        }

        //==============================================================================
        // Arc sliders: the track follows the curve the control's hit test uses, a cubic from
        // (start, 0) through (control, 0.2 H) and (control, 0.6 H) to (start, 0.8 H) of the slider's
        // box, with start at 0.82 W and control at 0.17 W for a left-bulging slider (mirrored
        // otherwise). The strip is drawn at the top of a 260-high box with its centre at 0.95 of
        // the box centre, so the curve is shifted by that offset into the frame.
        Image arcSlider (const ImageSpec& s, bool bulgesLeft, Colour accent)
        {
            // Must agree with the height of the slider's box on the panel. If it differs, the
            // painted track no longer lies under the curve that the mouse follows.
            const float boxHeight = 260.0f;
            const float frameHeight = (float) s.frameHeight();
            // Distance from the top of the box to the top of the frame: the frame's centre lies at
            // 123.5 in the box, so a frame 220 high starts at 13.5. Subtracting it turns box
            // coordinates into frame coordinates; the curve's start at y = 0 then lies at -13.5,
            // outside the picture, which does no harm because the track begins further along.
            const float dy = boxHeight * 0.5f * 0.95f - frameHeight * 0.5f;
            const float W = (float) s.width;
            const float sx = W * (bulgesLeft ? 0.82f : 0.18f), cx = W * (bulgesLeft ? 0.17f : 0.83f);
            const Point<float> p0 { sx, 0.0f - dy }, p1 { cx, boxHeight * 0.2f - dy }, p2 { cx, boxHeight * 0.6f - dy }, p3 { sx, boxHeight * 0.8f - dy };

            // The cubic Bezier in its Bernstein form: t = 0 is the upper end p0 and t = 1 the
            // lower end p3. p1 and p2 pull the curve sideways but do not lie on it.
            auto at = [=] (float t)
            {
                const float u = 1.0f - t;
                return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
            };
            // The derivative of the curve, pointing towards growing t. The control points descend
            // from p0 to p3, so its y part is positive along the whole curve; the side test for
            // the scale dots and the turn of the thumb both build on that.
            auto tangent = [=] (float t)
            {
                const float u = 1.0f - t;
                return (p1 - p0) * (3.0f * u * u) + (p2 - p1) * (6.0f * u * t) + (p3 - p2) * (3.0f * t * t);
            };
            // Travel ends short of the curve's ends, so the thumb stays clear of the routing icon
            // that the panel draws under the slider's lower corner.
            const float tTop = 0.09f, tBottom = 0.86f;
            // Returns the stretch between two parameters as 64 short straight pieces, with both
            // ends included. The track and its lit part come from this one function, so they lie
            // exactly on top of each other.
            auto curve = [&] (float ta, float tb)
            {
                Path p;
                const int steps = 64;
                for (int k = 0; k <= steps; ++k)
                {
                    const auto pt = at (ta + (tb - ta) * (float) k / (float) steps);
                    if (k == 0) p.startNewSubPath (pt); else p.lineTo (pt);
                }
                return p;
            };
            // Built once before the frames, as the empty track is the same in all of them.
            const Path track = curve (tTop, tBottom);

            return strip (s, [&] (Graphics& g, Rectangle<float>, int i)
            {
                const float v = proportion (i, s.frames);
                // The value grows upwards while t grows downwards, hence the subtraction: v = 0
                // gives 0.86 at the bottom, v = 0.5 gives 0.475 and v = 1 gives 0.09 at the top.
                const float t = tBottom - (tBottom - tTop) * v;

                // Scale dots on the outer side of the curve.
                for (int k = 0; k <= 10; ++k)
                {
                    // Uses the same mapping as the thumb, so dot k marks the value k / 10, counted
                    // from the bottom. A change to one formula has to be made in the other as
                    // well. The steps are even in t, not in distance along the track.
                    const float tk = tBottom - (tBottom - tTop) * (float) k / 10.0f;
                    auto n = tangent (tk);
                    // The tangent turned by a quarter. Since the tangent points down, this vector
                    // starts out pointing right; the test below flips it for a left-bulging slider
                    // and leaves it alone for a right-bulging one. It is brought to length 1
                    // first, so the 14 px offset holds at each dot.
                    Point<float> normal { n.y, -n.x };
                    normal /= jmax (0.001f, normal.getDistanceFromOrigin());
                    if ((normal.x > 0) == bulgesLeft) normal = -normal;      // away from the bulge's inside
                    const auto dot = at (tk) + normal * 14.0f;
                    g.setColour (colours::dimCaption.withAlpha (k % 5 == 0 ? 1.0f : 0.6f));
                    // Dots 0, 5 and 10 are larger and opaque, marking the two ends and the middle
                    // of the travel.
                    const float d = k % 5 == 0 ? 4.0f : 2.6f;
                    g.fillEllipse (Rectangle<float> (d, d).withCentre (dot));
                }

                // The wider dark stroke goes down first and the narrower well on top, which leaves
                // a rim of 1.5 px on each side.
                g.setColour (Colours::black.withAlpha (0.6f));
                g.strokePath (track, PathStrokeType (10.0f, PathStrokeType::curved, PathStrokeType::rounded));
                g.setColour (colours::well);
                g.strokePath (track, PathStrokeType (7.0f, PathStrokeType::curved, PathStrokeType::rounded));

                // At zero the thumb sits on tBottom and the lit stretch has no length, so it is
                // left out rather than stroking a path that is a single point with round caps.
                if (v > 0.0f)
                {
                    // Runs from the thumb down to the bottom end. A faint 9 px stroke under the
                    // solid 4 px one gives the light its soft edge, so the two must keep this
                    // order.
                    const Path lit = curve (t, tBottom);
                    g.setColour (accent.withAlpha (0.25f));
                    g.strokePath (lit, PathStrokeType (9.0f, PathStrokeType::curved, PathStrokeType::rounded));
                    g.setColour (accent);
                    g.strokePath (lit, PathStrokeType (4.0f, PathStrokeType::curved, PathStrokeType::rounded));
                }

                // Thumb: a fader cap across the track, turned with the curve.
                const auto c = at (t);
                const auto d = tangent (t);
                // The cap is modelled lying level round the origin. Where the track runs straight
                // down, atan2 gives 90 degrees and the result is 0, so the cap stays level;
                // elsewhere it leans by as much as the track does and stays square to it.
                const float angle = std::atan2 (d.y, d.x) - MathConstants<float>::halfPi;
                // Rotation comes first, while the shape is still centred on the origin, and then
                // the move to the point on the curve. In the reverse order the cap would swing
                // round the frame's corner.
                const auto turn = AffineTransform::rotation (angle).translated (c);
                Path shadow, body, line;
                shadow.addRoundedRectangle (-15.0f, -6.0f, 30.0f, 14.0f, 4.0f);
                body.addRoundedRectangle (-15.0f, -7.0f, 30.0f, 14.0f, 4.0f);
                line.addRectangle (-12.0f, -1.0f, 24.0f, 2.0f);
                g.setColour (Colours::black.withAlpha (0.55f));
                // The extra shift is added after the rotation, so the shadow falls straight down
                // the picture however far the cap is tilted.
                g.fillPath (shadow, turn.translated (0.0f, 2.0f));
                // The gradient's ends are given in frame coordinates and are not turned with the
                // path, so the light on the cap keeps coming from above at each position.
                g.setGradientFill (ColourGradient (Colour (0xff70757e), c.translated (0.0f, -7.0f), Colour (0xff24272c), c.translated (0.0f, 7.0f), false));
                g.fillPath (body, turn);
                g.setColour (Colours::white.withAlpha (0.18f));
                g.strokePath (body, PathStrokeType (1.0f), turn);
                g.setColour (accent.brighter (0.4f));
                g.fillPath (line, turn);
            });
        }

        //==============================================================================
        Image mainKnob (const ImageSpec& s, Colour accent, float radiusFactor, Point<float> centre, bool ticks = true,
                        std::function<float (float)> angleOf = sweepAngle)
        {
            // The centre is in pixels of the frame, while the radius scales with the image's
            // width. An image of another size therefore needs a new centre in the table below, or
            // the knob no longer sits over its place on the panel. angleOf turns the 0 to 1
            // proportion into the pointer's angle and can be swapped for a knob with an uneven
            // scale.
            return strip (s, [&] (Graphics& g, Rectangle<float>, int i)
            {
                KnobStyle style;
                style.accent = accent;
                style.ticks = ticks;
                style.angleOf = angleOf;
                knob (g, centre, (float) s.width * radiusFactor, proportion (i, s.frames), style);
            });
        }

        // The Regen knob points at the printed scale: its angle for 0, 1, ..., 10 is the direction of
        // that number's click mark from the dial's centre, and runs straight between them.
        std::function<float (float)> regenScaleAngle()
        {
            namespace L = DelayPanelLayout;
            std::vector<float> angles;
            // Matches the centre given for the Regen knob in the table, 102 by 102.5 in the frame:
            // the 2.5 is the offset between frame and box. If one of the two moves, the other has
            // to move with it.
            const Point<float> dial { 102.0f, 100.0f };    // in the knob's box: the frame sits 2.5 above
            for (int m = 0; m < L::numRegenMarks; ++m)
            {
                const auto r = L::regenMark (m);
                // Marks are laid out in panel coordinates; taking off the knob's corner brings
                // them into the same box as dial.
                const Point<float> c { r.centreX() - L::regen.x, r.centreY() - L::regen.y };
                // The arguments are swapped and y is negated so that the angle is 0 at the top and
                // grows clockwise. A mark level with the dial on its right gives +90 degrees, one
                // on its left -90. The sign jumps straight below the dial, so neighbouring marks
                // must not lie on either side of that line, or the pointer would take the long way
                // round between them.
                angles.push_back (std::atan2 (c.x - dial.x, dial.y - c.y));
            }
            // Holds its own copy of the angles, as the local vector is gone by the time the knob
            // asks for one.
            return [angles] (float v)
            {
                // Scales v to a position among the marks: with eleven of them, v = 0.25 gives x =
                // 2.5, halfway between the angles of marks 2 and 3. At least two marks are needed.
                const float x = jlimit (0.0f, 1.0f, v) * (float) (angles.size() - 1);
                // Stops at the last pair, so that k + 1 stays inside the vector. At v = 1 with
                // eleven marks, x is 10 but k is 9; the remaining fraction of 1 then lands exactly
                // on the last angle.
                const int k = jmin ((int) x, (int) angles.size() - 2);
                return angles[(size_t) k] + (angles[(size_t) k + 1] - angles[(size_t) k]) * (x - (float) k);
            };
        }

        Image ringDisplay (const ImageSpec& s, Point<float> centre, float radius, float thickness, Colour accent, int segments)
        {
            // As with the knobs, centre, radius and thickness are pixels in the frame, chosen for
            // one image size, and they do not follow a change of the spec.
            return strip (s, [&] (Graphics& g, Rectangle<float>, int i)
            {
                ring (g, centre, radius, thickness, proportion (i, s.frames), accent, segments);
            });
        }

        //==============================================================================
        // The star field over the main panel's window: stars drift left in whole loops over the
        // 200 frames and twinkle; nothing is drawn round the clip lamp, which lies beneath.
        Image starField (const ImageSpec& s)
        {
            struct Star { float x, y, size, speed, phase, bright; };
            Noise noise (s.fileName);
            // The stars are chosen once, before any frame is drawn, so that all frames move the
            // same set. Choosing them inside the painter would make them jump from frame to frame.
            std::vector<Star> stars;
            for (int k = 0; k < 140; ++k)
            {
                Star st;
                st.x = noise.range (0.0f, (float) s.width);
                // The 8 px margin leaves room for the halo: the largest star is 3.4 across and its
                // halo 10.88, which reaches 5.44 from the centre. No halo is cut off at the upper
                // or lower edge.
                st.y = noise.range (8.0f, (float) s.frameHeight() - 8.0f);
                // One number sets size, speed and brightness together, so large stars are also the
                // quick and bright ones and the field seems to have depth. At 0.5 a star is 1.45
                // across, moves two widths per loop and has a brightness of 0.675. Squaring it in
                // the size favours small stars.
                const float depth = noise.unit();
                st.size = 0.8f + depth * depth * 2.6f;
                // The cast drops the fraction. A speed of 1.5 would leave the star half a width
                // off when the loop starts again.
                st.speed = (float) (1 + (int) (depth * 3.0f));   // whole widths per loop: seamless
                st.phase = noise.unit();
                st.bright = 0.35f + 0.65f * depth;
                stars.push_back (st);
            }
            // The lamp's place is known in panel coordinates; this shifts it into those of the
            // star image, whose corner is at animation.x, animation.y.
            const auto lamp = MainPanelLayout::clipLamp.translated (-MainPanelLayout::animation.x, -MainPanelLayout::animation.y);
            const Point<float> lampCentre { lamp.centreX(), lamp.centreY() };
            // Measured from the lamp's centre, so three quarters of its width leaves a free band
            // of a quarter width round it: 30 px for a lamp 40 wide.
            const float keepOut = lamp.w * 0.75f;

            return strip (s, [&] (Graphics& g, Rectangle<float> f, int i)
            {
                // Divided by the number of frames, not by one less: the last of 200 frames is at
                // 0.995, and the next step is frame 0 again. Reaching 1 would show the same
                // picture twice in a row.
                const float loop = (float) i / (float) s.frames;
                for (const auto& st : stars)
                {
                    float x = st.x - loop * st.speed * f.getWidth();
                    // Brings x back into the range from 0 up to the width, for negative values
                    // too: with a width of 400, x = -100 gives floor (-0.25) = -1 and so 300. A
                    // plain remainder would stay negative.
                    x -= std::floor (x / f.getWidth()) * f.getWidth();
                    const Point<float> p { x, st.y };
                    if (p.getDistanceFrom (lampCentre) < keepOut)
                        continue;
                    // Fades the star within 24 px of either side, at half strength 12 px in. It is
                    // invisible at the moment it wraps round, so it doesn't vanish at one edge and
                    // pop up at the other.
                    const float edge = jmin (1.0f, jmin (x, f.getWidth() - x) / 24.0f);
                    // Swings between 0.2 and 1, so a star never goes out completely. Three whole
                    // swings per loop bring it back to its starting brightness at frame 0; another
                    // factor has to be a whole number as well. The phase keeps the stars from
                    // blinking together.
                    const float twinkle = 0.6f + 0.4f * std::sin (MathConstants<float>::twoPi * (loop * 3.0f + st.phase));
                    const float a = st.bright * twinkle * edge;
                    // Reuses the phase as a random choice of tint, from pale blue to at most
                    // halfway towards turquoise.
                    const Colour tint = Colour (0xffcfe6ff).interpolatedWith (colours::turquoise, st.phase * 0.5f);
                    // A flat halo rather than a gradient: it reads the same at this size and keeps
                    // the 200-frame strip small.
                    g.setColour (tint.withAlpha (a * 0.18f));
                    g.fillEllipse (Rectangle<float> (st.size * 3.2f, st.size * 3.2f).withCentre (p));
                    g.setColour (tint.withAlpha (a));
                    g.fillEllipse (Rectangle<float> (st.size, st.size).withCentre (p));
                }
            });
        }

        //==============================================================================
        void padlock (Graphics& g, Rectangle<float> a, Colour c)
        {
            // All measures are shares of the area's height, so the symbol keeps its shape at any
            // button size; the width is used just for centring.
            const float u = a.getHeight();
            auto body = Rectangle<float> (u * 0.62f, u * 0.46f).withCentre (a.getCentre().translated (0.0f, u * 0.16f));
            Path shackle;
            // JUCE measures arc angles clockwise from the top, so -90 to +90 degrees is the upper
            // half of an ellipse. Its centre lies on the body's top edge, which makes both ends of
            // the shackle meet the body.
            shackle.addCentredArc (body.getCentreX(), body.getY(), u * 0.2f, u * 0.24f, 0.0f,
                                   -MathConstants<float>::halfPi, MathConstants<float>::halfPi, true);
            g.setColour (c);
            g.strokePath (shackle, PathStrokeType (u * 0.08f));
            g.fillRoundedRectangle (body, u * 0.06f);
            g.setColour (Colours::black.withAlpha (0.6f));
            g.fillEllipse (Rectangle<float> (u * 0.1f, u * 0.1f).withCentre (body.getCentre()));
        }

        void resetSymbol (Graphics& g, Rectangle<float> a, Colour c)
        {
            const auto ctr = a.getCentre();
            const float r = a.getHeight() * 0.32f;
            Path arc;
            // Runs clockwise from 40 to 320 degrees and leaves a gap of 80 degrees, centred at the
            // top, for the arrow head.
            arc.addCentredArc (ctr.x, ctr.y, r, r, 0.0f, degreesToRadians (40.0f), degreesToRadians (320.0f), true);
            g.setColour (c);
            g.strokePath (arc, PathStrokeType (a.getHeight() * 0.09f, PathStrokeType::curved, PathStrokeType::rounded));
            // The head is placed at the angle where the arc ends. Both places must use the same
            // angle, and the head's corners are shares of r, so it grows with the arc.
            const auto tip = onCircle (ctr, r, degreesToRadians (320.0f));
            Path head;
            head.addTriangle (tip.translated (-r * 0.5f, -r * 0.28f), tip.translated (r * 0.32f, -r * 0.45f), tip.translated (r * 0.05f, r * 0.4f));
            g.fillPath (head);
        }

        void pingPongSymbol (Graphics& g, Rectangle<float> a, Colour c, bool cross)
        {
            // Two channel dots with the echo bouncing between them; the second type crosses over.
            const float u = a.getHeight();
            const float y0 = a.getY() + u * 0.25f, y1 = a.getBottom() - u * 0.25f;
            const float xl = a.getX() + u * 0.12f, xr = a.getRight() - u * 0.12f;
            Path p;
            p.startNewSubPath (xl, y0);
            p.lineTo (xr, a.getCentreY());
            p.lineTo (xl, y1);
            // The second zigzag is the mirror image of the first and joins the same path, so a
            // single stroke draws both. The dots below mark the first zigzag's turning points in
            // either case.
            if (cross)
            {
                p.startNewSubPath (xr, y0);
                p.lineTo (xl, a.getCentreY());
                p.lineTo (xr, y1);
            }
            g.setColour (c);
            g.strokePath (p, PathStrokeType (u * 0.06f, PathStrokeType::curved, PathStrokeType::rounded));
            for (auto pt : { Point<float> (xl, y0), Point<float> (xr, a.getCentreY()), Point<float> (xl, y1) })
                g.fillEllipse (Rectangle<float> (u * 0.14f, u * 0.14f).withCentre (pt));
            // The letters reach beyond the area, L by a quarter of its height to the left and R by
            // as much to the right. Callers shrink the area by a tenth of its width on each side
            // before passing it in.
            text (g, "L", { a.getX() - u * 0.25f, a.getY() - u * 0.05f, u * 0.3f, u * 0.3f }, u * 0.2f, c);
            text (g, "R", { a.getRight() - u * 0.05f, a.getY() - u * 0.05f, u * 0.3f, u * 0.3f }, u * 0.2f, c);
        }

        void triangleSymbol (Graphics& g, Rectangle<float> a, Colour c, bool left)
        {
            const auto ctr = a.getCentre();
            // Half sizes, measured from the centre: the triangle fills 56% of the area's width and
            // 52% of its height. The left flag swaps which side has the single point.
            const float h = a.getHeight() * 0.26f, w = a.getWidth() * 0.28f;
            Path p;
            if (left) p.addTriangle (ctr.x - w, ctr.y, ctr.x + w, ctr.y - h, ctr.x + w, ctr.y + h);
            else      p.addTriangle (ctr.x + w, ctr.y, ctr.x - w, ctr.y - h, ctr.x - w, ctr.y + h);
            g.setColour (c);
            g.fillPath (p);
        }

        // "A ▸ B" style label: two words with a small triangle between them.
        void arrowLabel (Graphics& g, Rectangle<float> a, Colour c, const String& from, const String& to, float h)
        {
            // The two words take 42% at each end and the triangle the 16% between. In an area 100
            // wide the words end at 42 and start again at 58; they are aligned towards the middle,
            // so they stay close to the arrow whatever their length.
            auto l = a.withWidth (a.getWidth() * 0.42f);
            auto r = a.withTrimmedLeft (a.getWidth() * 0.58f);
            text (g, from, l, h, c, Justification::centredRight);
            text (g, to, r, h, c, Justification::centredLeft);
            triangleSymbol (g, Rectangle<float> (a.getWidth() * 0.16f, h * 1.3f).withCentre (a.getCentre()), c, false);
        }

        Image lamp (const ImageSpec& s, Colour accent, bool lit)
        {
            // A single picture rather than a strip. The image starts out cleared to transparent,
            // and the software type keeps its pixels in plain memory instead of a native image of
            // the platform.
            Image image (Image::ARGB, s.width, s.height, true, SoftwareImageType());
            Graphics g (image);
            const auto c = Rectangle<float> ((float) s.width, (float) s.height).getCentre();
            const float r = (float) s.width * 0.5f;
            // The glow has to come before the housing, which would otherwise be tinted by it. The
            // housing is 1.1 r across in an image 2 r wide, 22 px of 40, so the margin round it is
            // where the glow shows.
            if (lit) glow (g, c, r, accent, 0.8f);
            g.setGradientFill (ColourGradient (Colour (0xff4a4e56), c.translated (0.0f, -r * 0.6f), Colour (0xff0e0f11), c.translated (0.0f, r * 0.6f), false));
            g.fillEllipse (Rectangle<float> (r * 1.1f, r * 1.1f).withCentre (c));
            // The unlit lens keeps the accent's hue at low brightness and saturation, so the
            // lamp's colour can still be told when it is off.
            const Colour lens = lit ? accent : accent.withMultipliedBrightness (0.28f).withMultipliedSaturation (0.6f);
            g.setGradientFill (ColourGradient (lens.brighter (lit ? 0.8f : 0.2f), c.translated (-r * 0.15f, -r * 0.2f), lens.darker (0.6f), c.translated (r * 0.4f, r * 0.45f), true));
            g.fillEllipse (Rectangle<float> (r * 0.86f, r * 0.86f).withCentre (c));
            g.setColour (Colours::white.withAlpha (lit ? 0.55f : 0.18f));
            g.fillEllipse (Rectangle<float> (r * 0.28f, r * 0.18f).withCentre (c.translated (-r * 0.13f, -r * 0.22f)));
            return image;
        }

        Image tapPad (const ImageSpec& s, bool lit)
        {
            Image image (Image::ARGB, s.width, s.height, true, SoftwareImageType());
            Graphics g (image);
            const auto f = Rectangle<float> ((float) s.width, (float) s.height);
            // The margin of 16% on each side leaves space for the glow and for the shadow below;
            // the pad itself fills 68% of the image both ways. Both pictures use the same pad, so
            // it doesn't shift when they are swapped.
            const auto pad = f.reduced (f.getWidth() * 0.16f, f.getHeight() * 0.16f);
            if (lit) glow (g, pad.getCentre(), f.getWidth() * 0.5f, colours::yellow, 0.5f);
            g.setColour (Colours::black.withAlpha (0.6f));
            g.fillRoundedRectangle (pad.translated (0.0f, 2.5f), 9.0f);
            g.setGradientFill (ColourGradient (Colour (lit ? 0xff4b4a3e : 0xff34373d), pad.getTopLeft(), Colour (0xff1a1b1e), pad.getBottomLeft(), false));
            g.fillRoundedRectangle (pad, 9.0f);
            g.setColour (lit ? colours::yellow : Colours::white.withAlpha (0.1f));
            g.drawRoundedRectangle (pad.reduced (1.0f), 8.0f, lit ? 2.0f : 1.0f);
            text (g, "TAP", pad, pad.getHeight() * 0.42f, lit ? colours::yellow.brighter (0.4f) : colours::caption, Justification::centred, 0.12f);
            return image;
        }

        Image routingIcon (const ImageSpec& s, const String& otherSection)
        {
            return strip (s, [&] (Graphics& g, Rectangle<float> f, int i)
            {
                auto body = f.reduced (1.0f);
                g.setColour (colours::well);
                g.fillRoundedRectangle (body, 4.0f);
                // Frame 0 stands for the dry signal, any other frame for the section named by the
                // caller. The border and the word share the colour.
                const Colour c = i == 0 ? colours::caption : colours::orange;
                g.setColour (c.withAlpha (0.7f));
                g.drawRoundedRectangle (body.reduced (0.5f), 4.0f, 1.0f);
                text (g, i == 0 ? "DRY" : otherSection, body, 11.0f, c, Justification::centred, 0.0f);
            });
        }

        Image logo (const ImageSpec& s)
        {
            Image image (Image::ARGB, s.width, s.height, true, SoftwareImageType());
            Graphics g (image);
            const auto f = Rectangle<float> ((float) s.width, (float) s.height);
            const auto c = f.getCentre();
            // The radius and the sizes derived from it follow the width alone, so the image should
            // be square; a lower one would cut the disc off.
            const float r = f.getWidth() * 0.46f;
            g.setGradientFill (ColourGradient (Colour (0xff2c3036), c.translated (0.0f, -r), Colour (0xff0f1012), c.translated (0.0f, r), false));
            g.fillEllipse (Rectangle<float> (r * 2.0f, r * 2.0f).withCentre (c));
            ring (g, c, r * 0.86f, r * 0.06f, 0.62f, colours::green, 27);
            // A source with its echoes fading to the right, the repeats of a delay line.
            const Point<float> source { c.x - r * 0.36f, c.y - r * 0.3f };
            g.setColour (colours::white);
            g.fillEllipse (Rectangle<float> (r * 0.1f, r * 0.1f).withCentre (source));
            for (int k = 0; k < 4; ++k)
            {
                // The radii are 0.16, 0.31, 0.46 and 0.61 of r. With each step the opacity falls
                // by 0.2, from 1 to 0.4, and the line gets thinner; the first two arcs are green,
                // the last two blue. The angles from 58 to 122 degrees, clockwise from the top,
                // open them to the right. More than five arcs would bring the opacity below zero.
                const float rr = r * (0.16f + 0.15f * (float) k);
                Path arc;
                arc.addCentredArc (source.x, source.y, rr, rr, 0.0f, degreesToRadians (58.0f), degreesToRadians (122.0f), true);
                g.setColour ((k < 2 ? colours::green : colours::blue).withAlpha (1.0f - 0.2f * (float) k));
                g.strokePath (arc, PathStrokeType (r * (0.045f - 0.006f * (float) k), PathStrokeType::curved, PathStrokeType::rounded));
            }
            text (g, "K562", Rectangle<float> (r * 1.6f, r * 0.5f).withCentre (c.translated (0.0f, r * 0.28f)), r * 0.4f, colours::white, Justification::centred, 0.04f);
            text (g, "TALVEN DROSK", Rectangle<float> (r * 1.6f, r * 0.2f).withCentre (c.translated (0.0f, r * 0.58f)), r * 0.12f, colours::caption, Justification::centred, 0.2f);
            return image;
        }

        // The position in this list is the frame number in the strip, so the order must be that of
        // the parameter's choices.
        const StringArray mixRuleWords { "LINEAR", "BALANCED", "SIN 3dB", "SIN 4.5dB", "SIN 6dB", "SR 3dB", "SR 4.5dB" };

        //==============================================================================
        std::map<String, std::function<Image (const ImageSpec&)>> makePainters()
        {
            const auto caps = [] (const String& t, float scale = 0.36f) { return textSymbol (t, scale); };
            const Point<float> ringCentre { 125.5f, 124.0f };   // over the knob it surrounds

            return {
                { "ICON_01_bypass.png", [] (auto& s) { return twoState (s, [] (Graphics& g, Rectangle<float> f, bool lit)
                    { key (g, f, lit, colours::red, [] (Graphics& gg, Rectangle<float> b, Colour c)
                        { powerSymbol (gg, b.getCentre(), b.getHeight() * 0.27f, c, 2.2f); }); }); } },
                { "ICON_02_phase.png", [] (auto& s) { return twoState (s, [] (Graphics& g, Rectangle<float> f, bool lit)
                    { key (g, f, lit, colours::orange, [] (Graphics& gg, Rectangle<float> b, Colour c)
                        { phaseSymbol (gg, b.getCentre(), b.getHeight() * 0.3f, c, 2.2f); }); }); } },
                { "ICON_04_os.png",          [] (auto& s) { return textKey (s, colours::turquoise, "OS"); } },
                { "ICON_13_state_switch.png", [] (auto& s) { return splitKey (s, colours::yellow, "A", "B", 0.46f); } },
                { "ICON_14_state_copy.png",  [] (auto& s) { return strip (s, [] (Graphics& g, Rectangle<float> f, int i)
                    { key (g, f, (i % 2) == 1, colours::yellow, [i, f] (Graphics& gg, Rectangle<float> b, Colour c)
                        { arrowLabel (gg, b, c, i < 2 ? "A" : "B", i < 2 ? "B" : "A", f.getHeight() * 0.4f); }); }); } },
                { "ICON_30_menu.png",        [] (auto& s) { return twoState (s, [] (Graphics& g, Rectangle<float> f, bool lit)
                    { key (g, f, lit, colours::white, [] (Graphics& gg, Rectangle<float> b, Colour c)
                        { gg.setColour (c);
                          // Three bars at -6, 0 and +6 px from the centre. Each is 2.4 thick,
                          // which leaves 3.6 px between them.
                          for (int k = -1; k <= 1; ++k)
                              gg.fillRoundedRectangle (Rectangle<float> (b.getWidth() * 0.46f, 2.4f).withCentre (b.getCentre().translated (0.0f, (float) k * 6.0f)), 1.2f); }); }); } },
                { "ICON_07_arrow_LEFT.png",  [] (auto& s) { return twoState (s, [] (Graphics& g, Rectangle<float> f, bool lit)
                    { triangleSymbol (g, f.reduced (2.0f), lit ? colours::white : colours::dimCaption, true); }); } },
                { "ICON_09_arrow_RIGHT.png", [] (auto& s) { return twoState (s, [] (Graphics& g, Rectangle<float> f, bool lit)
                    { triangleSymbol (g, f.reduced (2.0f), lit ? colours::white : colours::dimCaption, false); }); } },
                { "S_button.png",            [] (auto& s) { return textKey (s, colours::yellow, "S", 0.55f); } },
                // The level meter lies over the lower half of the meter-mode switch: only its upper half is drawn.
                { "BTN_RMS_PK_switch.png",   [] (auto& s) { return strip (s, [&s] (Graphics& g, Rectangle<float> f, int i)
                    { const auto top = f.withHeight (f.getHeight() * 0.5f).reduced (f.getWidth() * 0.04f, 0.0f);
                      // Paints a two-frame split key of just the visible size, then cuts out the
                      // frame wanted. For a frame of 100 by 40, top is 92 by 20 at x = 4, the
                      // helper sheet is 92 by 40, and frame 1 is taken from y = 20. The height is
                      // cut to a whole number before it is doubled, so that the cut falls exactly
                      // between the two helper frames.
                      Image half = splitKey ({ s.fileName, (int) top.getWidth(), (int) top.getHeight() * 2, 2 }, colours::white, "RMS", "PEAK", 0.5f);
                      g.drawImageAt (half.getClippedImage ({ 0, i * (int) top.getHeight(), half.getWidth(), (int) top.getHeight() }),
                                     (int) top.getX(), 0); }); } },
                { "ICON_order.png",          [] (auto& s) { return twoState (s, [] (Graphics& g, Rectangle<float> f, bool on)
                    { key (g, f, true, colours::white, [on, f] (Graphics& gg, Rectangle<float> b, Colour)
                        { arrowLabel (gg, b, colours::caption, on ? "REV" : "DLY", on ? "DLY" : "REV", f.getHeight() * 0.36f); }); }); } },
                { "BTN_TRQ_ppong2.png", [=] (auto& s) { return roundSwitch (s, colours::turquoise,
                    [] (Graphics& g, Rectangle<float> a, Colour c) { pingPongSymbol (g, a.reduced (a.getWidth() * 0.1f), c, true); }, 0.66f); } },
                { "BTN_TRQ_ppong1.png", [=] (auto& s) { return roundSwitch (s, colours::turquoise,
                    [] (Graphics& g, Rectangle<float> a, Colour c) { pingPongSymbol (g, a.reduced (a.getWidth() * 0.1f), c, false); }, 0.66f); } },
                { "BTN_ORNG_lock.png",  [=] (auto& s) { return roundSwitch (s, colours::orange, padlock, 0.8f); } },
                { "BTN_RED_sync.png",   [=] (auto& s) { return roundSwitch (s, colours::red, caps ("SYNC", 0.3f), 0.8f); } },
                { "ICON_routing.png",   [] (auto& s) { return twoState (s, [] (Graphics& g, Rectangle<float> f, bool parallel)
                    { keyText (g, f, true, colours::white, parallel ? "PAR" : "SER", 0.38f); }); } },
                { "BTN_RED_reset.png",  [=] (auto& s) { return roundSwitch (s, colours::red, resetSymbol, 0.8f); } },
                { "BTN_RED_power.png",  [=] (auto& s) { return roundSwitch (s, colours::red,
                    [] (Graphics& g, Rectangle<float> a, Colour c) { powerSymbol (g, a.getCentre(), a.getHeight() * 0.3f, c, a.getHeight() * 0.1f); }, 0.9f); } },
                { "ICON_BBD_NOISE_BTN.png", [] (auto& s) { return textKey (s, colours::green, "NOISE", 0.32f); } },
                { "BTN_GRN_phase.png",  [=] (auto& s) { return roundSwitch (s, colours::green,
                    [] (Graphics& g, Rectangle<float> a, Colour c) { phaseSymbol (g, a.getCentre(), a.getHeight() * 0.3f, c, a.getHeight() * 0.08f); }, 0.8f); } },
                { "BTN_clkrate.png",    [] (auto& s) { return twoState (s, [] (Graphics& g, Rectangle<float> f, bool ms)
                    { auto k = f.reduced (f.getWidth() * 0.1f, f.getHeight() * 0.26f);
                      // The key looks lit in both frames because one of the units is in use at any
                      // time; just the word changes.
                      keyText (g, k, true, colours::green, ms ? "MS" : "BPM", 0.5f); }); } },

                { "ICON_05_os_type.png", [] (auto& s) { return wordDisplay (s, "OS", { "1x", "2x", "4x" }, colours::turquoise); } },
                { "ICON_noise.png",      [] (auto& s) { return barDisplay (s, "NOISE", colours::green); } },
                { "KNB_SCRW.png",        [] (auto& s) { return strip (s, [&s] (Graphics& g, Rectangle<float> f, int i)
                    { screwHead (g, f.getCentre(), f.getWidth() * 0.42f, sweepAngle (proportion (i, s.frames))); }); } },
                { "KNB_main.png",        [] (auto& s) { return mainKnob (s, colours::white, 0.32f, { 75.5f, 75.5f }); } },
                { "SLDR_GRN_L.png",      [] (auto& s) { return arcSlider (s, true,  colours::green); } },
                { "SLDR_GRN_R.png",      [] (auto& s) { return arcSlider (s, false, colours::green); } },
                { "SLDR_BLU_L.png",      [] (auto& s) { return arcSlider (s, true,  colours::blue); } },
                { "SLDR_BLU_R.png",      [] (auto& s) { return arcSlider (s, false, colours::blue); } },
                { "SLDR_WHT_L.png",      [] (auto& s) { return arcSlider (s, true,  colours::white); } },
                { "SLDR_WHT_R.png",      [] (auto& s) { return arcSlider (s, false, colours::white); } },
                // Two-segment selectors overlap by 38 px; the caps stay inside the 52 px that each
                // segment owns alone, so the lit one can lie on top without hiding the other.
                { "BTN_GRN_dotted.png",  [=] (auto& s) { return roundSwitch (s, colours::green,
                    [] (Graphics& g, Rectangle<float> a, Colour c) { noteSymbol (g, a, c, true, false); }, 0.6f); } },
                { "BTN_GRN_tripple.png", [=] (auto& s) { return roundSwitch (s, colours::green,
                    [] (Graphics& g, Rectangle<float> a, Colour c) { noteSymbol (g, a, c, false, true); }, 0.6f); } },
                { "BTN_duck.png",        [] (auto& s) { return textKey (s, colours::turquoise, "DUCK", 0.36f); } },
                { "BTN_rev_duck.png",    [] (auto& s) { return textKey (s, colours::turquoise, "R-DUCK", 0.33f); } },
                { "BTN_gate.png",        [] (auto& s) { return twoState (s, [] (Graphics& g, Rectangle<float> f, bool lit)
                    { keyText (g, f.withWidth (f.getWidth() * gateKeyWidth()), lit, colours::turquoise, "GATE", 0.33f); }); } },
                { "KNB_big_DLY.png",     [] (auto& s) { return mainKnob (s, colours::green, 0.40f, { 102.0f, 102.5f }, false, regenScaleAngle()); } },
                { "KNB_big_RVB.png",     [] (auto& s) { return mainKnob (s, colours::blue, 0.36f, { 138.5f, 130.0f }); } },
                { "KNB_tripos.png",      [] (auto& s) { return strip (s, [] (Graphics& g, Rectangle<float>, int i)
                    { // Centred where the selector's hit circle lies; the pointer aims at the printed marks.
                      const Point<float> c { 108.5f, 76.0f };
                      // Degrees from the upright position, one for each frame. The array has three
                      // entries and is read with the frame index, so the sheet must not have more
                      // than three frames.
                      const float angles[] = { -50.0f, 0.0f, 50.0f };
                      KnobStyle style; style.accent = colours::blue; style.ticks = false; style.valueArc = false;
                      // Turns the angle back into the 0 to 1 proportion that knob expects, for a
                      // sweep from -135 to +135 degrees: -50 gives 0.315, 0 gives 0.5 and +50
                      // gives 0.685. If the default sweep of KnobStyle changes, these numbers have
                      // to follow, or the pointer misses the marks.
                      knob (g, c, 54.0f, (angles[i] + 135.0f) / 270.0f, style); }); } },
                { "ICON_mout.png",       [] (auto& s) { return barDisplay (s, "M.OUT", colours::white); } },
                { "ICON_mixrule.png",    [] (auto& s) { return wordDisplay (s, "MIX", mixRuleWords, colours::yellow); } },
                { "ICON_bbd_mode.png",   [] (auto& s) { return wordDisplay (s, "BBD", { "VINTAGE", "MODERN" }, colours::green); } },

                { "CIRC_RED_BIG.png",    [=] (auto& s) { return ringDisplay (s, ringCentre, 104.0f, 8.0f, colours::red, 27); } },
                { "CIRC_TRQ_BIG.png",    [=] (auto& s) { return ringDisplay (s, ringCentre, 104.0f, 8.0f, colours::turquoise, 27); } },
                { "CIRC_WHT_small.png",  [] (auto& s) { return ringDisplay (s, { 89.0f, 88.0f }, 71.0f, 6.0f, colours::white, 21); } },
                { "STARS.png",           [] (auto& s) { return starField (s); } },

                { "Tapping_0.png",       [] (auto& s) { return tapPad (s, false); } },
                { "Tapping_1.png",       [] (auto& s) { return tapPad (s, true); } },
                { "Lamp_0.png",          [] (auto& s) { return lamp (s, colours::green, false); } },
                { "Lamp_1.png",          [] (auto& s) { return lamp (s, colours::green, true); } },
                { "LED_clip.png",        [] (auto& s) { return strip (s, [] (Graphics& g, Rectangle<float> f, int i)
                    { Image one = lamp ({ "", (int) f.getWidth(), (int) f.getHeight(), 1 }, colours::red, i == 1);
                      // lamp returns a picture of its own, one frame in size, which is copied to
                      // the frame's corner. Frame 1 is the lit one.
                      g.drawImageAt (one, 0, 0); }); } },
                { "logo.png",            [] (auto& s) { return logo (s); } },
                { "ICONS_dry_dly.png",   [] (auto& s) { return routingIcon (s, "DLY"); } },
                { "ICONS_dry_rev.png",   [] (auto& s) { return routingIcon (s, "REV"); } },
                { "OVL_offset.png",      [] (auto& s)
                    { Image image (Image::ARGB, s.width, s.height, true, SoftwareImageType());
                      // This image has one state, so it is painted directly rather than through
                      // strip. Image is a shared handle, so what g draws is in the picture that is
                      // returned.
                      Graphics g (image);
                      auto f = Rectangle<float> ((float) s.width, (float) s.height).reduced (1.0f);
                      g.setColour (colours::plate);
                      g.fillRoundedRectangle (f, 5.0f);
                      g.setColour (Colours::white.withAlpha (0.1f));
                      g.drawRoundedRectangle (f, 5.0f, 1.0f);
                      text (g, "MONO", f, 16.0f, colours::dimCaption, Justification::centred, 0.2f);
                      return image; } },
            };
        }
    }

    Image paintControl (const ImageSpec& spec)
    {
        // Built on the first call and kept for the rest of the run, so later images cost just a
        // lookup. The language makes this first construction happen once even with several
        // threads.
        static const auto painters = makePainters();
        const auto it = painters.find (spec.fileName);
        // The name has to match exactly, including upper and lower case. An unknown one gives a
        // null Image instead of an error, so the caller has to test the result before using it.
        return it != painters.end() ? it->second (spec) : Image();
    }

    // The way in for any image of the set. The two backgrounds are told apart by name and differ
    // in the flag they pass; all other names go to the table, and one that isn't there comes back
    // as a null Image.
    Image paintImage (const ImageSpec& spec)
    {
        const String name (spec.fileName);
        if (name == "_K562_background_DR.png") return paintBackground (spec, true);
        if (name == "_K562_background_RD.png") return paintBackground (spec, false);
        return paintControl (spec);
    }
}
