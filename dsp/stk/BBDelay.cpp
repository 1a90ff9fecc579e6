/*
 * Runs the delay chip model: setters store targets and processLanes, the single sample loop behind
 * tick, process and processPair, glides toward them. In that loop the input is scaled, compressed
 * together with the feedback, filtered, clipped, delayed, filtered again, expanded, high-passed
 * and mixed with the dry signal. Settings and filter state are copied into locals at the start of
 * a block and the state is written back at its end, so changes made to a chip's filters or working
 * values from outside belong between blocks. Chips share two things across the process: the random
 * sequence and a pair of clip constants, set once by the first chip to process a sample.
 */
#include "dsp/stk/BBDelay.h"

#include <algorithm>
#include <cmath>
#include <atomic>
#include <cstdint>
#include <cstring>
#include "dsp/stk/Lanes.h"
#include "dsp/stk/Random15.h"

namespace stk
{

namespace
{
    // Coefficient sets of the chip filters (b, a; lowest index first). Fixed numbers: the corner
    // frequencies scale with the sample rate.
    constexpr double vintInputB[8] { 2.808162654240159e-05, 0.0032426018495955006, 0.012293584052552252, 0.01781338547909389,
                                     0.011916614276706006, 0.0035167456678036435, 0.0003410959923962533, 6.65645917792087e-06 };
    // The denominator sets here start with 1.0, so setCoefficients stores them unchanged and its
    // normalising division is not reached.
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

    // Applied on entry and divided out of the final mix, so a fully dry chip returns its input
    // level. Changing it moves the level at which the compander and the clipper work, not the dry
    // gain.
    constexpr double inputScale = 0.30000001192092896;      // single-precision 0.3
    // Largest swing of the LFO as a share of the delay: at depth 1 a 1000-sample delay reaches
    // 1700 when the LFO is at 1 and 300 when it is at -1.
    constexpr double modulationScale = 0.699999988079071;   // single-precision 0.7
    constexpr double twoPi = 6.283185307179586476925286766559;

    // The clipper's constants are fixed once per process by the first chip that reaches them:
    // a and b packed into one word, so a single compare-exchange decides between chips that
    // arrive together. Nobody waits, nothing allocates, on any thread.
    constexpr uint64_t clipUnfixed = ~(uint64_t) 0;     // two NaN patterns no product of G gives
    // The only write to this word is the compare-exchange in fixClipConstants, which expects
    // clipUnfixed. Once set it stays as it is, which is why chips may keep private copies.
    std::atomic<uint64_t> sharedClip { clipUnfixed };
    // The audio loop can reach this atomic, so a platform that would need a lock for it must not
    // compile.
    static_assert (std::atomic<uint64_t>::is_always_lock_free);

    // Copies the bit patterns, a into the upper 32 bits and b into the lower, without converting
    // the values. unpackClip has to mirror this layout exactly.
    uint64_t packClip (float a, float b) noexcept
    {
        uint32_t bitsA = 0, bitsB = 0;
        std::memcpy (&bitsA, &a, sizeof (a));
        std::memcpy (&bitsB, &b, sizeof (b));
        return ((uint64_t) bitsA << 32) | bitsB;
    }

    void unpackClip (uint64_t packed, float& a, float& b) noexcept
    {
        const auto bitsA = (uint32_t) (packed >> 32), bitsB = (uint32_t) packed;
        std::memcpy (&a, &bitsA, sizeof (a));
        std::memcpy (&b, &bitsB, sizeof (b));
    }

    // Pole of a one-pole low-pass, exp (-2 pi f / rate); the closer to 1, the slower. At 44100 Hz
    // a 50 Hz corner gives about 0.9929 and a 2 Hz corner about 0.999715.
    double onePolePole (double cornerHz, double rate) noexcept
    {
        return std::exp (-twoPi * cornerHz / rate);
    }
}

// The host is dereferenced here and again in prepare and setModRate, and is held as a plain
// pointer that the chip does not delete, so it must be valid now and outlive the chip.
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
    // The LFO rate is the step through the sine table per sample, with 2048 positions to a cycle:
    // 1 Hz at 44100 Hz is about 0.0464 positions.
    lfo.setRate (2048.0 * 1.0 / host->getSampleRate());
    mix = 0.5;
    regen = 0.2;
    maxDelaySamples = std::floor ((double) maxDelaySeconds * sampleRate);

    for (auto* l : { &line, &feedbackLine })
    {
        l->clear();
        // One sample more than the longest delay: 18 s at 44100 Hz is 793800 samples, so the
        // maximum is 793801. It is set before the delay so that the delay fits the line.
        l->setMaximumDelay ((unsigned long) std::floor (maxDelaySamples + 1.0));
        l->setDelay (maxDelaySamples);
    }

