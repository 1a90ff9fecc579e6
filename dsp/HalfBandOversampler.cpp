/*
 * Doubles or halves the sample rate of one or two channels with symmetric half-band FIR filters.
 * Each call copies its input behind the saved tail of the previous block, runs a kernel over that
 * unbroken run of time steps, and moves the newest tail back to the front, so blocks join without
 * a seam. In a half-band filter every second coefficient is zero except the centre one, which lets
 * the mirrored pairs and the centre term be handled apart. prepare has to size the buffers before
 * processing; the AVX and SSE2 kernels share them and can be swapped between blocks.
 */
#include "dsp/HalfBandOversampler.h"
#include "dsp/CpuFeatures.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cstring>
#include <immintrin.h>

// Each output is the stage's sum: start at +0, add (older + newer) * coefficient pair by pair
// from the outermost pair inward, and (down) the centre term last. SIMD lanes hold the left and
// right channel (and, with AVX, two consecutive time steps), so each lane does exactly the
// scalar sequence; nothing is contracted into a fused multiply-add.

namespace
{
    using Design = juce::dsp::FilterDesign<double>;

    // The design parameters juce::dsp::Oversampling uses for a single 2x stage at maximum
    // quality; it hands them over as float.
    const double upTransition = (double) (0.10f * 0.5f), upStopband = (double) -90.0f;
    const double downTransition = (double) (0.12f * 0.5f), downStopband = (double) -75.0f;

    //==============================================================================
    // SSE2: four time steps in flight, one register per step holding (left, right).
    void upSse2 (const double* h, double* outL, double* outR, int n, const double* c, double centre) noexcept
    {
        // Step i reads history steps i to i + 59: pair m joins i + m with i + 59 - m, so the
        // innermost pair joins i + 29 with i + 30. The even output is centred between those two;
        // the odd output lies half a step later, exactly on i + 30.
        constexpr int pairs = 30, newest = 59, middle = 30;
        const __m128d zero = _mm_setzero_pd(), cc = _mm_set1_pd (centre);
        int i = 0;

        // FIR outputs do not depend on one another, so four steps can be summed side by side. For
        // n = 10 this loop covers steps 0 to 7 and the single-step loop takes 8 and 9. The
        // furthest load is step n + 58, the end of a 59-step history plus the block.
        for (; i + 4 <= n; i += 4)
        {
            __m128d a0 = zero, a1 = zero, a2 = zero, a3 = zero;

            for (int m = 0; m < pairs; ++m)
            {
                const __m128d k = _mm_set1_pd (c[m]);
                // The filter is symmetric, so both samples of a pair share one coefficient, and
                // adding them first saves a multiplication.
                const double* older = h + 2 * (i + m);
                const double* newer = h + 2 * (i + newest - m);
                a0 = _mm_add_pd (a0, _mm_mul_pd (_mm_add_pd (_mm_loadu_pd (older),     _mm_loadu_pd (newer)),     k));
                a1 = _mm_add_pd (a1, _mm_mul_pd (_mm_add_pd (_mm_loadu_pd (older + 2), _mm_loadu_pd (newer + 2)), k));
                a2 = _mm_add_pd (a2, _mm_mul_pd (_mm_add_pd (_mm_loadu_pd (older + 4), _mm_loadu_pd (newer + 4)), k));
                a3 = _mm_add_pd (a3, _mm_mul_pd (_mm_add_pd (_mm_loadu_pd (older + 6), _mm_loadu_pd (newer + 6)), k));
            }

            const __m128d acc[4] { a0, a1, a2, a3 };
            for (int t = 0; t < 4; ++t)
            {
                const __m128d odd = _mm_mul_pd (_mm_loadu_pd (h + 2 * (i + t + middle)), cc);
                // Joining the low lanes of the sum and the centre term gives two consecutive left
                // outputs in one store; the high lanes give the right ones.
                _mm_storeu_pd (outL + 2 * (i + t), _mm_unpacklo_pd (acc[t], odd));
                _mm_storeu_pd (outR + 2 * (i + t), _mm_unpackhi_pd (acc[t], odd));
            }
        }

        for (; i < n; ++i)
        {
            __m128d a = zero;
            for (int m = 0; m < pairs; ++m)
                a = _mm_add_pd (a, _mm_mul_pd (_mm_add_pd (_mm_loadu_pd (h + 2 * (i + m)),
                                                           _mm_loadu_pd (h + 2 * (i + newest - m))),
                                               _mm_set1_pd (c[m])));

            const __m128d odd = _mm_mul_pd (_mm_loadu_pd (h + 2 * (i + middle)), cc);
            _mm_storeu_pd (outL + 2 * i, _mm_unpacklo_pd (a, odd));
            _mm_storeu_pd (outR + 2 * i, _mm_unpackhi_pd (a, odd));
        }
    }

