// The sparse scaler draws a frame exactly as the renderer's scaled drawImage draws it into a
// picture of the whole window, at any size and place, and any part of it exactly as the whole;
// where the renderer scales or transforms, the frame is drawn by the renderer itself.
#include <gtest/gtest.h>
#include "BinaryData.h"
#include "controls/ArtworkStore.h"
#include "controls/SparseFrameScaler.h"

namespace
{
    // A window with a backdrop that shows every blending error, and one child drawing a frame.
    struct Window : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff203040), 0, 0, juce::Colour (0xffa0c0e0),
                                                     (float) getWidth(), (float) getHeight(), false));
            g.fillAll();
        }
    };

    struct Frame : juce::Component
    {
        juce::Image image;
        std::vector<juce::Rectangle<int>> runs;
        int id = 0;
        bool sparse = true;
        SparseFrameScaler scaler;

        void paint (juce::Graphics& g) override
        {
            if (sparse)
                scaler.draw (g, *this, image, runs, id);
            else
                g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
        }
    };

    // Two windows alike, one drawing through the scaler, the other through the renderer.
    struct Pair
    {
        Pair (juce::Point<int> windowSize, juce::Rectangle<int> frameBounds)
        {
            for (auto* w : { &sparseWindow, &directWindow })
                w->setSize (windowSize.x, windowSize.y);
            sparse.setBounds (frameBounds);
            direct.setBounds (frameBounds);
            direct.sparse = false;
            sparseWindow.addAndMakeVisible (sparse);
            directWindow.addAndMakeVisible (direct);
        }

        void show (const juce::Image& image, const std::vector<juce::Rectangle<int>>& runs, int id)
        {
            sparse.image = direct.image = image;
            sparse.runs = runs;
            sparse.id = direct.id = id;
        }

        Window sparseWindow, directWindow;
        Frame sparse, direct;
    };

    juce::Image snapshot (juce::Component& c, juce::Rectangle<int> area, float scale = 1.0f)
    {
        return c.createComponentSnapshot (area, true, scale);
    }

    // How many pixels differ, byte for byte (premultiplied); -1 for images of another size.
    int differingPixels (const juce::Image& a, const juce::Image& b)
    {
        if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
            return -1;
        const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly), pb (b, juce::Image::BitmapData::readOnly);
        int differing = 0;
        for (int y = 0; y < pa.height; ++y)
            for (int x = 0; x < pa.width; ++x)
                if (std::memcmp (pa.getPixelPointer (x, y), pb.getPixelPointer (x, y), (size_t) pa.pixelStride) != 0)
                    ++differing;
        return differing;
    }

    std::vector<juce::Rectangle<int>> runsOf (const juce::Image& image)
    {
        std::vector<juce::Rectangle<int>> runs;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth();)
            {
                if (image.getPixelAt (x, y).getAlpha() == 0)
                {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < image.getWidth() && image.getPixelAt (x, y).getAlpha() != 0)
                    ++x;
                runs.push_back ({ start, y, x - start, 1 });
            }
        return runs;
    }

    // A sparse frame of the star field's size with pixels on every edge and in every corner,
    // where the renderer reads two pixels or one instead of four, in every shade of alpha.
    juce::Image edgeFrame (int seed)
    {
        juce::Image image (juce::Image::ARGB, 368, 391, true, juce::SoftwareImageType());
        juce::Random random (seed);
        const auto dot = [&] (int x, int y)
        {
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256),
                                                  (juce::uint8) random.nextInt (256), (juce::uint8) (1 + random.nextInt (255))));
        };
        for (const auto corner : { juce::Point<int> (0, 0), { 367, 0 }, { 0, 390 }, { 367, 390 } })
            dot (corner.x, corner.y);
        for (int i = 0; i < 300; ++i)
        {
            dot (random.nextInt (368), random.nextBool() ? 0 : 390);
            dot (random.nextBool() ? 0 : 367, random.nextInt (391));
            dot (random.nextInt (368), random.nextInt (391));
        }
        return image;
    }

    // A frame drawn into part of a component at an opacity, as the looks draw their frames.
    struct AreaFrame : juce::Component
    {
        juce::Image image;
        juce::Rectangle<float> area;
        float opacity = 1.0f;
        bool sparse = true;
        SparseFrameScaler scaler;

        void paint (juce::Graphics& g) override
        {
            if (sparse)
            {
                scaler.drawImage (g, *this, image, area, 0, opacity);
                return;
            }
            g.setOpacity (opacity);
            g.drawImage (image, area, juce::RectanglePlacement::stretchToFit);
        }
    };

    // A frame with something in nearly every pixel: a knob or a button, round and shaded.
    juce::Image denseFrame()
    {
        juce::Image image (juce::Image::ARGB, 151, 151, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe0e8f0), 20, 10, juce::Colour (0x80102030), 140, 150, true));
        g.fillEllipse (2.5f, 1.5f, 147.0f, 148.0f);
        juce::Random random (5);
        for (int i = 0; i < 400; ++i)
            image.setPixelAt (random.nextInt (151), random.nextInt (151), juce::Colour (random.nextInt()));
        return image;
    }

    struct Placement { const char* name; juce::Point<int> window; juce::Rectangle<int> frame; };

    // Where the star field sits in the editor at 1001 x 609 and 1602 x 975, sizes whose scale is
    // not a whole ratio, and a field reaching past its window.
    const Placement placements[] = {
        { "editor 1001 x 609", { 1001, 609 }, { 817, 26, 184, 195 } },
        { "editor 1602 x 975", { 1602, 975 }, { 1307, 41, 294, 312 } },
        { "237 x 251",         { 400, 300 },  { 13, 7, 237, 251 } },
        { "odd small",         { 300, 300 },  { 5, 3, 101, 97 } },
        { "past the window",   { 300, 250 },  { 120, 60, 237, 251 } },
    };
}