    updateFilters();

    // Envelope followers: one-pole low-passes fixed at the construction rate.
    const double t = (double) static_cast<float> (1.0 / sampleRate);
    // Smoothing share for a time constant of 8.2 ms, about 0.00276 at 44100 Hz. With b = g and a1
    // = g - 1 each follower computes g * x + (1 - g) * previous, so a steady level comes out
    // unchanged.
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

    // Until the first prepare the hiss filter has the JUCE filter's defaults: 1 kHz, resonance 1/sqrt 2.
    noiseFilter.setup (1000.0, 1.0 / std::sqrt (2.0), sampleRate);
    noiseFilter.reset();

    adoptFixedClipConstants();
}

BBDelay::~BBDelay() = default;

void BBDelay::prepare (const juce::dsp::ProcessSpec& spec)
{
    // A zero, negative, infinite or NaN rate leaves the last valid one in force, so the sizes and
    // coefficients computed below stay finite.
    if (spec.sampleRate > 0.0 && std::isfinite (spec.sampleRate))
        sampleRate = spec.sampleRate;

    // At 48000 Hz this becomes 864000 samples. It is also the upper clamp of the modulated delay
    // in processLanes, so it has to change together with the line sizes.
    maxDelaySamples = std::floor ((double) maxDelaySeconds * sampleRate);

    for (auto* l : { &line, &feedbackLine })
        l->setMaximumDelay ((unsigned long) std::floor (maxDelaySamples + 1.0));

    // The LFO step and the two one-pole filters follow the host's rate, while the line sizes and
    // the hiss filter follow the rate given in spec.
    const double hostRate = host->getSampleRate();
    lfo.setRate (modRateHz * 2048.0 / hostRate);
    dcBlock.pole = static_cast<float> (onePolePole (50.0, hostRate));
    delayLowPass.pole = onePolePole (2.0, hostRate);

    // Replaces the 1 kHz start-up design with a 100 Hz corner. The filter memory is cleared
    // because it was built up under the old coefficients.
    noiseFilter.setup (100.0, 0.707, sampleRate);
    noiseFilter.reset();

    for (auto* s : { &depthSmoother, &textureSmoother, &regenSmoother, &delayTimeSmoother, &gateSmoother })
    {
        s->prepare (spec);
        s->setTime ((double) 1.0e-4f);
    }

    // Jumping these glides to their settings keeps the first block from sweeping. The depth gets
    // no jump here and moves to its setting by gliding.
    textureSmoother.setCurrentValue (texture);
    regenSmoother.setCurrentValue (regen);
    delayTimeSmoother.setCurrentValue (delayTime);
    // The gate starts from 1 whatever its setting, so a chip muted before prepare glides from 1
    // down to 0 in the blocks that follow.
    gateSmoother.setCurrentValue (1.0);

    adoptFixedClipConstants();
}

// Call this between blocks: processLanes filters in local copies and writes their memory back at
// the end, which would undo a clear made meanwhile. The envelopes and lines are not touched.
void BBDelay::updateFilters() noexcept
{
    const bool vint = type == vintage;

    inputFilter.clear();
    outputFilter1.clear();
    outputFilter2.clear();
    // The choice between two arrays passes a bare pointer, so the compiler does not check lengths.
    // A filter of order 7, 5 or 2 needs 8, 6 or 3 entries in both b and a.
    inputFilter.setCoefficients (vint ? vintInputB : modInputB, vint ? vintInputA : modInputA);
    outputFilter1.setCoefficients (vint ? vintOut1B : modOut1B, vint ? vintOut1A : modOut1A);
    outputFilter2.setCoefficients (vint ? vintOut2B : modOut2B, vint ? vintOut2A : modOut2A);
}

// The target is stored unclamped; the loop clamps the gliding value on each sample. Later calls
// only move the target.
void BBDelay::setDelayTime (double seconds) noexcept
{
    delayTime = seconds;

    if (! delayTimeStarted)
    {
        delayTimeStarted = true;
        // On the first call the clamped value also becomes the 2 Hz filter's state. With 0.25 s at
        // 44100 Hz the line therefore starts at 11025 samples, before modulation, instead of
        // creeping there from 18 s.
        delayClamped = std::min ((double) maxDelaySeconds, std::max ((double) minDelaySeconds, seconds));
        delayTimeSmoother.setCurrentValue (seconds);
        delayLowPass.state = delayClamped;
    }
}

