#pragma once

#include <atomic>

#include <cstddef>
#include <cstdint>
#include <juce_dsp/juce_dsp.h>
#include "dsp/MSmoother.h"
#include "dsp/stk/DelayL.h"
#include "dsp/stk/DSPHost.h"
#include "dsp/stk/Noise.h"
#include "dsp/stk/OnePole.h"
#include "dsp/stk/SineWave.h"

namespace stk
{

/** One bucket-brigade delay chip with its circuit, one channel, one sample at a time: a compander
    around the line, anti-alias and reconstruction filters chosen by the chip type, hiss riding on
    the signal, a soft clipper blended in by the texture, an LFO on the delay time, a 2 Hz glide of
    the delay time that bends the pitch, feedback (optionally through a second line for ping-pong)
    and a 50 Hz high-pass. The single-precision steps are part of the sound. */
class BBDelay
{
public:
    /** Direct-form I filter of a fixed order with exactly the arithmetic of stk::Iir (gain 1),
        kept in plain arrays so the per-sample loops are unrolled and never touch a vector. The
        sample type is double, or a lane type that runs several such filters side by side. */
    template <size_t Order, typename Sample = double>
    struct FixedIir
    {
        static constexpr size_t order = Order;

        /** Copies Order + 1 coefficients each; a[0] != 1 normalises b and a[1..] as stk::Iir does. */
        void setCoefficients (const double* bCoefficients, const double* aCoefficients) noexcept
        {
            for (size_t i = 0; i <= Order; ++i)
            {
                b[i] = bCoefficients[i];
                a[i] = aCoefficients[i];
            }

            if (a[0] != 1.0)
            {
                for (size_t i = 0; i <= Order; ++i)
                    b[i] /= a[0];

                for (size_t i = 1; i <= Order; ++i)
                    a[i] /= a[0];
            }
        }

        void clear() noexcept
        {
            for (size_t i = 0; i <= Order; ++i)
                in[i] = out[i] = Sample (0.0);
        }

        inline Sample tick (Sample x) noexcept
        {
            Sample y = Sample (0.0);
            in[0] = x;

            for (size_t i = Order; i > 0; --i)
            {
                y += b[i] * in[i];
                in[i] = in[i - 1];
            }

            y += b[0] * in[0];

            for (size_t i = Order; i > 0; --i)
            {
                out[i] = out[i - 1];
                y -= a[i] * out[i];
            }

            out[0] = y;
            return y;
        }

        Sample lastOut() const noexcept { return out[0]; }

        Sample b[Order + 1] {}, a[Order + 1] {};
        Sample in[Order + 1] {}, out[Order + 1] {};
    };

    /** The hiss filter: a one-channel topology-preserving state-variable low-pass with exactly the
        arithmetic of juce::dsp::StateVariableTPTFilter (the same coefficient design and the same
        per-sample steps in the same order), over a sample type as FixedIir, so it runs inline in
        the chip's loop and side by side in lanes. */
    template <typename Sample = double>
    struct HissFilter
    {
        /** Coefficients as the JUCE filter's design computes them for a cutoff, resonance and rate. */
        void setup (double cutoffHz, double resonance, double rate) noexcept
        {
            const double gain = std::tan (juce::MathConstants<double>::pi * cutoffHz / rate);
            const double damping = 1.0 / resonance;
            g = gain;
            R2 = damping;
            h = 1.0 / (1.0 + damping * gain + gain * gain);
        }

        void reset() noexcept           { s1 = s2 = Sample (0.0); }

        inline Sample processSample (Sample x) noexcept
        {
            const Sample yHP = h * (x - s1 * (g + R2) - s2);
            const Sample yBP = yHP * g + s1;
            s1 = yHP * g + yBP;
            const Sample yLP = yBP * g + s2;
            s2 = yBP * g + yLP;
            return yLP;
        }

        Sample g {}, h {}, R2 {};
        Sample s1 {}, s2 {};
    };

