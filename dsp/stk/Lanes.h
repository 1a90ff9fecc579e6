#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

// SSE2 is the x86-64 baseline: no flag needed there. Elsewhere only the one-lane type exists.
#if defined (__SSE2__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 2)
 #define K562_SSE2_LANES 1
 #include <emmintrin.h>
#else
 #define K562_SSE2_LANES 0
#endif

/** Lane types for running several identical per-sample models side by side, one model per lane.
    Each lane does exactly what the one-lane type does with plain double and float: the same IEEE
    operations, roundings to single precision, std::min / std::max results (NaN and signed zeros
    included) and selections, so a model written once over a lane type gives the same bits in
    every lane as it gives alone. Only + - * / and the functions below are offered; nothing that
    a lane could compute differently (no fused or approximate operations). */
namespace stk::lanes
{

//==============================================================================
/** One lane: the reference. */
struct Scalar
{
    static constexpr size_t width = 1;
    using Double = double;
    using Float = float;

    /** A lane value made of one value per lane, laneValue (k) called for k = 0, 1, ... in order. */
    template <typename LaneValue>
    static Double make (LaneValue&& laneValue) noexcept         { return laneValue (size_t (0)); }
    /** The value of lane k. */
    static double lane (Double x, size_t) noexcept              { return x; }

    /** Linear interpolation in a table at a position in [0, size): as stk::SineWave's lookup. */
    static Double interpolate (const double* table, Double position) noexcept
    {
        const auto index = (unsigned) position;
        const double alpha = position - (double) index;
        return table[index] + alpha * (table[index + 1] - table[index]);
    }
};

inline double minOf (double a, double b) noexcept               { return std::min (a, b); }
inline double maxOf (double a, double b) noexcept               { return std::max (a, b); }
inline double absOf (double x) noexcept                         { return std::abs (x); }
inline double select (bool m, double a, double b) noexcept      { return m ? a : b; }
inline float select (bool m, float a, float b) noexcept         { return m ? a : b; }
inline bool either (bool a, bool b) noexcept                    { return a || b; }
inline bool both (bool a, bool b) noexcept                      { return a && b; }
inline bool isFinite (double x) noexcept                        { return std::isfinite (x); }
inline float toFloat (double x) noexcept                        { return static_cast<float> (x); }
inline double toDouble (float x) noexcept                       { return (double) x; }

#if K562_SSE2_LANES
//==============================================================================
/** Two doubles; a plain double broadcasts to both lanes. */
struct Double2
{
    __m128d v;

    Double2() noexcept = default;
    Double2 (double x) noexcept : v (_mm_set1_pd (x)) {}
    explicit Double2 (__m128d x) noexcept : v (x) {}

    Double2& operator+= (Double2 o) noexcept    { v = _mm_add_pd (v, o.v); return *this; }
    Double2& operator-= (Double2 o) noexcept    { v = _mm_sub_pd (v, o.v); return *this; }
};

struct DoubleMask2 { __m128d v; };

inline Double2 operator+ (Double2 a, Double2 b) noexcept        { return Double2 (_mm_add_pd (a.v, b.v)); }
inline Double2 operator- (Double2 a, Double2 b) noexcept        { return Double2 (_mm_sub_pd (a.v, b.v)); }
inline Double2 operator* (Double2 a, Double2 b) noexcept        { return Double2 (_mm_mul_pd (a.v, b.v)); }
inline Double2 operator/ (Double2 a, Double2 b) noexcept        { return Double2 (_mm_div_pd (a.v, b.v)); }
inline DoubleMask2 operator== (Double2 a, Double2 b) noexcept   { return { _mm_cmpeq_pd (a.v, b.v) }; }
inline DoubleMask2 operator!= (Double2 a, Double2 b) noexcept   { return { _mm_cmpneq_pd (a.v, b.v) }; }
inline DoubleMask2 operator< (Double2 a, Double2 b) noexcept    { return { _mm_cmplt_pd (a.v, b.v) }; }
inline DoubleMask2 operator> (Double2 a, Double2 b) noexcept    { return { _mm_cmpgt_pd (a.v, b.v) }; }

// std::min (a, b) is (b < a) ? b : a and std::max (a, b) is (a < b) ? b : a; minpd / maxpd return
// their second operand unless the comparison of the first with it holds, so the operands swap.
inline Double2 minOf (Double2 a, Double2 b) noexcept            { return Double2 (_mm_min_pd (b.v, a.v)); }
inline Double2 maxOf (Double2 a, Double2 b) noexcept            { return Double2 (_mm_max_pd (b.v, a.v)); }
inline Double2 absOf (Double2 x) noexcept                       { return Double2 (_mm_andnot_pd (_mm_set1_pd (-0.0), x.v)); }
inline DoubleMask2 either (DoubleMask2 a, DoubleMask2 b) noexcept { return { _mm_or_pd (a.v, b.v) }; }
inline DoubleMask2 both (DoubleMask2 a, DoubleMask2 b) noexcept { return { _mm_and_pd (a.v, b.v) }; }
/** x - x is +0 for every finite x, NaN for infinities and NaN. */
inline DoubleMask2 isFinite (Double2 x) noexcept                { return { _mm_cmpeq_pd (_mm_sub_pd (x.v, x.v), _mm_setzero_pd()) }; }

inline Double2 select (DoubleMask2 m, Double2 a, Double2 b) noexcept
{
    return Double2 (_mm_or_pd (_mm_and_pd (m.v, a.v), _mm_andnot_pd (m.v, b.v)));
}

/** Two floats in the low half of a register (the high half is kept at 0). */
struct Float2
{
    __m128 v;