TEST (SparseFrameScaler, DrawsEveryPixelAsTheRendererDoes)
{
    for (const auto& place : placements)
    {
        Pair pair (place.window, place.frame);
        const auto whole = juce::Rectangle<int> (place.window.x, place.window.y);
        for (int seed = 1; seed <= 3; ++seed)
        {
            const auto image = edgeFrame (seed);
            pair.show (image, runsOf (image), seed);
            EXPECT_EQ (differingPixels (snapshot (pair.sparseWindow, whole), snapshot (pair.directWindow, whole)), 0)
                << place.name << ", frame " << seed;
        }
    }
}

TEST (SparseFrameScaler, DrawsEveryStarFieldFrameAsTheRendererDoes)
{
    // Frame after frame through one scaler, as the star field runs: what one frame drew must be
    // gone when the next is drawn.
    const auto stars = K562_ARTWORK (STARS_frames, "STARS.png");
    for (const auto& place : { placements[0], placements[1] })
    {
        Pair pair (place.window, place.frame);
        const auto area = place.frame.getIntersection ({ place.window.x, place.window.y });
        Artwork::FrameCanvas canvas;
        for (int index = 0; index < stars.numFrames(); ++index)
        {
            ASSERT_TRUE (canvas.show (stars, index));
            pair.show (canvas.getImage(), canvas.getRuns(), index);
            ASSERT_EQ (differingPixels (snapshot (pair.sparseWindow, area), snapshot (pair.directWindow, area)), 0)
                << place.name << ", frame " << index;
        }
    }
}

