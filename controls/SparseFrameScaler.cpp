#include "controls/SparseFrameScaler.h"

#include <algorithm>
#include <cstring>

namespace
{
    // Above the lowest quality the renderer samples at pixel centres and averages 2 x 2 pixels.
    constexpr float pixelOffset = 0.5f;
    constexpr int pixelOffsetInt = -128;

    // The renderer's span interpolator for one axis: from one end to the other in equal steps,
    // the remainder spread over them.
    struct Bresenham
    {
        Bresenham (int n1, int n2, int steps) noexcept
            : n (n1 + pixelOffsetInt), numSteps (steps), step ((n2 - n1) / steps), modulo ((n2 - n1) % steps)
        {
            remainder = modulo;
            if (modulo <= 0)
            {
                modulo += numSteps;
                remainder += numSteps;
                --step;
            }
            modulo -= numSteps;
        }

        void next() noexcept
        {
            modulo += remainder;
            n += step;
            if (modulo > 0)
            {
                modulo -= numSteps;
                ++n;
            }
        }

        int n, numSteps, step, modulo, remainder = 0;
    };

    // The same interpolator for a rising span, read at any pixel: after k steps it stands at
    // n1 + floor ((k (n2 - n1) + r - 1) / steps), r being its remainder (1 to steps).
    struct Line
    {
        Line (int n1, int n2, int steps) noexcept
            : start (n1 + pixelOffsetInt), distance ((juce::int64) n2 - n1), numSteps (steps)
        {
            const auto m = distance % numSteps;
            remainder = m <= 0 ? m + numSteps : m;
        }

        bool isRising() const noexcept       { return distance >= 0; }
        int at (int k) const noexcept         { return start + (int) ((k * distance + remainder - 1) / numSteps); }

        // The first pixel standing at `target` or beyond; the span's length when none does.
        int firstReaching (int target) const noexcept
        {
            const auto d = (juce::int64) target - start;
            if (d <= 0)
                return 0;
            if (distance == 0)
                return (int) numSteps;
            const auto needed = d * numSteps - remainder + 1;
            return (int) juce::jmin (numSteps, (needed + distance - 1) / distance);
        }

        int start;
        juce::int64 distance, numSteps, remainder;
    };

    bool isOnlyTranslation (const juce::AffineTransform& t) noexcept
    {
        // The tolerance at which the renderer copies an image rather than resampling it.
        constexpr float tolerance = 0.002f;
        return std::abs (t.mat01) < tolerance && std::abs (t.mat10) < tolerance
            && std::abs (t.mat00 - 1.0f) < tolerance && std::abs (t.mat11 - 1.0f) < tolerance;
    }

    juce::Rectangle<int> visibleArea (const juce::Component& c, const juce::Component& top, juce::Point<int> origin)
    {
        auto visible = c.getLocalBounds() + origin;
        for (auto* p = c.getParentComponent(); p != nullptr; p = p->getParentComponent())
            visible = visible.getIntersection (p->getLocalBounds() + top.getLocalPoint (p, juce::Point<int>()));
        return visible;
    }

