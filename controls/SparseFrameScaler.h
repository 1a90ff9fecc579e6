#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <utility>
#include <vector>

/** Draws a mostly transparent frame stretched over a component, pixel for pixel as
    `g.drawImage (frame, bounds, stretchToFit)` draws it into a picture of the whole window, while
    working out only the pixels that the frame's visible runs reach: the renderer resamples every
    pixel of the area, and for the star field nearly all of them come out transparent.

    The arithmetic is the software renderer's own: its edge table gives the spans and their
    coverage, its span interpolator the source position of each pixel, its 2 x 2 average (at the
    default, medium, quality) the colour. The spans are those of the whole component placed where
    it sits in its top-level window, so any part of it repaints with the same pixels as the whole
    window does. The result is held in an image of the component's size and drawn unscaled, which
    blends each pixel exactly as the scaled draw would have.

    Only where the renderer draws with whole-pixel offsets, no scale or transform and no layer
    of its own: elsewhere (a host scaling the editor, say) the frame is drawn by the renderer.
    Message thread only. */
class SparseFrameScaler
{
public:
    // Whether drawing into g for this component is the case worked out here.
    static bool drawsExactly (juce::Graphics& g, const juce::Component& component);

    // Draws the frame over the component's bounds. `runs` hold every pixel of the frame that is
    // not transparent; `frameId` names its content, so that a repaint of the same frame reuses
    // the pixels worked out for it.
    void draw (juce::Graphics& g, const juce::Component& component, const juce::Image& frame,
               const std::vector<juce::Rectangle<int>>& runs, int frameId);

    // As `g.setOpacity (opacity); g.drawImage (frame, area, stretchToFit)` with g at full
    // opacity: the frame's runs are found when `frameId` changes, and the scaled pixels kept for
    // as long as it, the area, the opacity and the component's place stay the same.
    void drawImage (juce::Graphics& g, const juce::Component& component, const juce::Image& frame,
                    juce::Rectangle<float> area, int frameId, float opacity = 1.0f);

    // The frame as drawn over the component, transparent where nothing is: for tests.
    const juce::Image& getImage() const noexcept   { return scaled; }
    void reset();

private:
    struct Span
    {
        int x, y, width;
        juce::uint32 alpha;          // the coverage the renderer blends with, 256 for all of it
        int x1, x2, y1, y2;          // the interpolator's ends, in 1/256 of a source pixel
    };

    struct Geometry
    {
        juce::Rectangle<int> frame, bounds, visible;   // bounds and visible: in top-level coordinates
        juce::Rectangle<float> area;                   // where the frame goes, in the component
        int alpha;                                     // the fill's alpha, 1 to 255
        bool operator== (const Geometry& o) const noexcept
        {
            return frame == o.frame && bounds == o.bounds && visible == o.visible && area == o.area && alpha == o.alpha;
        }
    };

    void drawScaled (juce::Graphics&, const juce::Component&, const juce::Image& frame, juce::Rectangle<float> area,
                     float opacity, const std::vector<juce::Rectangle<int>>* runs, int frameId);
    void findRuns (const juce::Image& frame);
    void prepare (const Geometry&);
    void render (const juce::Image& frame, const std::vector<juce::Rectangle<int>>& runs);
    void indexRuns (const std::vector<juce::Rectangle<int>>& runs, int width, int height);
    void mergeRows (int a, int b);

    Geometry geometry;
    bool prepared = false;
    std::vector<Span> spans;
    juce::Image scaled;
    std::vector<int> written;           // the pixels of `scaled` that are not transparent
    std::vector<juce::Rectangle<int>> foundRuns;
    std::vector<juce::Range<int>> columns;   // the frame's visible columns, row after row
    std::vector<int> rowFirst;               // where each row's are in `columns`
    std::vector<juce::Range<int>> merged;    // those of the one or two rows a span reads
    std::pair<int, int> mergedRows { -1, -1 };
    int shownId = -1;
};