// The rate in Hz is kept as well, so that prepare can recompute the table step when the host's
// rate changes. 2 Hz at 48000 Hz is about 0.0853 positions per sample.
void BBDelay::setModRate (float hz) noexcept
{
    modRateHz = (double) hz;
    lfo.setRate (modRateHz * 2048.0 / host->getSampleRate());
}

// Converts the level here so that the loop only multiplies: -20 dB becomes a gain of 0.1. The loop
// reads the gain alone; the dB value serves getNoiseLevel.
void BBDelay::setNoiseLevel (float dB) noexcept
{
    noiseDb.store (dB, std::memory_order_relaxed);
    noiseGain.store (::powf (10.0f, dB / 20.0f), std::memory_order_relaxed);
}

// Only targets change, and the glides take the sound there without a step. The former texture,
// regen and gate are overwritten, so ending the mute means calling their setters again.
void BBDelay::mute() noexcept
{
    texture = 0.0;
    regen = 0.0;
    gate = 0.0f;
}

// Leaves the LFO position, the delay time and the clip constants alone, so modulation carries on
// where it was. Like updateFilters, it belongs between blocks.
void BBDelay::reset() noexcept
{
    line.silence();
    feedbackLine.silence();
    inputFilter.clear();
    outputFilter1.clear();
    outputFilter2.clear();
    compressorEnvelope.clear();
    expanderEnvelope.clear();
    noiseFilter.reset();
    dcBlock.state = 0.0f;

    scaledIn = filteredIn = expanded = feedback = 0.0;
    compressed = 1.0;
    // Clamped to -0.99 before its first use, so the first hiss value after a reset has a defined,
    // nonzero factor here.
    prevOut = -101.0;

    // The control glides do not depend on the audio, but never keep a non-finite value.
    auto repair = [] (MSmoother& s, double target)
    {
        // A finite glide is left where it is, because moving it would be heard as a jump. A
        // non-finite one goes to its target, or to 0 if the target is not finite either.
        if (! std::isfinite (s.getCurrentValue()))
            s.setCurrentValue (std::isfinite (target) ? target : 0.0);
    };

    repair (depthSmoother, modDepth);
    repair (textureSmoother, texture);
    repair (regenSmoother, regen);
    repair (delayTimeSmoother, delayTime);
    repair (gateSmoother, (double) gate);

    // This state is the current delay time rather than audio, so it survives a reset unless it is
    // non-finite.
    if (! std::isfinite (delayLowPass.state))
        delayLowPass.state = delayClamped;
}

// Reached from the sample loop by a chip that has no constants yet. If another chip got in first,
// this chip's g is discarded and the stored pair is used, so the whole process clips alike.
void BBDelay::fixClipConstants (float g) noexcept
{
    auto fixed = sharedClip.load (std::memory_order_acquire);

    if (fixed == clipUnfixed)
    {
        // For g = 1 this gives a = 0.125 and b of about 0.0556. For g = 0 both are 0, and the
        // clipper is then linear between -1 and 1 and flat outside.
        const auto mine = packClip (static_cast<float> (0.125 * (double) g),
                                    static_cast<float> ((double) g * 0.05555555555555555));

        // On failure 'fixed' receives the constants of the chip that came first.
        if (sharedClip.compare_exchange_strong (fixed, mine, std::memory_order_acq_rel, std::memory_order_acquire))
            fixed = mine;
    }

    adoptClipConstants (fixed);
}

void BBDelay::adoptFixedClipConstants() noexcept
{
    // Once any chip of the process has fixed the constants, every later one takes them here
    // and its tick never looks for them.
    if (const auto fixed = sharedClip.load (std::memory_order_acquire); fixed != clipUnfixed)
        adoptClipConstants (fixed);
}

// Derives the outer values once so that the loop only selects between them: with a = 0.125 and b =
// 0.0556 they are about 0.8194 and -1.0694.
void BBDelay::adoptClipConstants (uint64_t packed) noexcept
{
    unpackClip (packed, clipA, clipB);
    clipHigh = static_cast<float> (1.0 - (double) clipA - (double) clipB);
    clipLow = static_cast<float> (-1.0 - (double) clipA + (double) clipB);
    clipReady = true;
}

// On false a and b are left as the caller passed them.
bool BBDelay::getClipConstants (float& a, float& b) noexcept
{
    const auto fixed = sharedClip.load (std::memory_order_acquire);

    if (fixed == clipUnfixed)
        return false;

    unpackClip (fixed, a, b);
    return true;
}

// Runs a block of one on the by-value parameter, which the loop overwrites with the output. The
// settings are thus read anew, and the state stored back, for every sample.
double BBDelay::tick (double x) noexcept
{
    BBDelay* chips[1] { this };
    double* samples[1] { &x };
    processLanes<lanes::Scalar> (chips, samples, 1);
    return x;
}