    // The pixel the renderer resamples at a source position (in 1/256 pixel), for a frame with
    // alpha and no tiling: the 2 x 2 average inside, two pixels along an edge, the nearest one
    // at a corner.
    juce::PixelARGB sampleAt (const juce::Image::BitmapData& src, int hiResX, int hiResY) noexcept
    {
        const int maxX = src.width - 1, maxY = src.height - 1;
        int loResX = hiResX >> 8, loResY = hiResY >> 8;
        const auto subX = (juce::uint32) (hiResX & 255), subY = (juce::uint32) (hiResY & 255);
        juce::PixelARGB out;

        const auto average = [&out] (const juce::uint32* c, int shift)
        {
            out.setARGB ((juce::uint8) (c[juce::PixelARGB::indexA] >> shift), (juce::uint8) (c[juce::PixelARGB::indexR] >> shift),
                         (juce::uint8) (c[juce::PixelARGB::indexG] >> shift), (juce::uint8) (c[juce::PixelARGB::indexB] >> shift));
        };
        const auto addWeighted = [] (juce::uint32* c, const juce::uint8* p, juce::uint32 weight)
        {
            for (int i = 0; i < 4; ++i)
                c[i] += weight * p[i];
        };

        if (juce::isPositiveAndBelow (loResX, maxX))
        {
            if (juce::isPositiveAndBelow (loResY, maxY))
            {
                const auto* p = src.getPixelPointer (loResX, loResY);
                juce::uint32 c[4] = { 256 * 128, 256 * 128, 256 * 128, 256 * 128 };
                addWeighted (c, p, (256 - subX) * (256 - subY));
                addWeighted (c, p + src.pixelStride, subX * (256 - subY));
                addWeighted (c, p + src.pixelStride + src.lineStride, subX * subY);
                addWeighted (c, p + src.lineStride, (256 - subX) * subY);
                average (c, 16);
                return out;
            }

            // Along the top or bottom edge.
            const auto* p = src.getPixelPointer (loResX, loResY < 0 ? 0 : maxY);
            juce::uint32 c[4] = { 128, 128, 128, 128 };
            addWeighted (c, p, 256 - subX);
            addWeighted (c, p + src.pixelStride, subX);
            average (c, 8);
            return out;
        }

        if (juce::isPositiveAndBelow (loResY, maxY))
        {
            // Along the left or right edge.
            const auto* p = src.getPixelPointer (loResX < 0 ? 0 : maxX, loResY);
            juce::uint32 c[4] = { 128, 128, 128, 128 };
            addWeighted (c, p, 256 - subY);
            addWeighted (c, p + src.lineStride, subY);
            average (c, 8);
            return out;
        }

        loResX = juce::jlimit (0, maxX, loResX);
        loResY = juce::jlimit (0, maxY, loResY);
        out.set (*reinterpret_cast<const juce::PixelARGB*> (src.getPixelPointer (loResX, loResY)));
        return out;
    }
}

//==============================================================================
bool SparseFrameScaler::drawsExactly (juce::Graphics& g, const juce::Component& component)
{
    auto& context = g.getInternalContext();
    if (dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&context) == nullptr
        || context.getPhysicalPixelScaleFactor() != 1.0f)
        return false;

    // Painted through a layer of its own (a transform, an effect, a buffered image or an alpha
    // below 1 on the way up) or without being clipped to its bounds, a component's pixels come
    // from other arithmetic or another clip. The top-level component's own alpha is the window's.
    if (component.isPaintingUnclipped())
        return false;
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (c->isTransformed() || c->getComponentEffect() != nullptr || c->getCachedComponentImage() != nullptr
            || (c->getParentComponent() != nullptr && c->getAlpha() < 1.0f))
            return false;
    return true;
}

void SparseFrameScaler::draw (juce::Graphics& g, const juce::Component& component, const juce::Image& frame,
                              const std::vector<juce::Rectangle<int>>& runs, int frameId)
{
    drawScaled (g, component, frame, component.getLocalBounds().toFloat(), 1.0f, &runs, frameId);
}

void SparseFrameScaler::drawImage (juce::Graphics& g, const juce::Component& component, const juce::Image& frame,
                                   juce::Rectangle<float> area, int frameId, float opacity)
{
    drawScaled (g, component, frame, area, opacity, nullptr, frameId);
}

void SparseFrameScaler::drawScaled (juce::Graphics& g, const juce::Component& component, const juce::Image& frame,
                                    juce::Rectangle<float> area, float opacity, const std::vector<juce::Rectangle<int>>* runs, int frameId)
{
    if (! frame.isValid())
        return;

    // The alpha the renderer takes from its fill colour, black at this opacity.
    const int alpha = juce::Colours::black.withAlpha (opacity).getAlpha();
    const auto placement = juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit);

    if (frame.getFormat() != juce::Image::ARGB || ! drawsExactly (g, component)
        || isOnlyTranslation (placement.getTransformToFit (frame.getBounds().toFloat(), area)))
    {
        juce::Graphics::ScopedSaveState state (g);
        g.setOpacity (opacity);
        g.drawImage (frame, area, placement);
        return;
    }

    if (alpha == 0)
        return;

    const auto* top = component.getTopLevelComponent();
    const auto origin = top->getLocalPoint (&component, juce::Point<int>());
    const Geometry now { frame.getBounds(), component.getLocalBounds() + origin, visibleArea (component, *top, origin), area, alpha };

    if (! prepared || ! (now == geometry))
        prepare (now);

    if (frameId != shownId)
    {
        if (runs == nullptr)
        {
            findRuns (frame);
            runs = &foundRuns;
        }
        render (frame, *runs);
        shownId = frameId;
    }
    g.drawImageAt (scaled, 0, 0);
}

