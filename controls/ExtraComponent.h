#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include "controls/ArtworkStore.h"
#include "controls/SparseFrameScaler.h"

/** A film-strip picture: one frame of a ring strip chosen by a value getter (0 shows the top
    frame, 1 the bottom one), or the star field, which runs through its frames by itself. */
class ExtraComponent : public juce::Component,
                       public juce::MultiTimer
{
public:
    using ValueGetter = std::function<float()>;

    enum Kind
    {
        redRing = 0,
        whiteRing = 1,
        turquoiseRing = 2,
        starField = 3
    };

    static constexpr int frameTimer = 0;
    static constexpr int frameIntervalMs = 30;
    static constexpr float starFieldStep = 0.005f;

    /** The getter is not read by the star field; a kind without a strip draws nothing. */
    ExtraComponent (int kind, ValueGetter value);

    int getKind() const noexcept                    { return kind; }
    int getNumFrames() const noexcept               { return (int) frameCount; }
    float getPosition() const noexcept              { return position; }
    // A frame of the strip through the shared artwork store; invalid outside the strip.
    juce::Image getFrame (int index) const;

    /** The frame the position selects, rounded half away from zero; -1 when out of range. */
    int getFrameIndex() const noexcept;

    void paint (juce::Graphics&) override;
    void timerCallback (int timerId) override;

private:
    ValueGetter getter;
    Artwork::Source strip;
    float frameCount = 151.0f;
    juce::Image shownFrame;   // a ring's frame last drawn, held until another is
    int shownIndex = -1;
    Artwork::FrameCanvas stars;   // the star field's frame
    SparseFrameScaler scaledStars;  // and that frame as drawn
    float position = 0.0f;
    int kind;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExtraComponent)
};