    // The pairs run over the even-numbered input samples and the centre term over the odd-numbered
    // ones. For output i the pairs span steps i to i + 39 of e, centred between i + 19 and i + 20.
    // The two histories must be offset so that step i of o is the odd sample falling at that
    // centre.
    void downSse2 (const double* e, const double* o, double* outL, double* outR, int n,
                   const double* c, double centre) noexcept
    {
        constexpr int pairs = 20, newest = 39;
        const __m128d zero = _mm_setzero_pd(), cc = _mm_set1_pd (centre);
        int i = 0;

        for (; i + 4 <= n; i += 4)
        {
            __m128d a0 = zero, a1 = zero, a2 = zero, a3 = zero;

            for (int m = 0; m < pairs; ++m)
            {
                const __m128d k = _mm_set1_pd (c[m]);
                const double* older = e + 2 * (i + m);
                const double* newer = e + 2 * (i + newest - m);
                a0 = _mm_add_pd (a0, _mm_mul_pd (_mm_add_pd (_mm_loadu_pd (older),     _mm_loadu_pd (newer)),     k));
                a1 = _mm_add_pd (a1, _mm_mul_pd (_mm_add_pd (_mm_loadu_pd (older + 2), _mm_loadu_pd (newer + 2)), k));
                a2 = _mm_add_pd (a2, _mm_mul_pd (_mm_add_pd (_mm_loadu_pd (older + 4), _mm_loadu_pd (newer + 4)), k));
                a3 = _mm_add_pd (a3, _mm_mul_pd (_mm_add_pd (_mm_loadu_pd (older + 6), _mm_loadu_pd (newer + 6)), k));
            }

            // The order matters: floating-point addition is not associative, so adding the centre
            // earlier in one kernel alone would make its low bits differ from the others.
            a0 = _mm_add_pd (a0, _mm_mul_pd (_mm_loadu_pd (o + 2 * i),       cc));
            a1 = _mm_add_pd (a1, _mm_mul_pd (_mm_loadu_pd (o + 2 * (i + 1)), cc));
            a2 = _mm_add_pd (a2, _mm_mul_pd (_mm_loadu_pd (o + 2 * (i + 2)), cc));
            a3 = _mm_add_pd (a3, _mm_mul_pd (_mm_loadu_pd (o + 2 * (i + 3)), cc));

            // Here a step yields one sample per channel, so two steps are joined to fill a
            // register for each side.
            _mm_storeu_pd (outL + i,     _mm_unpacklo_pd (a0, a1));
            _mm_storeu_pd (outR + i,     _mm_unpackhi_pd (a0, a1));
            _mm_storeu_pd (outL + i + 2, _mm_unpacklo_pd (a2, a3));
            _mm_storeu_pd (outR + i + 2, _mm_unpackhi_pd (a2, a3));
        }

        for (; i < n; ++i)
        {
            __m128d a = zero;
            for (int m = 0; m < pairs; ++m)
                a = _mm_add_pd (a, _mm_mul_pd (_mm_add_pd (_mm_loadu_pd (e + 2 * (i + m)),
                                                           _mm_loadu_pd (e + 2 * (i + newest - m))),
                                               _mm_set1_pd (c[m])));

            a = _mm_add_pd (a, _mm_mul_pd (_mm_loadu_pd (o + 2 * i), cc));
            // One double per side, so the last step does not write past the n outputs.
            _mm_storel_pd (outL + i, a);
            _mm_storeh_pd (outR + i, a);
        }
    }