TEST (SparseFrameScaler, APartRepaintsWithThePixelsOfTheWhole)
{
    // The renderer's own spans start where the clip starts, so a part of a scaled frame
    // repainted alone can come out otherwise than in the whole window; these do not.
    for (const auto& place : placements)
    {
        Pair pair (place.window, place.frame);
        const auto image = edgeFrame (7);
        pair.show (image, runsOf (image), 7);
        const auto whole = snapshot (pair.sparseWindow, { place.window.x, place.window.y });

        // Parts inside, across the edges of and along what shows of the frame.
        const auto f = place.frame.getIntersection (whole.getBounds());
        for (const auto part : { juce::Rectangle<int> (f.getX() + 1, f.getY() + 2, 17, 9),
                                 juce::Rectangle<int> (f.getCentreX(), f.getCentreY(), f.getWidth(), 13),
                                 juce::Rectangle<int> (f.getX() - 3, f.getBottom() - 5, 40, 10),
                                 juce::Rectangle<int> (f.getX() + f.getWidth() / 3, f.getY() - 1, 6, f.getHeight() + 2) })
        {
            const auto area = part.getIntersection (whole.getBounds());
            ASSERT_FALSE (area.isEmpty());
            EXPECT_EQ (differingPixels (snapshot (pair.sparseWindow, area), whole.getClippedImage (area)), 0)
                << place.name << ", part " << area.toString();
        }
    }
}

TEST (SparseFrameScaler, LeavesAScaledOrTransformedWindowToTheRenderer)
{
    for (const auto& place : { placements[0], placements[2] })
    {
        Pair pair (place.window, place.frame);
        const auto image = edgeFrame (11);
        pair.show (image, runsOf (image), 11);
        const auto whole = juce::Rectangle<int> (place.window.x, place.window.y);

        // A window painted at another scale, as a host's display scale paints it.
        EXPECT_EQ (differingPixels (snapshot (pair.sparseWindow, whole, 1.25f), snapshot (pair.directWindow, whole, 1.25f)), 0)
            << place.name;

        // A frame under a transform of its own.
        for (auto* frame : { &pair.sparse, &pair.direct })
            frame->setTransform (juce::AffineTransform::scale (0.8f).translated (3.0f, 2.0f));
        EXPECT_EQ (differingPixels (snapshot (pair.sparseWindow, whole), snapshot (pair.directWindow, whole)), 0)
            << place.name << ", transformed";
    }
}

TEST (SparseFrameScaler, DrawsAFrameIntoAnyPartAtAnyOpacityAsTheRendererDoes)
{
    // One scaler through every case, as a look redraws its frame: a new area or opacity must
    // not reuse the pixels worked out for the last.
    for (const auto& image : { denseFrame(), edgeFrame (13) })
        for (const auto& place : { placements[0], placements[3] })
        {
            Window sparseWindow, directWindow;
            AreaFrame sparse, direct;
            direct.sparse = false;
            for (auto* w : { &sparseWindow, &directWindow })
                w->setSize (place.window.x, place.window.y);
            for (auto* f : { &sparse, &direct })
            {
                f->setBounds (place.frame);
                f->image = image;
            }
            sparseWindow.addAndMakeVisible (sparse);
            directWindow.addAndMakeVisible (direct);

            const auto w = (float) place.frame.getWidth(), h = (float) place.frame.getHeight();
            for (const auto area : { juce::Rectangle<float> (w, h), juce::Rectangle<float> (2.3f, 1.7f, w * 0.6f, h * 0.55f),
                                     juce::Rectangle<float> (-3.5f, 4.25f, w * 1.1f, h * 0.9f) })
                for (const float opacity : { 1.0f, 0.999f, 0.5f, 0.05f, 0.0f })
                {
                    sparse.area = direct.area = area;
                    sparse.opacity = direct.opacity = opacity;
                    const auto whole = juce::Rectangle<int> (place.window.x, place.window.y);
                    EXPECT_EQ (differingPixels (snapshot (sparseWindow, whole), snapshot (directWindow, whole)), 0)
                        << place.name << ", " << image.getWidth() << " x " << image.getHeight() << " frame into "
                        << area.toString() << " at " << opacity;
                }
        }
}
