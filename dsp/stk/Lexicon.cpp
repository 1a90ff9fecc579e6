/*
 * Turns one stereo frame at a time into a plate reverb tail. Each side's input is pre-delayed,
 * band-limited and diffused, then crosses into the opposite tank half; the halves feed each other
 * in a ring, and the wet signal is picked from points inside their lines. Decay, filter corners
 * and line lengths are set as targets that tick glides toward. prepare allocates and turns gliding
 * on, so it has to finish before ticking starts, while updateLengths supplies the lengths for a
 * rate and size.
 */
#include "dsp/stk/Lexicon.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace stk
{

namespace
{
    constexpr double twoPi = 2.0 * 3.14159265358979323846;

    // Noise injection gains per plate size (single precision) and the cap of the injected value.
    const float injectionGainLarge  = std::pow (10.0f, -3.5f);
    const float injectionGainMedium = std::pow (10.0f, -4.0f);
    const float injectionGainSmall  = std::pow (10.0f, -4.5f);
    const double injectionCap = std::pow (10.0, -1.5);

    // Modulator speeds in table steps per second (2.1, 1.97, 0.93 and 1.3 Hz of a 2048-step table).
    constexpr double lfoStepsPerSecond[4] { 4300.8, 4034.56, 1904.64, 2662.4 };

    // Longest tank line (delayL1) plus room for the interpolation and the rounding of its length.
    constexpr double longestLength = Lexicon::delayL1Length;
    constexpr double lineMargin = 16.0;

    // Compares bit patterns instead of values: 0.0 and -0.0 count as different, and a NaN matches
    // an identical NaN.
    inline bool sameBits (double a, double b) noexcept
    {
        return std::memcmp (&a, &b, sizeof (double)) == 0;
    }

    inline float s (double x) noexcept    { return static_cast<float> (x); }

    /** All-pass stage on line d with coefficient c: returns s(y - c w) after ticking w into d. */
    inline float allPass (DelayL& d, double c, float u) noexcept
    {
        // The previous tick's output must be fetched before the line is ticked, since w depends on
        // it. The feedback loop is therefore one sample longer than the line's delay: at delay D,
        // y is the w written D + 1 samples ago.
        const float y = s (d.lastOut());
        const float w = s ((double) s (c * (double) y) + (double) u);
        d.tickGliding ((double) w);
        return s ((double) y - c * (double) w);
    }

    // Truncates to a whole sample, as taps are read without interpolation: at 44100 Hz and size 1
    // the scale is about 1.4818, so position 266 becomes 394.
    inline unsigned long tap (double scale, double position) noexcept
    {
        return (unsigned long) (scale * position);
    }
}

Lexicon::Lexicon (DSPHost* h)
    : Effect (h),
      preDelayL (h, 0.0, 4095), preDelayR (h, 0.0, 4095),
      inputL { { h, 0.0, 4095 }, { h, 0.0, 4095 }, { h, 0.0, 4095 }, { h, 0.0, 4095 } },
      inputR { { h, 0.0, 4095 }, { h, 0.0, 4095 }, { h, 0.0, 4095 }, { h, 0.0, 4095 } },
      apL1 (h, 0.0, 4095), delayL1 (h, 0.0, 4095), apL2 (h, 0.0, 4095), delayL2 (h, 0.0, 4095),
      apR1 (h, 0.0, 4095), delayR1 (h, 0.0, 4095), apR2 (h, 0.0, 4095), delayR2 (h, 0.0, 4095),
      lfo { SineWave (h), SineWave (h), SineWave (h), SineWave (h) },
      bandLowPassL (h), bandLowPassR (h),
      highPassL (h), highPassR (h),
      dampL (h), dampR (h),
      noise (h),
      noiseFollower (h)
{
    // tick writes both elements, so the frame needs its two channels before the first call.
    lastFrame.resize (1, 2, 0.0);
    effectMix = 1.0;

    // The lines are sized for the rate before they take their lengths, so no length has to be
    // clamped; they cannot glide yet, so each takes its length at once.
    for (auto* line : { &inputL[0], &inputL[1], &inputL[2], &inputL[3],
                        &inputR[0], &inputR[1], &inputR[2], &inputR[3],
                        &apL1, &delayL1, &apL2, &delayL2, &apR1, &delayR1, &apR2, &delayR2 })
        line->setMaximumDelay (tankLineMaximum (host->getSampleRate()));

    updateLengths (host->getSampleRate());
    host->addSampleRateAlert (this);

    // At 44100 Hz this gives a pole of about 0.867 for a 1000 Hz corner.
    noiseFollower.pole = std::exp (-twoPi * 1000.0 / host->getSampleRate());
}

Lexicon::~Lexicon()
{
    // The host was given a raw pointer to this object, so it has to be withdrawn before the object
    // goes.
    host->removeSampleRateAlert (this);
}

unsigned long Lexicon::tankLineMaximum (double sampleRate) noexcept
{
    // The factor 1.3 leaves room for a plate larger than size 1. At 44100 Hz the need is only
    // about 8600 samples, so the floor of 44100 wins; at 384000 Hz the result is 74709.
    const double needed = std::ceil (longestLength * sampleRate / referenceRate * 1.3 + lineMargin);
    return std::max (44100ul, (unsigned long) needed);
}

void Lexicon::prepare (const juce::dsp::ProcessSpec& spec)
{
    // A rate of zero or below keeps the previous one. The corner and damping poles computed per
    // sample or by setDamping rely on this value, which changes only here.
    if (spec.sampleRate > 0.0)
        rate = spec.sampleRate;

    decaySmoother.prepare (spec);
    decaySmoother.setTime ((double) 1.0e-4f);

    // Size the buffers first: a glide that starts now must already have room for its target.
    for (auto* line : { &preDelayL, &preDelayR })
    {
        line->setMaximumDelay ((unsigned long) (8.0 * rate));
        line->prepare (spec);
        // From here setTargetDelay only stores a target and the ticks move the read position;
        // before this it moved the position directly.
        line->gliding = true;
    }

    const unsigned long tankMaximum = tankLineMaximum (rate);

    for (auto* line : { &inputL[0], &inputL[1], &inputL[2], &inputL[3],
                        &inputR[0], &inputR[1], &inputR[2], &inputR[3],
                        &apL1, &delayL1, &apL2, &delayL2, &apR1, &delayR1, &apR2, &delayR2 })
    {
        line->setMaximumDelay (tankMaximum);
        line->prepare (spec);
        line->gliding = true;
    }

    highPassSmoother.prepare (spec);
    lowPassSmoother.prepare (spec);
    invalidatePoleCaches();
}

void Lexicon::updateLengths (double newRate)
{
    // The negated test also rejects NaN, so a bad rate leaves all lengths, poles and modulator
    // speeds as they were.
    if (! (newRate > 0.0) || ! std::isfinite (newRate))
        return;

    // One factor converts reference lengths to samples: at 44100 Hz and size 1, delayL1 becomes
    // 4453 * 1.4818, about 6598.5 samples. The fraction is kept because the lines interpolate.
    const double newScale = newRate / referenceRate * size;
    scale = newScale;
    excursion = 8.0 * newScale;

    for (int i = 0; i < 4; ++i)
    {
        inputL[i].setTargetDelay (inputLengths[i] * newScale);
        inputR[i].setTargetDelay (inputLengths[i] * newScale);
    }

    apL1.setTargetDelay (apL1Length * newScale);
    delayL1.setTargetDelay (delayL1Length * newScale);
    apL2.setTargetDelay (apL2Length * newScale);
    delayL2.setTargetDelay (delayL2Length * newScale);
    apR1.setTargetDelay (apR1Length * newScale);
    delayR1.setTargetDelay (delayR1Length * newScale);
    apR2.setTargetDelay (apR2Length * newScale);
    delayR2.setTargetDelay (delayR2Length * newScale);

    // The table step per sample: 4300.8 / 44100 is about 0.0975, so 2048 steps take 21000 samples,
    // which is 2.1 Hz.
    for (int i = 0; i < 4; ++i)
        lfo[i].setRate (lfoStepsPerSecond[i] / newRate);

    // Centres of the four modulated delays, in the order of lfo. tick retargets those lines around
    // these values each frame, so they must agree with the targets set above.
    base[0] = apL1Length * newScale;
    base[1] = apR1Length * newScale;
    base[2] = apL2Length * newScale;
    base[3] = apR2Length * newScale;

    // Rounds the corner and the pole to single precision exactly as stepCorners does, so both
    // routes give the same pole for the same corner and rate.
    const float highPassPole = s (std::exp (-twoPi * (double) s (highPassHz.load (std::memory_order_relaxed)) / newRate));
    highPassL.pole = highPassPole;
    highPassR.pole = highPassPole;

    const double lowPassPole = std::exp (-twoPi * lowPassHz.load (std::memory_order_relaxed) / newRate);
    bandLowPassL.pole = lowPassPole;
    bandLowPassR.pole = lowPassPole;

    dampingPole.store (std::exp (-twoPi * dampingHz.load (std::memory_order_relaxed) / newRate), std::memory_order_relaxed);

    // The input poles above were computed from the corner targets, past the smoothers. Dropping
    // the flags makes the next tick step the smoothers and write the poles again.
    invalidatePoleCaches();
}

void Lexicon::setPreDelay (float seconds)
{
    const double hostRate = host->getSampleRate();
    // NaN, infinite and negative times all become 0, so the minimum below compares real numbers.
    // At 44100 Hz, 0.02 s gives 882 samples.
    const double sec = std::isfinite (seconds) && seconds > 0.0f ? (double) seconds : 0.0;
    preDelaySeconds.store (sec, std::memory_order_relaxed);

    // The prepared lines hold 8 s; a longer request would only be clamped per sample.
    const double samples = std::min (hostRate * sec, std::floor (8.0 * hostRate));
    preDelayL.setTargetDelay (samples);
    preDelayR.setTargetDelay (samples);
}

void Lexicon::setDamping (double hz)
{
    // The pole goes through an atomic instead of straight into the filters, so tick can switch
    // both sides on the same sample. It jumps without a glide: 12000 Hz at 44100 Hz gives about
    // 0.181.
    dampingHz.store (hz, std::memory_order_relaxed);
    dampingPole.store (std::exp (-twoPi * hz / rate), std::memory_order_relaxed);
}

void Lexicon::sampleRateChanged (double newRate, double)
{
    updateLengths (newRate);
}

void Lexicon::invalidatePoleCaches() noexcept
{
    highPassPolesValid.store (false, std::memory_order_relaxed);
    lowPassPolesValid.store (false, std::memory_order_relaxed);
}

void Lexicon::clearState() noexcept
{
    // Clearing a line also zeroes its last output, which the all-passes and the tank feedback read
    // before their next write. Delays and glides survive, so the plate keeps its size.
    for (auto* line : { &preDelayL, &preDelayR,
                        &inputL[0], &inputL[1], &inputL[2], &inputL[3],
                        &inputR[0], &inputR[1], &inputR[2], &inputR[3],
                        &apL1, &delayL1, &apL2, &delayL2, &apR1, &delayR1, &apR2, &delayR2 })
        line->clear();

    for (auto* f : { &bandLowPassL, &bandLowPassR, &dampL, &dampR, &noiseFollower })
        f->state = 0.0;

    highPassL.state = 0.0f;
    highPassR.state = 0.0f;

    decaySmoother.setCurrentValue (0.0);
    highPassSmoother.setCurrentValue (0.0);
    lowPassSmoother.setCurrentValue (0.0);
    invalidatePoleCaches();

    lastFrame[0] = 0.0;
    lastFrame[1] = 0.0;
}

inline double Lexicon::stepDecay() noexcept
{
    const double target = decay.load (std::memory_order_relaxed);

    // A step from the target returns the target: skip it.
    if (sameBits (decaySmoother.getCurrentValue(), target))
        return target;

    // Moves the smoother by one step, so this must run once per frame to keep the glide time.
    return decaySmoother.getNextValue (target);
}

inline void Lexicon::stepCorners() noexcept
{
    const double r = rate;

    {
        const double target = highPassHz.load (std::memory_order_relaxed);

        // The poles are reused only if the last update ended on the target and neither corner nor
        // rate has changed since; otherwise both are computed again.
        if (! (highPassPolesValid.load (std::memory_order_relaxed)
               && sameBits (highPassSmoother.getCurrentValue(), target)
               && sameBits (highPassPoleHz, target) && sameBits (highPassPoleRate, r)))
        {
            // The shared smoother steps twice per frame, left then right, so during a glide the
            // right pole runs one step ahead of the left. They agree once the target is reached.
            const double first = highPassSmoother.getNextValue (target);
            highPassL.pole = s (std::exp (-twoPi * (double) s (first) / r));
            const double second = highPassSmoother.getNextValue (target);
            highPassR.pole = s (std::exp (-twoPi * (double) s (second) / r));

            highPassPoleHz = target;
            highPassPoleRate = r;
            // Both steps must have landed exactly on the target. Accepting the second alone could
            // freeze the left pole one step short.
            highPassPolesValid.store (sameBits (first, target) && sameBits (second, target), std::memory_order_relaxed);
        }
    }

    {
        const double target = lowPassHz.load (std::memory_order_relaxed);

        if (! (lowPassPolesValid.load (std::memory_order_relaxed)
               && sameBits (lowPassSmoother.getCurrentValue(), target)
               && sameBits (lowPassPoleHz, target) && sameBits (lowPassPoleRate, r)))
        {
            // Same two-step scheme as the high-pass, but the corner and pole stay in double
            // precision.
            const double first = lowPassSmoother.getNextValue (target);
            bandLowPassL.pole = std::exp (-twoPi * first / r);
            const double second = lowPassSmoother.getNextValue (target);
            bandLowPassR.pole = std::exp (-twoPi * second / r);

            lowPassPoleHz = target;
            lowPassPoleRate = r;
            lowPassPolesValid.store (sameBits (first, target) && sameBits (second, target), std::memory_order_relaxed);
        }
    }
}

double Lexicon::tick (double xL, double xR) noexcept
{
    // 1. Corner and decay glides; both damping filters take up the current pole together.
    dampL.pole = dampR.pole = dampingPole.load (std::memory_order_relaxed);
    stepCorners();
    // One decay value serves the whole frame. It is applied twice in each tank half, so a full
    // turn of the ring is scaled by its fourth power: 0.8 leaves about 0.41, before damping.
    const float decayNow = s (stepDecay());
    const double sc = scale;
    const double exc = excursion;

    // 2. A faint noise that follows the left input's level (nothing at all on silence).
    {
        const double follower = noiseFollower.tick (xL);
        const double sz = size;
        const double r = sz > 1.0 ? noise.tick() : randomBipolar();
        const float g = sz > 1.0 ? injectionGainLarge : (sz == 1.0 ? injectionGainMedium : injectionGainSmall);
        double v = (double) g * r;
        // Negative draws become 0, so such a frame adds no noise. Changing xL here means the noise
        // also reaches the dry signal, while xR stays untouched.
        v = v > 0.0 ? std::min (v, injectionCap) : 0.0;
        xL += (double) s (follower) * v * noiseGain;
    }

    // 3./4. Input chains: pre-delay, band limits, four diffusers per side.
    float leftIn, rightIn;
    {
        const double p = preDelayL.tickGliding (xL);
        const float h = highPassL.tick (s (p));
        float u = s (bandLowPassL.tick ((double) h));

        // The diffusers run in series, each output feeding the next; the right side does the same
        // with coefficients 4 to 7.
        for (int i = 0; i < 4; ++i)
            u = allPass (inputL[i], inputDiffusion[i], u);

        leftIn = u;
    }
    {
        const double p = preDelayR.tickGliding (xR);
        const float h = highPassR.tick (s (p));
        float u = s (bandLowPassR.tick ((double) h));

        for (int i = 0; i < 4; ++i)
            u = allPass (inputR[i], inputDiffusion[4 + i], u);

        rightIn = u;
    }

    // Each coefficient is read once per frame because an all-pass needs the same value in its
    // feedback and feedforward terms. A change from another thread between the two would break the
    // flat response.
    const double dd1 = decayDiffusion1.load (std::memory_order_relaxed);
    const double dd2 = decayDiffusion2.load (std::memory_order_relaxed);
    const double dn = (double) decayNow;

    // 5. Left tank, fed by the right input and the right tank's previous end value.
    double endL;
    {
        const float y = s (apL1.lastOut());
        // Retargeted before the tick so that this frame's glide step already sees it. At 44100 Hz
        // and size 1 the centre is about 995.8 samples, and a full sine swing moves it by about
        // 11.9.
        apL1.setTargetDelay (base[0] + (double) s (lfo[0].tick() * exc));
        // delayR2 is ticked further down, so this is its output from the previous frame. That
        // one-sample lag lets the two halves feed each other without needing a value not yet
        // computed.
        const float w = s ((double) rightIn + dn * delayR2.lastOut() + (double) s (dd1 * (double) y));
        apL1.tickGliding ((double) w);
        const float a = s ((double) y - dd1 * (double) w);

        const double d = delayL1.tickGliding ((double) a);
        dampL.tick ((double) s (d));

        const float y2 = s (apL2.lastOut());
        apL2.setTargetDelay (base[2] + (double) s (lfo[2].tick() * exc));
        // Takes the damped signal from the filter's state, so the damping tick above has to come
        // first.
        const float w2 = s ((double) s (dampL.state) * dn + (double) s (dd2 * (double) y2));
        apL2.tickGliding ((double) w2);
        const float a2 = s ((double) y2 - dd2 * (double) w2);

        endL = delayL2.tickGliding ((double) a2);
    }

    // 6. Right tank, fed by the left input and this frame's left end value.
    {
        const float y = s (apR1.lastOut());
        // Uses the left end value just computed, so the left half must run before this one.
        // Swapping the blocks would shift the ring's timing by a sample.
        const float w = s ((double) s (dd1 * (double) y) + (double) s ((double) s (endL) * dn + (double) leftIn));
        apR1.setTargetDelay (base[1] + (double) s (lfo[1].tick() * exc));
        apR1.tickGliding ((double) w);
        const float a = s ((double) y - dd1 * (double) w);

        const double d = delayR1.tickGliding ((double) a);
        dampR.tick ((double) s (d));

        const float y2 = s (apR2.lastOut());
        apR2.setTargetDelay (base[3] + (double) s (lfo[3].tick() * exc));
        const float w2 = s ((double) s (dampR.state) * dn + (double) s (dd2 * (double) y2));
        apR2.tickGliding ((double) w2);
        const float a2 = s ((double) y2 - dd2 * (double) w2);

        // The result is not needed in this frame; the left half collects it through lastOut on the
        // next one.
        delayR2.tickGliding ((double) a2);
    }

    // 7. Output taps, accumulated in single precision.
    if (! (tapsValid && sameBits (tapScale, sc)))
    {
        static constexpr double positions[14] { 266.0, 2974.0, 1913.0, 1996.0, 1990.0, 187.0, 1066.0,
                                                353.0, 3327.0, 1228.0, 2673.0, 2111.0, 335.0, 121.0 };

        for (int i = 0; i < 14; ++i)
            taps[i] = tap (sc, positions[i]);

        // Remembering the scale limits the fourteen conversions to frames where it changed. The
        // taps then jump at once, while the line lengths glide.
        tapScale = sc;
        tapsValid = true;
    }

    // Each step below rounds the running sum back to single precision, so reordering the taps can
    // change the last bits of the output.
    float wetL = 0.0f;
    // Four of the seven left taps read the right half's lines, and the right output mirrors this.
    // Taps read the buffers directly, so they neither move a line nor depend on its current delay.
    wetL += 0.6 * delayR1.tapOut (taps[0]);
    wetL += 0.6 * delayR1.tapOut (taps[1]);
    wetL -= 0.6 * apR2.tapOut (taps[2]);
    wetL += 0.6 * delayR2.tapOut (taps[3]);
    wetL -= 0.6 * delayL1.tapOut (taps[4]);
    wetL -= 0.6 * apL2.tapOut (taps[5]);
    wetL -= 0.6 * delayL2.tapOut (taps[6]);

    float wetR = 0.0f;
    wetR += 0.6 * delayL1.tapOut (taps[7]);
    wetR += 0.6 * delayL1.tapOut (taps[8]);
    wetR -= 0.6 * apL2.tapOut (taps[9]);
    wetR += 0.6 * delayL2.tapOut (taps[10]);
    wetR -= 0.6 * delayR1.tapOut (taps[11]);
    wetR -= 0.6 * apR2.tapOut (taps[12]);
    wetR -= 0.6 * delayR2.tapOut (taps[13]);

    // 8. Mix with the input (the left one including the injected noise).
    const double mix = effectMix;
    // At a mix of 1 the dry gain is exactly 0 and only the wet signal remains; at 0.3 the input
    // passes at about 0.7.
    const double dryGain = (double) s (1.0 - mix);
    const double outL = (double) wetL * mix + dryGain * xL;
    const double outR = (double) wetR * mix + dryGain * xR;

    lastFrame[0] = outL;
    lastFrame[1] = outR;
    return outL;
}

} // namespace stk
