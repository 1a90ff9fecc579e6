/*
 * Runs a companded, modulated delay one sample at a time. tick scales the input, divides it and
 * the feedback by an envelope, filters the result, blends in clipping and hiss, then sends it
 * through the line, the output filters, the expander and the high-pass. The members feedback,
 * compressed and prevOut carry results from one tick into the next, so the order of the steps
 * matters. Setters mostly store targets that tick glides to. The host must already hold its new
 * rate when prepare runs, and the clip constants are shared across the process.
 */
#include "dsp/stk/BBDelay.h"

#include <algorithm>
#include <cmath>
#include <atomic>
#include <mutex>
#include "dsp/stk/Random15.h"

namespace stk
{

namespace
{
    // Coefficient sets of the chip filters (b, a; lowest index first). Fixed numbers: the corner
    // frequencies scale with the sample rate.
    constexpr double vintInputB[8] { 2.808162654240159e-05, 0.0032426018495955006, 0.012293584052552252, 0.01781338547909389,
                                     0.011916614276706006, 0.0035167456678036435, 0.0003410959923962533, 6.65645917792087e-06 };
    constexpr double vintInputA[8] { 1.0, 0.2700248547651125, -2.3521012158481653, -0.4762425278249445,
                                     1.8582518032024018, 0.3078982162978644, -0.4814563958537805, -0.07721597509005941 };
    constexpr double vintOut1B[6] { 0.0005151601331843709, 0.030418215224448347, 0.06752981661722374,
                                    0.04770540623300939, 0.01033396947561468, 1.106873510238544e-05 };
    constexpr double vintOut1A[6] { 1.0, -0.6330030906668338, -1.1645664309142019,
                                    0.7652950860778727, 0.3377612775125676, -0.14897208486870764 };
    constexpr double vintOut2B[3] { 0.014402961508220614, 0.1237417037352146, 0.013226140504812323 };
    constexpr double vintOut2A[3] { 1.0, -1.756724927511374, 0.9080592120760752 };

    constexpr double modInputB[8] { 0.00011524637375259772, 0.0008067245944403112, 0.0024201739579439163, 0.0040336232632398605,
                                    0.0040336232632398605, 0.0024201739579439163, 0.0008067245944403112, 0.00011524637375259772 };
    constexpr double modInputA[8] { 1.0, -4.065402507781982, 7.482081890106201, -7.956027030944824,
                                    5.237901210784912, -2.1237502098083496, 0.4891895055770874, -0.04924096167087555 };
    constexpr double modOut1B[6] { 0.010611912235617638, 0.05305955931544304, 0.10611911863088608,
                                   0.10611911863088608, 0.05305955931544304, 0.010611912235617638 };
    constexpr double modOut1A[6] { 1.0, -1.6448489427566528, 1.5866152048110962,
                                   -0.8048818707466125, 0.22994911670684814, -0.02725226804614067 };
    constexpr double modOut2B[3] { 0.22019469738006592, 0.44038939476013184, 0.22019469738006592 };
    constexpr double modOut2A[3] { 1.0, -0.307566374540329, 0.18834516406059265 };

    constexpr double inputScale = 0.30000001192092896;      // single-precision 0.3
    constexpr double modulationScale = 0.699999988079071;   // single-precision 0.7
    constexpr double twoPi = 6.283185307179586476925286766559;

    // The clipper's constants are fixed once per process by the first chip that reaches them.
    std::once_flag clipOnce;
    // Lets getClipConstants, which does not pass through call_once, see whether the two shared
    // floats may be read.
    std::atomic<bool> clipFixed { false };
    float sharedClipA = 0.0f, sharedClipB = 0.0f;