    //==============================================================================
    // AVX: a register holds (left, right) of two consecutive time steps; four registers, so
    // eight time steps, in flight.
    __attribute__ ((target ("avx")))
    void upAvx (const double* h, double* outL, double* outR, int n, const double* c, double centre) noexcept
    {
        constexpr int pairs = 30, newest = 59, middle = 30;
        const __m256d zero = _mm256_setzero_pd(), cc = _mm256_set1_pd (centre);
        int i = 0;

        for (; i + 8 <= n; i += 8)
        {
            __m256d a0 = zero, a1 = zero, a2 = zero, a3 = zero;

            for (int m = 0; m < pairs; ++m)
            {
                const __m256d k = _mm256_set1_pd (c[m]);
                // Each register spans two time steps, so neighbouring registers are 4 doubles
                // apart. A step is 16 bytes, which is not enough for 32-byte alignment, hence the
                // unaligned loads.
                const double* older = h + 2 * (i + m);
                const double* newer = h + 2 * (i + newest - m);
                a0 = _mm256_add_pd (a0, _mm256_mul_pd (_mm256_add_pd (_mm256_loadu_pd (older),      _mm256_loadu_pd (newer)),      k));
                a1 = _mm256_add_pd (a1, _mm256_mul_pd (_mm256_add_pd (_mm256_loadu_pd (older + 4),  _mm256_loadu_pd (newer + 4)),  k));
                a2 = _mm256_add_pd (a2, _mm256_mul_pd (_mm256_add_pd (_mm256_loadu_pd (older + 8),  _mm256_loadu_pd (newer + 8)),  k));
                a3 = _mm256_add_pd (a3, _mm256_mul_pd (_mm256_add_pd (_mm256_loadu_pd (older + 12), _mm256_loadu_pd (newer + 12)), k));
            }

            const __m256d acc[4] { a0, a1, a2, a3 };
            for (int t = 0; t < 4; ++t)
            {
                // (eL0, eR0, eL1, eR1) and (oL0, oR0, oL1, oR1) to (eL0, oL0, eL1, oL1) and the right one.
                const __m256d odd = _mm256_mul_pd (_mm256_loadu_pd (h + 2 * (i + 2 * t + middle)), cc);
                _mm256_storeu_pd (outL + 2 * (i + 2 * t), _mm256_unpacklo_pd (acc[t], odd));
                _mm256_storeu_pd (outR + 2 * (i + 2 * t), _mm256_unpackhi_pd (acc[t], odd));
            }
        }

        // One to seven steps may remain: n = 21 splits into 16 here, 4 in the grouped SSE2 loop
        // and 1 in its single-step loop. The outputs advance by 2 * i because each step yields two
        // samples per channel.
        if (i < n)
            upSse2 (h + 2 * i, outL + 2 * i, outR + 2 * i, n - i, c, centre);
    }