    /** Chip types: 0 "Vint.", any other value "Mod.". */
    enum Type { vintage = 0, modern = 1 };

    static constexpr float minDelaySeconds = 0.001f;
    static constexpr float maxDelaySeconds = 18.0f;

    /** Bound of the feedback that re-enters the compander: far above any normal level, it keeps
        the "Vint." loop (whose gain can exceed 1 at high regen and low texture) from running away. */
    static constexpr double feedbackLimit = 16.0;

    explicit BBDelay (DSPHost* hostToUse);
    virtual ~BBDelay();

    /** Rate, line sizes, LFO rate, poles, hiss filter and smoother speeds; texture, regen and delay
        time jump to their targets, the gate to 1. Lines, filters and envelopes keep their contents. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Loads the coefficient sets of the current type into the three chip filters and clears them. */
    void updateFilters() noexcept;

    /** Target delay in seconds. The first call after construction also starts the delay glide
        there, so the chip does not dive from its 18 s maximum to the first time it is given. */
    void setDelayTime (double seconds) noexcept;
    void setMix (double m) noexcept                         { mix = m; }
    /** Stores v * 0.25. */
    void setRegen (double v) noexcept                       { regen = v * 0.25; }
    void setTexture (float v) noexcept                      { texture = (double) v; }
    void setModRate (float hz) noexcept;
    void setModDepth (float v) noexcept                     { modDepth = (double) std::min (v, 1.0f); }
    void setNoiseOn (bool on) noexcept                      { noiseOn.store (on ? 1.0 : 0.0, std::memory_order_relaxed); }
    void setNoiseLevel (float dB) noexcept;
    void setFeedbackThroughSecondLine (bool on) noexcept    { feedbackThroughSecondLine = on; }
    void setGate (float g) noexcept                         { gate = g; }

    /** Texture, regen and gate to 0: the tail plays out once without feedback, clipping or hiss. */
    void mute() noexcept;

    /** Clears the audio state (lines, filters, envelopes, hiss filter, working values) so that a
        chip whose state turned non-finite starts again from silence. Settings are kept. */
    void reset() noexcept;

    /** One sample in, one sample out. */
    double tick (double x) noexcept;

    /** tick over a block, in place. */
    void process (double* samples, int numSamples) noexcept;

    /** Two chips over a block each, in place, with exactly the result of left.process on the left
        block followed by right.process on the right one (random values included: the left chip
        takes the first numSamples of the shared sequence, the right chip the next). Where SSE2 is
        available the two run side by side, one per lane; the chips must be two different ones. */
    static void processPair (BBDelay& left, BBDelay& right, double* leftSamples, double* rightSamples, int numSamples) noexcept;

    /** Chip type; whoever changes it calls updateFilters afterwards. */
    int type = vintage;

    // Read-outs of the settings and of the delay path.
    double getDelayTime() const noexcept                { return delayTime; }
    double getMix() const noexcept                      { return mix; }
    double getRegen() const noexcept                    { return regen; }
    double getTexture() const noexcept                  { return texture; }
    double getModDepth() const noexcept                 { return modDepth; }
    double getModRate() const noexcept                  { return modRateHz; }
    double getNoiseOn() const noexcept                  { return noiseOn.load (std::memory_order_relaxed); }
    float getNoiseLevel() const noexcept                { return noiseDb.load (std::memory_order_relaxed); }
    bool isFeedbackThroughSecondLine() const noexcept   { return feedbackThroughSecondLine; }
    float getGate() const noexcept                      { return gate; }
    double getSampleRate() const noexcept               { return sampleRate; }
    double getMaxDelaySamples() const noexcept          { return maxDelaySamples; }
    /** The smoothed delay time clamped to [0.001, 18] s, as of the last tick. */
    double getDelayClamped() const noexcept             { return delayClamped; }
    /** The 2 Hz low-passed delay time in seconds, as of the last tick. */
    double getLowPassedDelay() const noexcept           { return delayLowPass.state; }
    /** The modulated delay of the line in samples, as of the last tick. */
    double getLineDelay() const noexcept                { return line.getDelay(); }
    double getSmoothedRegen() const noexcept            { return regenSmoother.getCurrentValue(); }
    double getSmoothedTexture() const noexcept          { return textureSmoother.getCurrentValue(); }
    double getSmoothedGate() const noexcept             { return gateSmoother.getCurrentValue(); }
    double getSmoothedDepth() const noexcept            { return depthSmoother.getCurrentValue(); }
    double getSmoothedDelayTime() const noexcept        { return delayTimeSmoother.getCurrentValue(); }
    double getLfoRate() const noexcept                  { return lfo.getRate(); }
    double getLastRandom() const noexcept               { return noise.lastOut(); }
    unsigned long getLineLength() const noexcept        { return line.getBufferLength(); }