void BBDelay::process (double* samples, int numSamples) noexcept
{
    BBDelay* chips[1] { this };
    double* channels[1] { samples };
    processLanes<lanes::Scalar> (chips, channels, numSamples);
}

void BBDelay::processPair (BBDelay& left, BBDelay& right, double* leftSamples, double* rightSamples, int numSamples) noexcept
{
    // With one chip in both lanes, each lane would start from the same state and the write-back of
    // the second would replace that of the first.
    jassert (&left != &right);

   #if K562_SSE2_LANES
    BBDelay* chips[2] { &left, &right };
    double* channels[2] { leftSamples, rightSamples };
    processLanes<lanes::Sse2> (chips, channels, numSamples);
   #else
    // The left chip goes first so that it takes the earlier run of random values, as in the
    // two-lane path.
    left.process (leftSamples, numSamples);
    right.process (rightSamples, numSamples);
   #endif
}

namespace
{
    /** One step of an MSmoother toward its target, skipped while it sits on it (the chip's glides
        return the target then without touching the smoother): current is updated, the value returned. */
    template <typename D>
    inline D smoothStep (D& current, D target, D coefficient) noexcept
    {
        using namespace lanes;
        // Lanes cannot branch separately, so both outcomes are computed and chosen by mask. A
        // settled lane keeps its value even while its neighbour is still moving.
        const auto settled = current == target;
        const D next = current + (target - current) * coefficient;
        // An exponential approach only creeps closer and closer; snapping once the distance falls
        // below minTime ends the glide exactly on the target.
        const D stepped = select (absOf (target - next) < D (MSmoother::minTime), target, next);
        current = select (settled, current, stepped);
        return select (settled, target, stepped);
    }

    /** The same for one lane, where a glide that sits on its target skips the arithmetic. */
    inline double smoothStep (double& current, double target, double coefficient) noexcept
    {
        // Overload resolution prefers this non-template version when the lane type is a plain
        // double.
        if (current == target)
            return target;

        const double next = current + (target - current) * coefficient;
        current = std::abs (target - next) < MSmoother::minTime ? target : next;
        return current;
    }

    /** A value of each lane's chip, as one lane value. */
    template <typename Lanes, typename Get>
    inline typename Lanes::Double lanesOf (BBDelay* const* chips, Get&& get) noexcept
    {
        return Lanes::make ([&] (size_t k) { return (double) get (*chips[k]); });
    }

    /** The same for a single-precision value (exact: float to double and back is the identity). */
    template <typename Lanes, typename Get>
    inline typename Lanes::Float floatLanesOf (BBDelay* const* chips, Get&& get) noexcept
    {
        return lanes::toFloat (lanesOf<Lanes> (chips, std::forward<Get> (get)));
    }

    /** The filters of every lane's chip as one filter of lanes, and back (only the memory changes). */
    template <typename Lanes, size_t Order, typename Of>
    inline auto filterLanesOf (BBDelay* const* chips, Of&& of) noexcept
    {
        // Turns one array per chip into one lane value per coefficient. The accessor must return a
        // reference to the chip's filter, and Order must match that filter's order.
        BBDelay::FixedIir<Order, typename Lanes::Double> f;

        for (size_t i = 0; i <= Order; ++i)
        {
            f.b[i] = Lanes::make ([&] (size_t k) { return of (*chips[k]).b[i]; });
            f.a[i] = Lanes::make ([&] (size_t k) { return of (*chips[k]).a[i]; });
            f.in[i] = Lanes::make ([&] (size_t k) { return of (*chips[k]).in[i]; });
            f.out[i] = Lanes::make ([&] (size_t k) { return of (*chips[k]).out[i]; });
        }

        return f;
    }

    // Coefficients are not written back, since the loop never changes them.
    template <typename Lanes, size_t Order, typename Of>
    inline void storeFilterLanes (BBDelay* const* chips, Of&& of, const BBDelay::FixedIir<Order, typename Lanes::Double>& f) noexcept
    {
        for (size_t k = 0; k < Lanes::width; ++k)
            for (size_t i = 0; i <= Order; ++i)
            {
                of (*chips[k]).in[i] = Lanes::lane (f.in[i], k);
                of (*chips[k]).out[i] = Lanes::lane (f.out[i], k);
            }
    }
}