    // Call this only when cpuHasAvx() is true: the attribute permits AVX instructions in this
    // function alone, and a processor without them would fault.
    __attribute__ ((target ("avx")))
    void downAvx (const double* e, const double* o, double* outL, double* outR, int n,
                  const double* c, double centre) noexcept
    {
        constexpr int pairs = 20, newest = 39;
        const __m256d zero = _mm256_setzero_pd(), cc = _mm256_set1_pd (centre);
        int i = 0;

        for (; i + 8 <= n; i += 8)
        {
            __m256d a0 = zero, a1 = zero, a2 = zero, a3 = zero;

            for (int m = 0; m < pairs; ++m)
            {
                const __m256d k = _mm256_set1_pd (c[m]);
                const double* older = e + 2 * (i + m);
                const double* newer = e + 2 * (i + newest - m);
                a0 = _mm256_add_pd (a0, _mm256_mul_pd (_mm256_add_pd (_mm256_loadu_pd (older),      _mm256_loadu_pd (newer)),      k));
                a1 = _mm256_add_pd (a1, _mm256_mul_pd (_mm256_add_pd (_mm256_loadu_pd (older + 4),  _mm256_loadu_pd (newer + 4)),  k));
                a2 = _mm256_add_pd (a2, _mm256_mul_pd (_mm256_add_pd (_mm256_loadu_pd (older + 8),  _mm256_loadu_pd (newer + 8)),  k));
                a3 = _mm256_add_pd (a3, _mm256_mul_pd (_mm256_add_pd (_mm256_loadu_pd (older + 12), _mm256_loadu_pd (newer + 12)), k));
            }

            a0 = _mm256_add_pd (a0, _mm256_mul_pd (_mm256_loadu_pd (o + 2 * i),        cc));
            a1 = _mm256_add_pd (a1, _mm256_mul_pd (_mm256_loadu_pd (o + 2 * i + 4),    cc));
            a2 = _mm256_add_pd (a2, _mm256_mul_pd (_mm256_loadu_pd (o + 2 * i + 8),    cc));
            a3 = _mm256_add_pd (a3, _mm256_mul_pd (_mm256_loadu_pd (o + 2 * i + 12),   cc));

            // (L0, R0, L1, R1) and (L2, R2, L3, R3) to (L0, L1, L2, L3) and (R0, R1, R2, R3).
            const __m256d lo01 = _mm256_permute2f128_pd (a0, a1, 0x20), hi01 = _mm256_permute2f128_pd (a0, a1, 0x31);
            const __m256d lo23 = _mm256_permute2f128_pd (a2, a3, 0x20), hi23 = _mm256_permute2f128_pd (a2, a3, 0x31);
            // lo01 is (L0, R0, L2, R2) and hi01 is (L1, R1, L3, R3). Unpacking works within each
            // 128-bit half, so without the permutes above the steps would come out as 0, 2, 1, 3.
            _mm256_storeu_pd (outL + i,     _mm256_unpacklo_pd (lo01, hi01));
            _mm256_storeu_pd (outR + i,     _mm256_unpackhi_pd (lo01, hi01));
            _mm256_storeu_pd (outL + i + 4, _mm256_unpacklo_pd (lo23, hi23));
            _mm256_storeu_pd (outR + i + 4, _mm256_unpackhi_pd (lo23, hi23));
        }

        // The outputs advance by i, not 2 * i as in upAvx, while e and o still hold two lanes per
        // step.
        if (i < n)
            downSse2 (e + 2 * i, o + 2 * i, outL + i, outR + i, n - i, c, centre);
    }

    /** Keeps the last `length` time steps of an interleaved history at its start: both lanes,
        or the left lane alone (a mono block leaves the right channel's history as it was). */
    void carry (double* history, int length, int advance, bool stereo) noexcept
    {
        // With a history of 59 and a block of 16, steps 16 to 74 move to 0 to 58. The ranges
        // overlap whenever the block is shorter than the history, which memcpy would not allow.
        if (stereo)
        {
            std::memmove (history, history + 2 * advance, sizeof (double) * 2 * (size_t) length);
            return;
        }

        // Ascending order is needed: each source lies ahead of its destination and has to be read
        // before a later pass overwrites it.
        for (int j = 0; j < length; ++j)
            history[2 * j] = history[2 * (j + advance)];
    }
}

//==============================================================================
HalfBandOversampler::HalfBandOversampler()
{
    const auto upDesign = Design::designFIRLowpassHalfBandEquirippleMethod (upTransition, upStopband);
    const auto downDesign = Design::designFIRLowpassHalfBandEquirippleMethod (downTransition, downStopband);
    // The kernels have their pair counts built in, 30 up and 20 down, so a design of another
    // length would be read at wrong offsets. The check acts in debug builds only.
    jassert ((int) upDesign->getFilterOrder() + 1 == upTaps && (int) downDesign->getFilterOrder() + 1 == downTaps);

    const double* u = upDesign->getRawCoefficients();
    // Index m counts pairs from the outer edge inward, the order in which the kernels sum them.
    // The skipped odd coefficients are the half-band zeros, and the upper half mirrors the lower.
    for (int m = 0; m < upPairs; ++m)
        upCoefficients[m] = u[2 * m];
    // Thirty pairs on even taps mean taps 0 to 118, so the centre is tap 59, an odd one that the
    // loop passes over.
    upCentre = u[upTaps / 2];

    const double* d = downDesign->getRawCoefficients();
    for (int m = 0; m < downPairs; ++m)
        downCoefficients[m] = d[2 * m];
    downCentre = d[downTaps / 2];

    avx = cpuHasAvx();
}