    const FixedIir<7>& getInputFilter() const noexcept      { return inputFilter; }
    const FixedIir<5>& getOutputFilter1() const noexcept    { return outputFilter1; }
    const FixedIir<2>& getOutputFilter2() const noexcept    { return outputFilter2; }
    const FixedIir<1>& getCompressorEnvelope() const noexcept { return compressorEnvelope; }
    const FixedIir<1>& getExpanderEnvelope() const noexcept   { return expanderEnvelope; }
    const HissFilter<>& getHissFilter() const noexcept        { return noiseFilter; }

    /** The process-wide clip constants a and b; false until the first chip fixed them. */
    static bool getClipConstants (float& a, float& b) noexcept;

private:
    /** The model over a block for width chips at once (a lane type of dsp/stk/Lanes.h): each lane
        computes exactly what the one-lane type computes for its chip, with the chip's state held in
        locals for the block and written back at its end. The chips' settings are read once per block. */
    template <typename Lanes>
    static void processLanes (BBDelay* const* chips, double* const* samples, int numSamples) noexcept;

    /** The first chip of the process to get here fixes the constants from its gate value g;
        every chip takes the fixed ones. Lock-free and allocation-free: called from the tick. */
    void fixClipConstants (float g) noexcept;
    void adoptFixedClipConstants() noexcept;
    void adoptClipConstants (uint64_t packed) noexcept;

    DSPHost* host;

    double sampleRate = 44100.0;
    // Settings written by the parameter thread and read per sample: relaxed atomics.
    std::atomic<double> delayTime { 0.0 };
    double mix = 0.5;
    std::atomic<double> regen { 0.2 };
    double maxDelaySamples;

    DelayL line;
    DelayL feedbackLine;
    double delayClamped = (double) maxDelaySeconds;

    FixedIir<7> inputFilter;
    FixedIir<5> outputFilter1;
    FixedIir<2> outputFilter2;
    FixedIir<1> compressorEnvelope, expanderEnvelope;

    Noise noise;
    SineWave lfo;
    double modRateHz = 1.0;
    std::atomic<double> modDepth { 0.0 };
    std::atomic<double> texture { 1.0 };
    OnePoleHP dcBlock;
    OnePoleLP delayLowPass;
    std::atomic<double> noiseOn { 0.0 };
    std::atomic<float> noiseDb { 0.0f };
    std::atomic<float> noiseGain { 1.0f };       // powf (10, noiseDb / 20), recomputed only when the level changes
    std::atomic<bool> feedbackThroughSecondLine { false };
    double prevOut = -101.0;
    std::atomic<float> gate { 1.0f };
    bool delayTimeStarted = false;

    HissFilter<> noiseFilter;
    MSmoother depthSmoother, textureSmoother, regenSmoother, delayTimeSmoother, gateSmoother;

    double scaledIn = 0.0, compressed = 1.0, filteredIn = 0.0, expanded = 0.0, feedback = 0.0;

    // Local copies of the process-wide clip constants, with the clipper's two outer values.
    bool clipReady = false;
    float clipA = 0.0f, clipB = 0.0f, clipHigh = 0.0f, clipLow = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BBDelay)
};

} // namespace stk
