#pragma once

#include <atomic>
#include <juce_dsp/juce_dsp.h>
#include "dsp/MSmoother.h"
#include "dsp/stk/DelayL.h"
#include "dsp/stk/Effect.h"
#include "dsp/stk/Noise.h"
#include "dsp/stk/OnePole.h"
#include "dsp/stk/SineWave.h"

namespace stk
{

/** Stereo figure-of-eight plate reverberator: per side a pre-delay, a band-limiting input filter
    pair and four diffusing all-passes, then two cross-coupled tank halves with modulated
    all-passes, damping and decay, read out through seven signed taps per side. Lengths and taps
    are given at 29761 Hz and scaled by the rate and the plate size. Most nodes round to single
    precision; those roundings are part of the sound. */
class Lexicon : public Effect
{
public:
    /** Line lengths in samples at the reference rate. */
    static constexpr double referenceRate = 29761.0;
    static constexpr double inputLengths[4] { 142.0, 107.0, 379.0, 277.0 };
    static constexpr double apL1Length = 672.0, delayL1Length = 4453.0, apL2Length = 1800.0, delayL2Length = 3720.0;
    static constexpr double apR1Length = 908.0, delayR1Length = 4217.0, apR2Length = 2656.0, delayR2Length = 3163.0;

    explicit Lexicon (DSPHost* hostToUse);
    ~Lexicon() override;

    /** Sizes and prepares the lines and smoothers for the spec; from then on every line glides. Allocates. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Retargets every line, tap scale, modulator and filter pole for the rate and the current size.
        Writes only targets, rates and poles, so it may run while the audio thread ticks. */
    void updateLengths (double newRate);

    /** Both pre-delay lines glide to host rate * seconds samples (kept within the lines). */
    void setPreDelay (float seconds);

    /** dampingHz and both damping poles for the prepared rate. */
    void setDamping (double hz);

    /** One stereo frame; returns the left output, lastFrame holds (left, right). */
    double tick (double left, double right) noexcept;

    double lastOut (unsigned channel) const noexcept    { return lastFrame[channel < 2 ? channel : 1]; }

    /** The reverb keeps its tail across clear(): owners cut it through the decay. */
    void clear() override {}

    /** Silences everything that carries audio (lines, filters, noise follower) and restarts the
        decay and corner smoothers from 0, as after construction; used to recover from a fault. */
    void clearState() noexcept;

    void sampleRateChanged (double newRate, double oldRate) override;

    // Plain settings written by the owner (a reverb section); read per sample by tick().
    double size = 1.0;
    // Written by the parameter thread, read per sample: relaxed atomics.
    std::atomic<double> decay { (double) 0.8f };
    std::atomic<double> decayDiffusion1 { (double) 0.7f };
    std::atomic<double> decayDiffusion2 { 0.5 };
    double inputDiffusion[8] { 0.75, 0.75, 0.625, 0.625, 0.75, 0.75, 0.625, 0.625 };
    std::atomic<double> highPassHz { 100.0 };
    std::atomic<double> lowPassHz { 11000.0 };
    std::atomic<double> dampingHz { 12000.0 };
    /** The damping pole both sides use; set from any thread, taken up by the next tick. */
    double getDampingPole() const noexcept      { return dampingPole.load (std::memory_order_relaxed); }
    double noiseGain = 1.0;

    double getScale() const noexcept            { return scale; }
    double getExcursion() const noexcept        { return excursion; }
    double getRate() const noexcept             { return rate; }
    double getPreDelaySeconds() const noexcept  { return preDelaySeconds; }
    double getModulatorBase (int index) const noexcept { return base[juce::jlimit (0, 3, index)]; }

    /** Maximum delay of the sixteen diffuser and tank lines at a rate: 44100 samples, or more where
        the longest line of the largest plate plus its margin would not fit. */
    static unsigned long tankLineMaximum (double rate) noexcept;

    // The lines, open to the owner for inspection (lengths, glides).
    DelayL preDelayL, preDelayR;
    DelayL inputL[4], inputR[4];
    DelayL apL1, delayL1, apL2, delayL2;
    DelayL apR1, delayR1, apR2, delayR2;

    SineWave lfo[4];   // modulators of apL1, apR1, apL2, apR2
    OnePoleLP bandLowPassL, bandLowPassR;
    OnePoleHP highPassL, highPassR;
    OnePoleLP dampL, dampR;
    Noise noise;
    OnePoleLP noiseFollower;
    MSmoother decaySmoother, highPassSmoother, lowPassSmoother;

private:
    inline double stepDecay() noexcept;
    inline void stepCorners() noexcept;
    void invalidatePoleCaches() noexcept;

    double rate = 44100.0;
    double scale = 44100.0 / referenceRate;
    double excursion = 8.0 * 44100.0 / referenceRate;
    std::atomic<double> preDelaySeconds { 0.0 };
    std::atomic<double> dampingPole { 0.0 };
    double base[4] {};

    // The input poles only change while their corner smoother moves: while it sits on its target
    // every step returns that target, so the poles are kept instead of recomputed (bit-identical).
    double highPassPoleHz = 0.0, lowPassPoleHz = 0.0, highPassPoleRate = 0.0, lowPassPoleRate = 0.0;
    std::atomic<bool> highPassPolesValid { false }, lowPassPolesValid { false };

    // The fourteen output tap positions depend on the scale only: kept until the scale changes.
    unsigned long taps[14] {};
    double tapScale = 0.0;
    bool tapsValid = false;
};

} // namespace stk