bool HalfBandOversampler::usesAvx() noexcept
{
    // Reports what the processor can do, not the avx flag, so setAvxAllowed (false) does not
    // change the answer.
    return cpuHasAvx();
}

void HalfBandOversampler::setAvxAllowed (bool allowed) noexcept
{
    // Permission alone cannot turn AVX on; the processor has to support it too.
    avx = allowed && cpuHasAvx();
}

void HalfBandOversampler::prepare (int maxBlockSize)
{
    // Counted in steps at the lower rate: a block of maxBlock steps has twice as many samples on
    // the oversampled side.
    maxBlock = std::max (1, maxBlockSize);
    up.assign ((size_t) (2 * (upHistory + maxBlock)), 0.0);
    downEven.assign ((size_t) (2 * (evenHistory + maxBlock)), 0.0);
    downOdd.assign ((size_t) (2 * (oddHistory + maxBlock)), 0.0);
    // Sized for processUp, which writes two samples per step; processDown needs half of it.
    spareRight.assign ((size_t) (2 * maxBlock), 0.0);
}

void HalfBandOversampler::reset() noexcept
{
    // Clears the filter memory without changing the buffer sizes, so prepare need not follow.
    std::fill (up.begin(), up.end(), 0.0);
    std::fill (downEven.begin(), downEven.end(), 0.0);
    std::fill (downOdd.begin(), downOdd.end(), 0.0);
}

void HalfBandOversampler::processUp (const double* const* input, double* const* output, int numChannels, int numSamples) noexcept
{
    // A block longer than maxBlock would overrun the buffers. A refused call leaves both the
    // output and the history untouched.
    if (numSamples <= 0 || numSamples > maxBlock || numChannels <= 0)
        return;

    const bool stereo = numChannels > 1;
    double* h = up.data();
    double* block = h + 2 * upHistory;

    for (int i = 0; i < numSamples; ++i)
    {
        // The doubling makes up for the two output phases each using about half of the filter's
        // gain: a constant input of 1 gives 2 * 0.5 = 1 on both. The whole input is copied before
        // any output is written, so the two may share memory.
        block[2 * i] = 2 * input[0][i];
        block[2 * i + 1] = stereo ? 2 * input[1][i] : 0.0;
    }

    // The kernels write both lanes regardless, so a mono block needs somewhere to put its right
    // side.
    double* right = stereo ? output[1] : spareRight.data();

    if (avx)
        upAvx (h, output[0], right, numSamples, upCoefficients, upCentre);
    else
        upSse2 (h, output[0], right, numSamples, upCoefficients, upCentre);

    // Must follow the kernel, which still reads the old history at the front of the buffer.
    carry (h, upHistory, numSamples, stereo);
}

void HalfBandOversampler::processDown (const double* const* input, double* const* output, int numChannels, int numSamples) noexcept
{
    if (numSamples <= 0 || numSamples > maxBlock || numChannels <= 0)
        return;

    const bool stereo = numChannels > 1;
    double* e = downEven.data();
    double* o = downOdd.data();
    double* evenBlock = e + 2 * evenHistory;
    double* oddBlock = o + 2 * oddHistory;

    const double* inL = input[0];
    const double* inR = stereo ? input[1] : nullptr;
    // numSamples counts output samples, so each input channel must hold 2 * numSamples. Input
    // samples 0, 2, 4 go to the even buffer and 1, 3, 5 to the odd one.
    for (int i = 0; i < numSamples; ++i)
    {
        evenBlock[2 * i] = inL[2 * i];
        oddBlock[2 * i] = inL[2 * i + 1];
        evenBlock[2 * i + 1] = stereo ? inR[2 * i] : 0.0;
        oddBlock[2 * i + 1] = stereo ? inR[2 * i + 1] : 0.0;
    }

    double* right = stereo ? output[1] : spareRight.data();

    if (avx)
        downAvx (e, o, output[0], right, numSamples, downCoefficients, downCentre);
    else
        downSse2 (e, o, output[0], right, numSamples, downCoefficients, downCentre);

    // Both phases advance by the same number of steps, which keeps the offset between pairs and
    // centre intact for the next block.
    carry (e, evenHistory, numSamples, stereo);
    carry (o, oddHistory, numSamples, stereo);
}