// During a block the chip members are stale, apart from the two delay lines and the clip
// constants, which are used in the chips directly. New state held in a local also needs a line in
// the write-back at the end.
template <typename Lanes>
void BBDelay::processLanes (BBDelay* const* chips, double* const* samples, int numSamples) noexcept
{
    using namespace lanes;
    using D = typename Lanes::Double;
    using F = typename Lanes::Float;
    constexpr size_t width = Lanes::width;
    constexpr auto relaxed = std::memory_order_relaxed;

    // Leaves before the shared random sequence is advanced. It also guarantees one pass of the
    // loop, so the locals that start empty hold real values when stored.
    if (numSamples <= 0)
        return;

    // Settings, once per block.
    const D delayTimeTarget = lanesOf<Lanes> (chips, [] (BBDelay& c) { return c.delayTime.load (relaxed); });
    const D regenTarget = lanesOf<Lanes> (chips, [] (BBDelay& c) { return c.regen.load (relaxed); });
    const D textureTarget = lanesOf<Lanes> (chips, [] (BBDelay& c) { return c.texture.load (relaxed); });
    const D depthTarget = lanesOf<Lanes> (chips, [] (BBDelay& c) { return c.modDepth.load (relaxed); });
    const D gateTarget = lanesOf<Lanes> (chips, [] (BBDelay& c) { return (double) c.gate.load (relaxed); });
    const D noiseGain = lanesOf<Lanes> (chips, [] (BBDelay& c) { return (double) c.noiseGain.load (relaxed); });
    const auto noiseOn = lanesOf<Lanes> (chips, [] (BBDelay& c) { return c.noiseOn.load (relaxed); }) != D (0.0);
    const D mix = lanesOf<Lanes> (chips, [] (BBDelay& c) { return c.mix; });
    const D rate = lanesOf<Lanes> (chips, [] (BBDelay& c) { return c.sampleRate; });
    const D maxDelay = lanesOf<Lanes> (chips, [] (BBDelay& c) { return c.maxDelaySamples; });
    const D lowPassPole = lanesOf<Lanes> (chips, [] (BBDelay& c) { return c.delayLowPass.pole; });
    const F highPassPole = floatLanesOf<Lanes> (chips, [] (BBDelay& c) { return c.dcBlock.pole; });
    const D lfoRate = lanesOf<Lanes> (chips, [] (BBDelay& c) { return c.lfo.getRate(); });
    const double* const sineTable = SineWave::getTable();

    bool secondLine[width];
    bool anySecondLine = false;
    // The |= does not short-circuit, so the flag of every chip is recorded even after one was
    // found set.
    for (size_t k = 0; k < width; ++k)
        anySecondLine |= (secondLine[k] = chips[k]->feedbackThroughSecondLine.load (relaxed));

    // The glides.
    D delayTimeGlide = lanesOf<Lanes> (chips, [] (BBDelay& c) { return c.delayTimeSmoother.getCurrentValue(); });
    D textureGlide = lanesOf<Lanes> (chips, [] (BBDelay& c) { return c.textureSmoother.getCurrentValue(); });
    D gateGlide = lanesOf<Lanes> (chips, [] (BBDelay& c) { return c.gateSmoother.getCurrentValue(); });
    D depthGlide = lanesOf<Lanes> (chips, [] (BBDelay& c) { return c.depthSmoother.getCurrentValue(); });
    D regenGlide = lanesOf<Lanes> (chips, [] (BBDelay& c) { return c.regenSmoother.getCurrentValue(); });
    const D delayTimeStep = lanesOf<Lanes> (chips, [] (BBDelay& c) { return c.delayTimeSmoother.getCoefficient(); });
    const D textureStep = lanesOf<Lanes> (chips, [] (BBDelay& c) { return c.textureSmoother.getCoefficient(); });
    const D gateStep = lanesOf<Lanes> (chips, [] (BBDelay& c) { return c.gateSmoother.getCoefficient(); });
    const D depthStep = lanesOf<Lanes> (chips, [] (BBDelay& c) { return c.depthSmoother.getCoefficient(); });
    const D regenStep = lanesOf<Lanes> (chips, [] (BBDelay& c) { return c.regenSmoother.getCoefficient(); });

    // The state, in locals for the whole block.
    const auto inputFilterOf = [] (BBDelay& c) -> auto& { return c.inputFilter; };
    const auto outputFilter1Of = [] (BBDelay& c) -> auto& { return c.outputFilter1; };
    const auto outputFilter2Of = [] (BBDelay& c) -> auto& { return c.outputFilter2; };
    const auto compressorEnvelopeOf = [] (BBDelay& c) -> auto& { return c.compressorEnvelope; };
    const auto expanderEnvelopeOf = [] (BBDelay& c) -> auto& { return c.expanderEnvelope; };
    auto inputFilter = filterLanesOf<Lanes, 7> (chips, inputFilterOf);
    auto outputFilter1 = filterLanesOf<Lanes, 5> (chips, outputFilter1Of);
    auto outputFilter2 = filterLanesOf<Lanes, 2> (chips, outputFilter2Of);
    auto compressorEnvelope = filterLanesOf<Lanes, 1> (chips, compressorEnvelopeOf);
    auto expanderEnvelope = filterLanesOf<Lanes, 1> (chips, expanderEnvelopeOf);

    HissFilter<D> hissFilter;
    hissFilter.g = lanesOf<Lanes> (chips, [] (BBDelay& c) { return c.noiseFilter.g; });
    hissFilter.h = lanesOf<Lanes> (chips, [] (BBDelay& c) { return c.noiseFilter.h; });
    hissFilter.R2 = lanesOf<Lanes> (chips, [] (BBDelay& c) { return c.noiseFilter.R2; });
    hissFilter.s1 = lanesOf<Lanes> (chips, [] (BBDelay& c) { return c.noiseFilter.s1; });
    hissFilter.s2 = lanesOf<Lanes> (chips, [] (BBDelay& c) { return c.noiseFilter.s2; });

    D compressed = lanesOf<Lanes> (chips, [] (BBDelay& c) { return c.compressed; });
    D feedback = lanesOf<Lanes> (chips, [] (BBDelay& c) { return c.feedback; });
    D prevOut = lanesOf<Lanes> (chips, [] (BBDelay& c) { return c.prevOut; });
    D lfoTime = lanesOf<Lanes> (chips, [] (BBDelay& c) { return c.lfo.getTime(); });
    D lowPassState = lanesOf<Lanes> (chips, [] (BBDelay& c) { return c.delayLowPass.state; });
    F highPassState = floatLanesOf<Lanes> (chips, [] (BBDelay& c) { return c.dcBlock.state; });
    // These need no value from the last block: each is assigned in the loop before it is read, and
    // is stored afterwards for the read-outs.
    D scaledIn {}, filteredIn {}, expanded {}, delayClamped {}, lookupTime {}, lfoOut {}, random {};

    // One chip without constants is enough to take the setup branch in the first sample; the
    // copies loaded below are reloaded there.
    bool clipReady = true;
    for (size_t k = 0; k < width; ++k)
        clipReady = clipReady && chips[k]->clipReady;

    F clipA = floatLanesOf<Lanes> (chips, [] (BBDelay& c) { return c.clipA; });
    F clipB = floatLanesOf<Lanes> (chips, [] (BBDelay& c) { return c.clipB; });
    F clipHigh = floatLanesOf<Lanes> (chips, [] (BBDelay& c) { return c.clipHigh; });
    F clipLow = floatLanesOf<Lanes> (chips, [] (BBDelay& c) { return c.clipLow; });

    // The random values of the block, in the order of one chip after the other: lane k takes the
    // k-th run of numSamples values of the shared sequence.
    uint32_t randomState[width];
    // Reserves the values for all lanes in one step. With two lanes and 64 samples, 128 are taken:
    // lane 0 uses the first 64 and lane 1 starts 64 further on.
    randomState[0] = takeRandom15 ((uint32_t) width * (uint32_t) numSamples);
    for (size_t k = 1; k < width; ++k)
        randomState[k] = advanceRandom15State (randomState[k - 1], (uint32_t) numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        const D x = Lanes::make ([samples, i] (size_t k) { return samples[k][i]; });

        // 1. Delay time glide, clamped.
        const D dt = smoothStep (delayTimeGlide, delayTimeTarget, delayTimeStep);
        // Clamping follows the glide, so an out-of-range setting is accepted but never gets past
        // this point.
        delayClamped = minOf (D ((double) maxDelaySeconds), maxOf (D ((double) minDelaySeconds), dt));

        // 2.-3. Hiss gain (cached by its setter) and input scaling.
        scaledIn = x * D (inputScale);

        // 4. Compressor: the envelope follows the previous compressed value.
        const D env = compressorEnvelope.tick (absOf (compressed));
        // Dividing by its own level makes the compressor act roughly as a square root, which the
        // expander squares back. Leaving out the 0.01 and the filters, a steady scaledIn of 0.08
        // gives 0.04 / 0.2 = 0.2, and the expander returns 0.2 * 0.2 = 0.04. In silence the
        // divisor stops at 0.0101, which bounds the gain.
        compressed = (D (0.5) * scaledIn + feedback) / (maxOf (env, D (0.0001)) + D (0.01));

        // 5.-7. Anti-alias filter, LFO, 2 Hz glide of the delay time.
        filteredIn = inputFilter.tick (compressed);

        {
            // The table lookup needs a position from 0 up to, but not including, tableSize. A NaN
            // fails both comparisons and so is sent to the wrap as well.
            bool inRange = true;
            for (size_t k = 0; k < width; ++k)
            {
                const double time = Lanes::lane (lfoTime, k);
                inRange = inRange && time >= 0.0 && time < (double) SineWave::tableSize;
            }

            if (! inRange)
                lfoTime = Lanes::make ([&lfoTime] (size_t k) { return SineWave::wrapped (Lanes::lane (lfoTime, k)); });
        }

        const D l = Lanes::interpolate (sineTable, lfoTime);
        // Remembers the position just read, because lfoTime moves on below and the stored index
        // and fraction must belong to lfoOut.
        lookupTime = lfoTime;
        lfoOut = l;
        lfoTime = lfoTime + lfoRate;

        // Covers about 0.0285 percent of the remaining distance per sample at 44100 Hz. If the
        // clamped time jumps from 0.2 to 0.4 s, the first step is about 2.5 samples of delay; this
        // slow slide is the pitch bend.
        lowPassState = (D (1.0) - lowPassPole) * delayClamped + lowPassPole * lowPassState;
        const D ds = lowPassState;

        // 8.-11. Hiss proportional to the input and to the previous output, so silence stays silent.
        prevOut = minOf (D (0.99), maxOf (D (-0.99), prevOut));

        random = Lanes::make ([&randomState] (size_t k)
        {
            randomState[k] = nextRandom15State (randomState[k]);
            return bipolarOf (random15Of (randomState[k]));
        });
        const F hiss = toFloat (noiseGain * random * x * prevOut);

        // The filter and the random sequence run even with the hiss off; only the result is
        // masked. Switching the hiss on therefore meets a filter that is already up to date.
        const D n = hissFilter.processSample (toDouble (hiss));
        const D noiseTerm = select (noiseOn, toDouble (toFloat (n)) * D (160.0), D (0.0));

        // 12.-14. Texture and gate glides; the clip constants come from the first sample of the process.
        const F t = toFloat (smoothStep (textureGlide, textureTarget, textureStep));
        // In this loop the gate serves only as the g for the clip constants. Once those are set,
        // moving it no longer changes the sound.
        const F g = toFloat (smoothStep (gateGlide, gateTarget, gateStep));

        // This cannot move ahead of the loop, because the constants depend on the gate after its
        // first glide step. Lane 0 goes first, so the left chip of a pair decides, just as if the
        // two ran one after the other.
        if (! clipReady)
        {
            for (size_t k = 0; k < width; ++k)
                if (! chips[k]->clipReady)
                    chips[k]->fixClipConstants ((float) Lanes::lane (toDouble (g), k));

            clipA = floatLanesOf<Lanes> (chips, [] (BBDelay& c) { return c.clipA; });
            clipB = floatLanesOf<Lanes> (chips, [] (BBDelay& c) { return c.clipB; });
            clipHigh = floatLanesOf<Lanes> (chips, [] (BBDelay& c) { return c.clipHigh; });
            clipLow = floatLanesOf<Lanes> (chips, [] (BBDelay& c) { return c.clipLow; });
            clipReady = true;
        }

        // 15. Clipper: a cubic with offset a inside +-1, the cubic's outer values beyond.
        const F v = toFloat (filteredIn);
        // With a = 0.125 and b = 0.0556 an input of 0.5 becomes about 0.587, and an input of 0
        // becomes a. The 50 Hz high-pass later takes that constant offset out of the wet signal.
        const F cubic = v - clipA * v * v - clipB * v * v * v + clipA;
        const F y = select (v > F (1.0f), clipHigh, select (v < F (-1.0f), clipLow, cubic));

        // 16. Texture blends the clean signal with the clipped signal plus hiss.
        const D td = toDouble (t);
        // At texture 0 just the filtered signal passes, so neither clipping nor hiss is heard; at
        // 1 it is entirely the clipped signal plus hiss.
        filteredIn = toDouble (toFloat ((D (1.0) - td) * toDouble (v) + td * (toDouble (y) + noiseTerm)));

        // 17. Modulated delay in samples.
        const D s = toDouble (toFloat (minOf (D ((double) maxDelaySeconds), maxOf (D ((double) minDelaySeconds), ds)) * rate));
        const D depth = smoothStep (depthGlide, depthTarget, depthStep);
        D d = toDouble (toFloat (s * l * depth * D (modulationScale) + s));
        // Modulation can push the delay past the line: near 18 s the upper half of the LFO swing
        // is held at maxDelay.
        d = maxOf (D (1.0), minOf (maxDelay, d));

        // 18. The line (the idle second line is given its delay before its next use anyway).
        const D delayed = Lanes::make ([&] (size_t k)
        {
            BBDelay& c = *chips[k];
            const double delay = Lanes::lane (d, k);
            c.line.setDelay (delay);

            if (secondLine[k])
                c.feedbackLine.setDelay (delay);

            return c.line.tickGliding (Lanes::lane (filteredIn, k));
        });

        // 19.-20. The reconstruction filters and the expander.
        const D f = outputFilter2.tick (outputFilter1.tick (delayed));
        expanded = f * expanderEnvelope.tick (absOf (f));

        // 21. 50 Hz high-pass in single precision.
        const F e = toFloat (expanded);
        // The state is updated first and then subtracted, so the high-pass is the input minus its
        // own low-pass. The roundings to single precision are part of the result, and both lane
        // types need them in the same places.
        highPassState = toFloat ((D (1.0) - toDouble (highPassPole)) * toDouble (e) + toDouble (highPassPole * highPassState));
        const D hp = toDouble (e - highPassState);

        // 22. Feedback, bounded, optionally through the second line.
        feedback = smoothStep (regenGlide, regenTarget, regenStep) * D (2.5) * expanded;
        // Takes effect in the compressor on the next sample. setRegen (1) stores 0.25, so the loop
        // feeds back 0.625 of the expanded signal; the bound matters only when the level builds
        // up.
        feedback = minOf (D (feedbackLimit), maxOf (D (-feedbackLimit), feedback));

        // The second line uses the same delay as the first, so feedback returns after about twice
        // the time. A lane with the flag off passes its value through, and its second line is not
        // advanced.
        if (anySecondLine)
            feedback = Lanes::make ([&] (size_t k)
            {
                const double value = Lanes::lane (feedback, k);
                return secondLine[k] ? chips[k]->feedbackLine.tickGliding (value) : value;
            });

        // 23. Output.
        const D out = ((D (1.0) - mix) * scaledIn + mix * hp) / D (inputScale);
        // Stored unclamped; the next sample limits it to +-0.99 before it scales the hiss.
        prevOut = out;

        for (size_t k = 0; k < width; ++k)
            samples[k][i] = Lanes::lane (out, k);
    }

    // Everything back into the chips.
    storeFilterLanes<Lanes, 7> (chips, inputFilterOf, inputFilter);
    storeFilterLanes<Lanes, 5> (chips, outputFilter1Of, outputFilter1);
    storeFilterLanes<Lanes, 2> (chips, outputFilter2Of, outputFilter2);
    storeFilterLanes<Lanes, 1> (chips, compressorEnvelopeOf, compressorEnvelope);
    storeFilterLanes<Lanes, 1> (chips, expanderEnvelopeOf, expanderEnvelope);

    // The clip constants are missing here because fixClipConstants has already put them into the
    // chips.
    for (size_t k = 0; k < width; ++k)
    {
        BBDelay& c = *chips[k];
        auto laneOf = [k] (D value) { return Lanes::lane (value, k); };

        c.delayTimeSmoother.setCurrentValue (laneOf (delayTimeGlide));
        c.textureSmoother.setCurrentValue (laneOf (textureGlide));
        c.gateSmoother.setCurrentValue (laneOf (gateGlide));
        c.depthSmoother.setCurrentValue (laneOf (depthGlide));
        c.regenSmoother.setCurrentValue (laneOf (regenGlide));
        c.compressed = laneOf (compressed);
        c.feedback = laneOf (feedback);
        c.prevOut = laneOf (prevOut);
        c.delayLowPass.state = laneOf (lowPassState);
        c.dcBlock.state = (float) laneOf (toDouble (highPassState));
        c.scaledIn = laneOf (scaledIn);
        c.filteredIn = laneOf (filteredIn);
        c.expanded = laneOf (expanded);
        c.delayClamped = laneOf (delayClamped);
        // Just the read-out is updated, since the shared sequence was advanced for the whole block
        // before the loop.
        c.noise.setLastOut (laneOf (random));
        c.noiseFilter.s1 = laneOf (hissFilter.s1);
        c.noiseFilter.s2 = laneOf (hissFilter.s2);

        // The wrap keeps this position non-negative, so the conversion to unsigned rounds down:
        // 100.25 gives index 100 and fraction 0.25. The time stored beside them is the next
        // position to read.
        const double looked = laneOf (lookupTime);
        const auto index = (unsigned) looked;
        c.lfo.setState ({ laneOf (lfoTime), index, looked - (double) index, laneOf (lfoOut) });
    }
}

} // namespace stk