void SparseFrameScaler::findRuns (const juce::Image& frame)
{
    foundRuns.clear();
    const juce::Image::BitmapData pixels (frame, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width;)
        {
            const auto shows = [&] (int px) { return reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (px, y))->getAlpha() != 0; };
            if (! shows (x))
            {
                ++x;
                continue;
            }
            const int start = x;
            while (x < pixels.width && shows (x))
                ++x;
            foundRuns.push_back ({ start, y, x - start, 1 });
        }
}

void SparseFrameScaler::reset()
{
    prepared = false;
    spans.clear();
    scaled = {};
    written.clear();
    shownId = -1;
}

void SparseFrameScaler::prepare (const Geometry& next)
{
    geometry = next;
    prepared = true;
    shownId = -1;
    spans.clear();

    if (scaled.getWidth() != juce::jmax (1, next.bounds.getWidth()) || scaled.getHeight() != juce::jmax (1, next.bounds.getHeight()))
    {
        scaled = juce::Image (juce::Image::ARGB, juce::jmax (1, next.bounds.getWidth()), juce::jmax (1, next.bounds.getHeight()),
                              true, juce::SoftwareImageType());
        written.clear();
    }

    // The transform and clip the renderer has when the component is painted as part of its
    // top-level window: the placement, moved to where the component sits.
    const auto t = juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit)
                       .getTransformToFit (next.frame.toFloat(), next.area)
                       .translated (next.bounds.getPosition());
    if (next.visible.isEmpty() || next.frame.isEmpty() || t.isSingularity())
        return;

    juce::Path outline;
    outline.addRectangle (next.frame);
    juce::EdgeTable clip { juce::RectangleList<int> (next.visible) };
    clip.clipToEdgeTable (juce::EdgeTable (clip.getMaximumBounds(), outline, t));

    // Each span as the renderer's image fill receives it, with the alpha it blends with (the
    // coverage times the fill's alpha, 256 for all of it) and the ends its interpolator steps
    // between.
    struct Recorder
    {
        std::vector<Span>& spans;
        const juce::AffineTransform inverse;
        const int extraAlpha;
        int y = 0;

        void setEdgeTableYPos (int newY) noexcept                     { y = newY; }
        void handleEdgeTablePixel (int x, int alphaLevel) noexcept    { add (x, 1, (juce::uint32) (alphaLevel * extraAlpha) >> 8); }
        void handleEdgeTablePixelFull (int x) noexcept                { add (x, 1, (juce::uint32) extraAlpha); }
        void handleEdgeTableLineFull (int x, int width) noexcept      { handleEdgeTableLine (x, width, 255); }

        void handleEdgeTableLine (int x, int width, int alphaLevel) noexcept
        {
            alphaLevel = (alphaLevel * extraAlpha) >> 8;
            add (x, width, alphaLevel < 0xfe ? (juce::uint32) alphaLevel : 256u);
        }

        void add (int x, int width, juce::uint32 alpha)
        {
            auto sx = (float) x + pixelOffset, sy = (float) y + pixelOffset;
            auto x1 = sx, y1 = sy;
            sx += (float) width;
            inverse.transformPoints (x1, y1, sx, sy);
            spans.push_back ({ x, y, width, alpha, (int) (x1 * 256.0f), (int) (sx * 256.0f), (int) (y1 * 256.0f), (int) (sy * 256.0f) });
        }
    };

    Recorder recorder { spans, t.inverted(), next.alpha + 1 };
    clip.iterate (recorder);
}

