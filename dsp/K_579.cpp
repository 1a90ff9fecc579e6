#include "dsp/K_579.h"
#include <cmath>
#include <immintrin.h>

#include "dsp/CpuFeatures.h"

const float K_579::saturationTrimDown = std::pow (10.0f, -0.2f);

K_579::K_579() = default;

void K_579::setAmount (float y) noexcept
{
    amount.store (y <= 0.0001f ? 0.0f : juce::jmin (1.0f, y), std::memory_order_relaxed);
    amountChanged.store (true, std::memory_order_release);
    process.store (&K_579::saturatingProcess, std::memory_order_relaxed);
}

void K_579::reset() noexcept
{
    shaper.store (&K_579::clipShaper, std::memory_order_relaxed);
}

void K_579::clearState() noexcept
{
    amountChanged.store (false, std::memory_order_relaxed);   // an amount set before stays cleared
    for (auto& smoothed : amountSmoothed)
        smoothed.setCurrentAndTargetValue (0.0);
}

namespace
{
    /** The clip shaper's arithmetic, inlined into the block loop. A zero input comes out as the
        same signed zero through every pass, so it is returned at once. */
    inline double shapeClip (float u, float trim) noexcept
    {
        if (u == 0.0f)
            return (double) u;

        float s = static_cast<float> (juce::jlimit (-1.0, 1.0, (double) u));

        for (int pass = 0; pass < 3; ++pass)
        {
            const float sq = s * s;
            s = static_cast<float> ((1.0 - sq / 3.0) * (1.5 * s));
        }

        return (double) static_cast<float> (s * trim);
    }
}

inline void K_579::saturate (double* x, int channel) noexcept
{
    const float k = static_cast<float> (amountSmoothed[channel].getNextValue());
    const float u = static_cast<float> (k * *x);
    const ShaperFn shape = shaper.load (std::memory_order_relaxed);
    const double y = shape == &K_579::clipShaper ? shapeClip (u, saturationTrimDown) : shape (u);
    *x = (double) (1.0f - k) * *x + y;
}