    Float2() noexcept = default;
    Float2 (float x) noexcept : v (_mm_set_ps (0.0f, 0.0f, x, x)) {}
    explicit Float2 (__m128 x) noexcept : v (x) {}
};

struct FloatMask2 { __m128 v; };

inline Float2 operator+ (Float2 a, Float2 b) noexcept           { return Float2 (_mm_add_ps (a.v, b.v)); }
inline Float2 operator- (Float2 a, Float2 b) noexcept           { return Float2 (_mm_sub_ps (a.v, b.v)); }
inline Float2 operator* (Float2 a, Float2 b) noexcept           { return Float2 (_mm_mul_ps (a.v, b.v)); }
inline FloatMask2 operator< (Float2 a, Float2 b) noexcept       { return { _mm_cmplt_ps (a.v, b.v) }; }
inline FloatMask2 operator> (Float2 a, Float2 b) noexcept       { return { _mm_cmpgt_ps (a.v, b.v) }; }

inline Float2 select (FloatMask2 m, Float2 a, Float2 b) noexcept
{
    return Float2 (_mm_or_ps (_mm_and_ps (m.v, a.v), _mm_andnot_ps (m.v, b.v)));
}

/** Rounds to single precision as a cast does (the current rounding mode, nearest). */
inline Float2 toFloat (Double2 x) noexcept                      { return Float2 (_mm_cvtpd_ps (x.v)); }
inline Double2 toDouble (Float2 x) noexcept                     { return Double2 (_mm_cvtps_pd (x.v)); }

/** Two lanes of SSE2. */
struct Sse2
{
    static constexpr size_t width = 2;
    using Double = Double2;
    using Float = Float2;

    // Lanes that come one at a time (from a call per lane) are joined in registers: through memory,
    // one load of both would have to wait for the two stores to reach the cache.
    template <typename LaneValue>
    static Double make (LaneValue&& laneValue) noexcept
    {
        const double lane0 = laneValue (size_t (0));
        const double lane1 = laneValue (size_t (1));
        return Double2 (_mm_set_pd (lane1, lane0));
    }

    static double lane (Double x, size_t k) noexcept
    {
        return _mm_cvtsd_f64 (k == 0 ? x.v : _mm_unpackhi_pd (x.v, x.v));
    }


    static Double interpolate (const double* table, Double position) noexcept
    {
        // Truncation toward zero, as the one-lane (unsigned) cast does for positions in [0, size).
        const __m128i index = _mm_cvttpd_epi32 (position.v);
        const Double2 alpha = position - Double2 (_mm_cvtepi32_pd (index));
        const __m128d pair0 = _mm_loadu_pd (table + _mm_cvtsi128_si32 (index));
        const __m128d pair1 = _mm_loadu_pd (table + _mm_cvtsi128_si32 (_mm_shuffle_epi32 (index, 1)));
        const Double2 below (_mm_unpacklo_pd (pair0, pair1)), above (_mm_unpackhi_pd (pair0, pair1));
        return below + alpha * (above - below);
    }
};
#endif

} // namespace stk::lanes