    // Pole of a one-pole low-pass: 50 Hz at 44100 gives about 0.9929, 2 Hz about 0.9997. A lower
    // corner moves the pole closer to 1 and slows the response.
    double onePolePole (double cornerHz, double rate) noexcept
    {
        return std::exp (-twoPi * cornerHz / rate);
    }
}

// hostToUse must not be null, since the body reads its rate. Until prepare runs, line lengths and
// envelopes use the default sampleRate of 44100, while the LFO and the one-pole filters use the
// host's rate.
BBDelay::BBDelay (DSPHost* hostToUse)
    : host (hostToUse),
      maxDelaySamples (std::floor ((double) maxDelaySeconds * 44100.0)),
      line (hostToUse, 10000.0, (unsigned long) std::floor ((double) maxDelaySeconds * 44100.0) + 1),
      feedbackLine (hostToUse, 10000.0, (unsigned long) std::floor ((double) maxDelaySeconds * 44100.0) + 1),
      noise (hostToUse),
      lfo (hostToUse),
      dcBlock (hostToUse),
      delayLowPass (hostToUse)
{
    // Setup.
    scaledIn = filteredIn = expanded = feedback = 0.0;
    compressed = 1.0;
    texture = 1.0;
    modDepth = 0.0;
    modRateHz = 1.0;
    lfo.reset();
    lfo.setRate (2048.0 * 1.0 / host->getSampleRate());
    mix = 0.5;
    regen = 0.2;
    // 18 s at 44100 gives 793800 samples; the lines get one more as their maximum, so the longest
    // delay stays inside them.
    maxDelaySamples = std::floor ((double) maxDelaySeconds * sampleRate);

    for (auto* l : { &line, &feedbackLine })
    {
        l->clear();
        l->setMaximumDelay ((unsigned long) std::floor (maxDelaySamples + 1.0));
        l->setDelay (maxDelaySamples);
    }

    updateFilters();

    // Envelope followers: one-pole low-passes fixed at the construction rate.
    const double t = (double) static_cast<float> (1.0 / sampleRate);
    // At 44100 g is about 0.00276. With a[1] = g - 1 the filter computes g * x + (1 - g) * y,
    // which has unity gain for a steady level.
    const double g = t / (t + 0.0082);
    const double envB[2] { g, 0.0 };
    const double envA[2] { 1.0, g - 1.0 };

    for (auto* env : { &compressorEnvelope, &expanderEnvelope })
    {
        env->clear();
        env->setCoefficients (envB, envA);
    }

    delayTime = maxDelaySamples;
    dcBlock.state = 0.0f;
    dcBlock.pole = static_cast<float> (onePolePole (50.0, host->getSampleRate()));
    delayLowPass.state = 0.0;
    delayLowPass.pole = onePolePole (2.0, host->getSampleRate());

    // Until the first prepare the hiss filter keeps its defaults, but it must have its state.
    noiseFilter.prepare ({ sampleRate, 512, 1 });
}

BBDelay::~BBDelay() = default;

void BBDelay::prepare (const juce::dsp::ProcessSpec& spec)
{
    // An unusable rate keeps the previous one, so the sizes below stay valid.
    if (spec.sampleRate > 0.0 && std::isfinite (spec.sampleRate))
        sampleRate = spec.sampleRate;

    maxDelaySamples = std::floor ((double) maxDelaySeconds * sampleRate);

    // Growing a line can allocate, so prepare does not belong in the audio callback. A lower rate
    // leaves the buffers at their larger size.
    for (auto* l : { &line, &feedbackLine })
        l->setMaximumDelay ((unsigned long) std::floor (maxDelaySamples + 1.0));

    // This rate comes from the host, not from spec. If the host is updated after prepare, the LFO
    // and both poles stay tuned to the old rate.
    const double hostRate = host->getSampleRate();
    lfo.setRate (modRateHz * 2048.0 / hostRate);
    dcBlock.pole = static_cast<float> (onePolePole (50.0, hostRate));
    delayLowPass.pole = onePolePole (2.0, hostRate);

    noiseFilter.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    noiseFilter.setCutoffFrequency (100.0);
    noiseFilter.setResonance (0.707);
    // Only channel 0 is used; a spec without channels still needs its state.
    noiseFilter.prepare ({ sampleRate, spec.maximumBlockSize, 1 });

    for (auto* s : { &depthSmoother, &textureSmoother, &regenSmoother, &delayTimeSmoother, &gateSmoother })
    {
        s->prepare (spec);
        s->setTime ((double) 1.0e-4f);
    }

    textureSmoother.setCurrentValue (texture);
    regenSmoother.setCurrentValue (regen);
    delayTimeSmoother.setCurrentValue (delayTime);
    // The gate starts from 1 even when its target is 0, and then glides down in tick.
    gateSmoother.setCurrentValue (1.0);
}

void BBDelay::updateFilters() noexcept
{
    const bool vint = type == vintage;

    // The histories belong to the old coefficients; running them through the new set could produce
    // a burst.
    inputFilter.clear();
    outputFilter1.clear();
    outputFilter2.clear();
    inputFilter.setCoefficients (vint ? vintInputB : modInputB, vint ? vintInputA : modInputA);
    outputFilter1.setCoefficients (vint ? vintOut1B : modOut1B, vint ? vintOut1A : modOut1A);
    outputFilter2.setCoefficients (vint ? vintOut2B : modOut2B, vint ? vintOut2A : modOut2A);
}

void BBDelay::setDelayTime (double seconds) noexcept
{
    delayTime = seconds;

    if (! delayTimeStarted)
    {
        delayTimeStarted = true;
        // The smoother below takes the raw value because tick clamps after smoothing; the low-pass
        // state takes the clamped one because tick feeds it clamped values.
        delayClamped = std::min ((double) maxDelaySeconds, std::max ((double) minDelaySeconds, seconds));
        delayTimeSmoother.setCurrentValue (seconds);
        delayLowPass.state = delayClamped;
    }
}

void BBDelay::setModRate (float hz) noexcept
{
    modRateHz = (double) hz;
    lfo.setRate (modRateHz * 2048.0 / host->getSampleRate());
}

void BBDelay::setNoiseLevel (float dB) noexcept
{
    noiseDb.store (dB, std::memory_order_relaxed);
    // The power is computed here so that tick only loads a gain: 0 dB gives 1, -20 dB gives 0.1.
    noiseGain.store (::powf (10.0f, dB / 20.0f), std::memory_order_relaxed);
}

void BBDelay::mute() noexcept
{
    // Only targets change, so the smoothers fade each one out without a step. What is already in
    // the line keeps playing.
    texture = 0.0;
    regen = 0.0;
    gate = 0.0f;
}

void BBDelay::reset() noexcept
{
    line.clear();
    feedbackLine.clear();
    inputFilter.clear();
    outputFilter1.clear();
    outputFilter2.clear();
    compressorEnvelope.clear();
    expanderEnvelope.clear();
    noiseFilter.reset();
    dcBlock.state = 0.0f;

    scaledIn = filteredIn = expanded = feedback = 0.0;
    compressed = 1.0;
    // Same start value as at construction; tick clamps it to -0.99 before use.
    prevOut = -101.0;

    // The control glides do not depend on the audio, but never keep a non-finite value.
    auto repair = [] (MSmoother& s, double target)
    {
        if (! std::isfinite (s.getCurrentValue()))
            s.setCurrentValue (std::isfinite (target) ? target : 0.0);
    };

    repair (depthSmoother, modDepth);
    repair (textureSmoother, texture);
    repair (regenSmoother, regen);
    repair (delayTimeSmoother, delayTime);
    repair (gateSmoother, (double) gate);

    // The low-pass feeds back its own state, so a NaN here would never decay. delayClamped is
    // finite because of the way it is clamped.
    if (! std::isfinite (delayLowPass.state))
        delayLowPass.state = delayClamped;
}

void BBDelay::fetchClipConstants (float g) noexcept
{
    // Only the first caller's g counts; later chips ignore theirs. call_once also makes the
    // finished values visible to the callers that wait or arrive later, so the plain reads below
    // need no atomic.
    std::call_once (clipOnce, [g]
    {
        sharedClipA = static_cast<float> (0.125 * (double) g);
        sharedClipB = static_cast<float> ((double) g * 0.05555555555555555);
        clipFixed.store (true, std::memory_order_release);
    });

    clipA = sharedClipA;
    clipB = sharedClipB;
    // With g = 1, a is 0.125 and b about 0.0556, which gives about 0.819 here and -1.069 for the
    // low side. The offset makes the two sides unequal.
    clipHigh = static_cast<float> (1.0 - (double) clipA - (double) clipB);
    clipLow = static_cast<float> (-1.0 - (double) clipA + (double) clipB);
    clipReady = true;
}

bool BBDelay::getClipConstants (float& a, float& b) noexcept
{
    // The acquire pairs with the release store, so a true flag guarantees that both floats are
    // already written.
    if (! clipFixed.load (std::memory_order_acquire))
        return false;

    a = sharedClipA;
    b = sharedClipB;
    return true;
}

double BBDelay::tick (double x) noexcept
{
    // 1. Delay time glide, clamped.
    const double dt = smoothed (delayTimeSmoother, delayTime);
    // The argument order matters: std::max returns its first argument when the second is NaN, so a
    // NaN glide becomes the minimum delay.
    delayClamped = std::min ((double) maxDelaySeconds, std::max ((double) minDelaySeconds, dt));

    // 2.-3. Hiss gain (cached by its setter) and input scaling.
    scaledIn = x * inputScale;

    // 4. Compressor: the envelope follows the previous compressed value.
    const double env = compressorEnvelope.tick (std::abs (compressed));
    // The floor and the added 0.01 keep the divisor at 0.0101 or more, so the gain stays below
    // 100. At a steady level the envelope equals the output, which makes this roughly a square
    // root: 0.25 comes out near 0.495.
    compressed = (0.5 * scaledIn + feedback) / (std::max (env, 0.0001) + 0.01);

    // 5.-7. Anti-alias filter, LFO, 2 Hz glide of the delay time.
    filteredIn = inputFilter.tick (compressed);
    const double l = lfo.tick();
    const double ds = delayLowPass.tick (delayClamped);

    // 8.-11. Hiss proportional to the input and to the previous output, so silence stays silent.
    prevOut = std::min (0.99, std::max (-0.99, prevOut));
    const double r = randomBipolar();
    // Recorded so that getLastRandom can report the value.
    noise.setLastOut (r);
    const float hiss = static_cast<float> ((double) noiseGain.load (std::memory_order_relaxed) * r * x * prevOut);
    // The filter runs even with the noise switched off, so its state is current when the noise
    // comes back on.
    const double n = noiseFilter.processSample (0, (double) hiss);
    const double noiseTerm = noiseOn.load (std::memory_order_relaxed) != 0.0 ? (double) static_cast<float> (n) * 160.0 : 0.0;

    // 12.-14. Texture and gate glides; the clip constants come from the first sample of the process.
    const float t = static_cast<float> (smoothed (textureSmoother, texture));
    const float g = static_cast<float> (smoothed (gateSmoother, (double) gate));

    // The local flag keeps call_once out of the per-sample path after the first tick.
    if (! clipReady)
        fetchClipConstants (g);

    // 15. Clipper: a cubic with offset a inside +-1, the cubic's outer values beyond.
    const float v = static_cast<float> (filteredIn);
    float y;

    if (v > 1.0f)
        y = clipHigh;
    else if (v < -1.0f)
        y = clipLow;
    else
        y = v - clipA * v * v - clipB * v * v * v + clipA;

    // 16. Texture blends the clean signal with the clipped signal plus hiss.
    filteredIn = (double) static_cast<float> ((1.0 - (double) t) * (double) v + (double) t * ((double) y + noiseTerm));

    // 17. Modulated delay in samples.
    const bool secondLine = feedbackThroughSecondLine;
    // Base delay in samples: 0.5 s at 44100 gives 22050.
    const float s = static_cast<float> (std::min ((double) maxDelaySeconds, std::max ((double) minDelaySeconds, ds)) * sampleRate);
    const double depth = smoothed (depthSmoother, modDepth);
    // At full depth the sine swings the delay by 70 percent, so 22050 moves between about 6615 and
    // 37485 samples.
    double d = (double) static_cast<float> ((double) s * l * depth * modulationScale + (double) s);
    // Keeps the delay within the line, so setDelay gets no value out of range; a NaN becomes
    // maxDelaySamples.
    d = std::max (1.0, std::min (maxDelaySamples, d));

    line.setDelay (d);

    // The flag was read once above, so this call and the tick further down agree even if the
    // setter runs in between.
    if (secondLine)     // the idle line is given its delay before its next use anyway
        feedbackLine.setDelay (d);

    // 18.-20. The line, the reconstruction filters and the expander.
    const double delayed = line.tickGliding (filteredIn);
    const double f = outputFilter2.tick (outputFilter1.tick (delayed));
    // Multiplying by its own envelope roughly squares a steady level, undoing the compressor's
    // square root: 0.495 returns to about 0.245.
    expanded = f * expanderEnvelope.tick (std::abs (f));

    // 21. 50 Hz high-pass in single precision.
    const float e = static_cast<float> (expanded);
    const float p = dcBlock.pole;
    // Tracks the low-pass part, which the next line subtracts. One product is double and the other
    // float; changing that changes the rounding and so the output.
    dcBlock.state = static_cast<float> ((1.0 - (double) p) * (double) e + (double) (p * dcBlock.state));
    const double hp = (double) (e - dcBlock.state);

    // 22. Feedback, bounded, optionally through the second line.
    feedback = smoothed (regenSmoother, regen) * 2.5 * expanded;
    feedback = std::min (feedbackLimit, std::max (-feedbackLimit, feedback));

    // The second line adds the same delay again, so a repeat re-enters after about twice the time.
    if (secondLine)
        feedback = feedbackLine.tickGliding (feedback);

    // 23. Output.
    const double out = ((1.0 - mix) * scaledIn + mix * hp) / inputScale;
    prevOut = out;
    return out;
}

void BBDelay::process (double* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] = tick (samples[i]);
}

} // namespace stk
