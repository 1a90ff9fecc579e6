#pragma once

#include <juce_graphics/juce_graphics.h>
#include <cstdint>
#include <functional>

// Drawing helpers shared by the artwork generator's painters. Everything here is deterministic:
// text comes only from the embedded typeface, noise only from the seeded engine below.
namespace artkit
{
    //==============================================================================
    namespace colours
    {
        inline const juce::Colour panel       { 0xff15171a };
        inline const juce::Colour plate       { 0xff23262b };
        inline const juce::Colour plateDark   { 0xff1b1d21 };
        inline const juce::Colour well        { 0xff101113 };
        inline const juce::Colour caption     { 0xffd2d5da };
        inline const juce::Colour dimCaption  { 0xff80858d };
        inline const juce::Colour softCaption { 0xffa4a9b1 };
        inline const juce::Colour metalLight  { 0xff6b7079 };
        inline const juce::Colour metalDark   { 0xff2a2d32 };
        inline const juce::Colour unlit       { 0xff3a3e45 };

        inline const juce::Colour green       { 0xff46e08c };
        inline const juce::Colour blue        { 0xff3ea6ff };
        inline const juce::Colour white       { 0xffeef0f2 };
        inline const juce::Colour red         { 0xffff4343 };
        inline const juce::Colour turquoise   { 0xff2fe3d2 };
        inline const juce::Colour orange      { 0xffffa024 };
        inline const juce::Colour yellow      { 0xffffd84a };
    }

    //==============================================================================
    // A small xorshift engine with a fixed seed per image; values are derived from its raw bits,
    // so every platform and library version draws the same noise.
    class Noise
    {
    public:
        explicit Noise (const char* seedText);
        std::uint32_t next() noexcept;
        float unit() noexcept;                       // 0 <= x < 1
        float range (float lo, float hi) noexcept { return lo + (hi - lo) * unit(); }

    private:
        std::uint64_t state;
    };

    //==============================================================================
    void setTypeface (juce::Typeface::Ptr face);
    juce::Font font (float height);

    void text (juce::Graphics& g, const juce::String& s, juce::Rectangle<float> area, float height,
               juce::Colour colour, juce::Justification just = juce::Justification::centred, float kerning = 0.06f);

    // A strip of `frames` frames stacked top to bottom; paint gets the frame's bounds and index.
    juce::Image makeStrip (int width, int height, int frames,
                           const std::function<void (juce::Graphics&, juce::Rectangle<float>, int)>& paint);

    inline float proportion (int frame, int frames) { return frames > 1 ? (float) frame / (float) (frames - 1) : 0.0f; }

    // Rotary angle (radians, clockwise from straight up) of a value 0..1 over -135..+135 degrees.
    inline float sweepAngle (float value) { return juce::degreesToRadians (-135.0f + 270.0f * value); }
    juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle);

    //==============================================================================
    void glow (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, float strength);
    void grain (juce::Graphics& g, juce::Rectangle<int> area, Noise& noise, float amount);

    struct KnobStyle
    {
        juce::Colour accent = colours::white;
        bool valueArc = true;
        bool ticks = true;
        float capShade = 1.0f;
        // Pointer angle for a value 0..1; the default sweeps -135..+135 degrees.
        std::function<float (float)> angleOf = sweepAngle;
    };
    void knob (juce::Graphics& g, juce::Point<float> centre, float radius, float value, const KnobStyle& style);

    // A round hardware push button with a lamp ring, lit or not, with a symbol drawn on its cap.
    void roundButton (juce::Graphics& g, juce::Rectangle<float> area, bool lit, juce::Colour accent,
                      const std::function<void (juce::Graphics&, juce::Rectangle<float>, juce::Colour)>& symbol);

    // A flat rounded key for the top row and the small selectors: text or symbol, lit or not.
    void key (juce::Graphics& g, juce::Rectangle<float> area, bool lit, juce::Colour accent,
              const std::function<void (juce::Graphics&, juce::Rectangle<float>, juce::Colour)>& symbol);
    void keyText (juce::Graphics& g, juce::Rectangle<float> area, bool lit, juce::Colour accent,
                  const juce::String& label, float textScale = 0.42f);

    void ring (juce::Graphics& g, juce::Point<float> centre, float radius, float thickness, float value,
               juce::Colour accent, int segments);

    void screwHead (juce::Graphics& g, juce::Point<float> centre, float radius, float angle);

    // Symbols
    void powerSymbol (juce::Graphics& g, juce::Point<float> c, float r, juce::Colour colour, float thickness);
    void phaseSymbol (juce::Graphics& g, juce::Point<float> c, float r, juce::Colour colour, float thickness);
    void noteSymbol (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool dotted, bool triplet);
}