namespace
{
    // The saturating step, several samples per register: each lane runs the scalar sequence of
    // saturate() and shapeClip() operation by operation (single-precision steps in float lanes,
    // the three divisions by 3 kept as divisions), so the result is the scalar one bit for bit.
    // A zero input needs no early return here: it passes every step as the same signed zero.
    inline void saturateTwo (double* x, const float* k, float trim) noexcept
    {
        const __m128d xs = _mm_loadu_pd (x);
        const __m128 kf = _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (k)));   // k[0], k[1]
        const __m128d kd = _mm_cvtps_pd (kf);

        const __m128 u = _mm_cvtpd_ps (_mm_mul_pd (kd, xs));
        __m128 sf = _mm_cvtpd_ps (_mm_min_pd (_mm_set1_pd (1.0), _mm_max_pd (_mm_set1_pd (-1.0), _mm_cvtps_pd (u))));

        for (int pass = 0; pass < 3; ++pass)
        {
            const __m128d sq = _mm_cvtps_pd (_mm_mul_ps (sf, sf));
            const __m128d sd = _mm_cvtps_pd (sf);
            const __m128d t = _mm_mul_pd (_mm_sub_pd (_mm_set1_pd (1.0), _mm_div_pd (sq, _mm_set1_pd (3.0))),
                                          _mm_mul_pd (_mm_set1_pd (1.5), sd));
            sf = _mm_cvtpd_ps (t);
        }

        const __m128d y = _mm_cvtps_pd (_mm_mul_ps (sf, _mm_set1_ps (trim)));
        const __m128d dryGain = _mm_cvtps_pd (_mm_sub_ps (_mm_set1_ps (1.0f), kf));
        _mm_storeu_pd (x, _mm_add_pd (_mm_mul_pd (dryGain, xs), y));
    }

    __attribute__ ((target ("avx")))
    void saturateFours (double* x, const float* k, int n, float trim) noexcept
    {
        int i = 0;
        for (; i + 4 <= n; i += 4)
        {
            const __m256d xs = _mm256_loadu_pd (x + i);
            const __m128 kf = _mm_loadu_ps (k + i);
            const __m256d kd = _mm256_cvtps_pd (kf);

            const __m128 u = _mm256_cvtpd_ps (_mm256_mul_pd (kd, xs));
            __m128 sf = _mm256_cvtpd_ps (_mm256_min_pd (_mm256_set1_pd (1.0),
                                                        _mm256_max_pd (_mm256_set1_pd (-1.0), _mm256_cvtps_pd (u))));

            for (int pass = 0; pass < 3; ++pass)
            {
                const __m256d sq = _mm256_cvtps_pd (_mm_mul_ps (sf, sf));
                const __m256d sd = _mm256_cvtps_pd (sf);
                const __m256d t = _mm256_mul_pd (_mm256_sub_pd (_mm256_set1_pd (1.0), _mm256_div_pd (sq, _mm256_set1_pd (3.0))),
                                                 _mm256_mul_pd (_mm256_set1_pd (1.5), sd));
                sf = _mm256_cvtpd_ps (t);
            }

            const __m256d y = _mm256_cvtps_pd (_mm_mul_ps (sf, _mm_set1_ps (trim)));
            const __m256d dryGain = _mm256_cvtps_pd (_mm_sub_ps (_mm_set1_ps (1.0f), kf));
            _mm256_storeu_pd (x + i, _mm256_add_pd (_mm256_mul_pd (dryGain, xs), y));
        }

        for (; i + 2 <= n; i += 2)
            saturateTwo (x + i, k + i, trim);
    }

    void saturateTwos (double* x, const float* k, int n, float trim) noexcept
    {
        for (int i = 0; i + 2 <= n; i += 2)
            saturateTwo (x + i, k + i, trim);
    }
}

void K_579::processBlock (juce::dsp::AudioBlock<double>& block) noexcept
{
    const auto numChannels = juce::jmin ((int) block.getNumChannels(), 2);
    const auto numSamples = (int) block.getNumSamples();
    takeUpAmount();

    // Only the saturating process changes samples, and only of channels 0 and 1; the choice is
    // read once per block.
    if (process.load (std::memory_order_relaxed) != &K_579::saturatingProcess || numSamples <= 0)
        return;

    const bool clip = shaper.load (std::memory_order_relaxed) == &K_579::clipShaper;
    const bool avx = cpuHasAvx();
    constexpr int chunk = 64;
    float k[chunk];

    for (int ch = 0; ch < numChannels; ++ch)
    {
        double* data = block.getChannelPointer ((size_t) ch);

        for (int start = 0; start < numSamples; start += chunk)
        {
            const int n = juce::jmin (chunk, numSamples - start);
            double* x = data + start;

            if (! clip)
            {
                for (int i = 0; i < n; ++i)
                    saturate (x + i, ch);
                continue;
            }

            // The per-sample amounts first: the smoother is a sequence, the shaping is not.
            auto& smoothed = amountSmoothed[ch];
            for (int i = 0; i < n; ++i)
                k[i] = static_cast<float> (smoothed.getNextValue());

            if (avx)
                saturateFours (x, k, n, saturationTrimDown);
            else
                saturateTwos (x, k, n, saturationTrimDown);

            if ((n & 1) != 0)
            {
                const int last = n - 1;
                const float u = static_cast<float> (k[last] * x[last]);
                x[last] = (double) (1.0f - k[last]) * x[last] + shapeClip (u, saturationTrimDown);
            }
        }
    }
}

void K_579::saturatingProcess (K_579& self, double* x, int channel) noexcept
{
    if (channel < 0 || channel > 1)
        return;

    self.saturate (x, channel);
}

double K_579::clipShaper (float u) noexcept
{
    return shapeClip (u, saturationTrimDown);
}