void SparseFrameScaler::render (const juce::Image& frame, const std::vector<juce::Rectangle<int>>& runs)
{
    juce::Image::BitmapData out (scaled, juce::Image::BitmapData::readWrite);
    for (const auto offset : written)
        std::memset (out.data + offset, 0, sizeof (juce::PixelARGB));
    written.clear();

    const juce::Image::BitmapData src (frame, juce::Image::BitmapData::readOnly);
    const int maxX = src.width - 1, maxY = src.height - 1;
    indexRuns (runs, src.width, src.height);
    mergedRows = { -1, -1 };

    const auto originX = geometry.bounds.getX(), originY = geometry.bounds.getY();
    const auto put = [&] (const Span& s, int k, int hiResX, int hiResY)
    {
        const auto p = sampleAt (src, hiResX, hiResY);
        if (p.getNativeARGB() == 0)
            return;

        // What the renderer's blend leaves on a transparent pixel; drawn unscaled, this one
        // blends into the window as the scaled draw would have.
        juce::PixelARGB blended (0, 0, 0, 0);
        blended.blend (p, s.alpha);
        const auto x = s.x + k - originX, y = s.y - originY;
        reinterpret_cast<juce::PixelARGB*> (out.getPixelPointer (x, y))->set (blended);
        written.push_back (y * out.lineStride + x * out.pixelStride);
    };

    for (const auto& s : spans)
    {
        const Line line { s.x1, s.x2, s.width };

        // Without a shear or a mirror every pixel of a span reads the same one or two source
        // rows, at columns that grow along it: only the pixels that read a visible column of
        // those rows are worked out.
        if (s.y1 == s.y2 && line.isRising())
        {
            const int hiResY = s.y1 + pixelOffsetInt;

            // A pixel alone (the coverage of the frame's edges) is simply worked out.
            if (s.width == 1)
            {
                put (s, 0, line.at (0), hiResY);
                continue;
            }

            // A row's spans read the same rows.
            const auto rows = std::make_pair (juce::jlimit (0, maxY, hiResY >> 8), juce::jlimit (0, maxY, (hiResY >> 8) + 1));
            if (rows != mergedRows)
                mergeRows (rows.first, rows.second);
            if (merged.empty())
                continue;

            // Past the frame's left and right edges a pixel reads one column, the edge's.
            const int insideStart = line.firstReaching (0), insideEnd = line.firstReaching (maxX * 256);
            for (int k = 0; k < insideStart; ++k)
                put (s, k, line.at (k), hiResY);
            for (int k = juce::jmax (insideStart, insideEnd); k < s.width; ++k)
                put (s, k, line.at (k), hiResY);

            // Inside, a pixel reads its column and the next.
            for (const auto& c : merged)
            {
                const int from = juce::jmax (insideStart, line.firstReaching ((c.getStart() - 1) * 256));
                const int to = juce::jmin (insideEnd, line.firstReaching (c.getEnd() * 256));
                for (int k = from; k < to; ++k)
                    put (s, k, line.at (k), hiResY);
            }
            continue;
        }

        Bresenham bx (s.x1, s.x2, s.width), by (s.y1, s.y2, s.width);
        for (int k = 0; k < s.width; ++k, bx.next(), by.next())
            put (s, k, bx.n, by.n);
    }
}

void SparseFrameScaler::indexRuns (const std::vector<juce::Rectangle<int>>& runs, int width, int height)
{
    // The visible columns of each source row, in order.
    rowFirst.assign ((size_t) height + 1, 0);
    for (const auto& run : runs)
        if (juce::isPositiveAndBelow (run.getY(), height))
            ++rowFirst[(size_t) run.getY() + 1];
    for (size_t y = 0; y < (size_t) height; ++y)
        rowFirst[y + 1] += rowFirst[y];

    columns.resize ((size_t) rowFirst.back());
    auto next = rowFirst;
    for (const auto& run : runs)
        if (juce::isPositiveAndBelow (run.getY(), height))
            columns[(size_t) next[(size_t) run.getY()]++] = juce::Range<int> (run.getX(), run.getRight()).getIntersectionWith ({ 0, width });

    for (size_t y = 0; y < (size_t) height; ++y)
        std::sort (columns.begin() + rowFirst[y], columns.begin() + rowFirst[y + 1],
                   [] (auto a, auto b) { return a.getStart() < b.getStart(); });
}

void SparseFrameScaler::mergeRows (int a, int b)
{
    // The columns visible in either row, touching ones joined.
    mergedRows = { a, b };
    merged.clear();
    auto i = columns.begin() + rowFirst[(size_t) a], iEnd = columns.begin() + rowFirst[(size_t) a + 1];
    auto j = columns.begin() + rowFirst[(size_t) b], jEnd = columns.begin() + rowFirst[(size_t) b + 1];
    if (a == b)
        j = jEnd;

    while (i != iEnd || j != jEnd)
    {
        const auto c = (j == jEnd || (i != iEnd && i->getStart() <= j->getStart())) ? *i++ : *j++;
        if (c.isEmpty())
            continue;
        if (! merged.empty() && c.getStart() <= merged.back().getEnd())
            merged.back() = merged.back().getUnionWith (c);
        else
            merged.push_back (c);
    }
}
