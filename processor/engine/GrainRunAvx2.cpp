#include "processor/engine/GrainRun.h"

#include <cmath>

#if defined(__x86_64__) || defined(_M_X64)
#include <immintrin.h>
#define TORVANE_AVX2_KERNEL 1
#endif

namespace torvane
{
FixedPositions fixedPositionsOf (const HighQualityRun& run, int k) noexcept
{
    // The ring pass of frame k: positions move monotonically, so the pass changes at most by one
    // ring at a time, and a kernel finds it again when its frames leave the ring.
    const double position = run.base + run.rate * (run.elapsed + k);
    const double ring = std::floor (position / run.length) * run.length;
    const auto fixed = [] (double x) { return static_cast<long long> (std::floor (x * 4294967296.0 + 0.5)); };
    const long long rate = fixed (run.rate);
    return {fixed (run.base - ring) + rate * (run.elapsed + k), rate};
}

#if TORVANE_AVX2_KERNEL
bool processorHasAvx2AndFma() noexcept
{
    __builtin_cpu_init(); // may run before the runtime's own initialisation (a static's initialiser)
    return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
}

namespace
{
    // The window table's points i and i + 1 for two phases: [x0(a) x1(a) x0(b) x1(b)]. Plain
    // loads: gathers are slow on some processors that have them.
    __attribute__ ((target ("avx2,fma"))) inline __m128 tablePairs (const float* table, int a, int b) noexcept
    {
        return _mm_castsi128_ps (_mm_unpacklo_epi64 (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (table + a)),
                                                     _mm_loadl_epi64 (reinterpret_cast<const __m128i*> (table + b))));
    }

    // Four frames' (left, right) pairs of one per-frame value: [v0 v0 v1 v1 | v2 v2 v3 v3].
    __attribute__ ((target ("avx2,fma"))) inline __m256 pairs (__m128 v) noexcept
    {
        return _mm256_set_m128 (_mm_unpackhi_ps (v, v), _mm_unpacklo_ps (v, v));
    }

    // Four output frames from their taps (each load: a frame's two channels at both taps).
    template <bool withFeedback>
    __attribute__ ((target ("avx2,fma"))) inline void four (__m128 taps0, __m128 taps1, __m128 taps2, __m128 taps3,
                                                            __m128 fraction, __m128 w, float* wet, float* feedback,
                                                            __m256 wetGains, __m256 feedbackGains) noexcept
    {
        const __m256 even = _mm256_set_m128 (taps2, taps0), odd = _mm256_set_m128 (taps3, taps1);
        const __m256 now = _mm256_shuffle_ps (even, odd, _MM_SHUFFLE (1, 0, 1, 0));
        const __m256 next = _mm256_shuffle_ps (even, odd, _MM_SHUFFLE (3, 2, 3, 2));
        const __m256 shaped = _mm256_mul_ps (_mm256_fmadd_ps (pairs (fraction), _mm256_sub_ps (next, now), now), pairs (w));
        _mm256_storeu_ps (wet, _mm256_fmadd_ps (shaped, wetGains, _mm256_loadu_ps (wet)));
        if constexpr (withFeedback)
            _mm256_storeu_ps (feedback, _mm256_fmadd_ps (shaped, feedbackGains, _mm256_loadu_ps (feedback)));
    }

    template <bool withFeedback>
    __attribute__ ((target ("avx2,fma"))) int render (const GrainRun& run, float* wet, float* feedback, int begin,
                                                      int end) noexcept
    {
        const __m256 rate = _mm256_set1_ps (run.rate), base = _mm256_set1_ps (run.base);
        const __m256 increment = _mm256_set1_ps (run.windowIncrement), eight = _mm256_set1_ps (8.0f);
        const __m256 scale = _mm256_set1_ps (run.windowScale);
        const __m256 wetGains = _mm256_setr_ps (run.wetLeft, run.wetRight, run.wetLeft, run.wetRight, run.wetLeft, run.wetRight,
                                                run.wetLeft, run.wetRight);
        const __m256 feedbackGains = _mm256_setr_ps (run.feedbackLeft, run.feedbackRight, run.feedbackLeft, run.feedbackRight,
                                                     run.feedbackLeft, run.feedbackRight, run.feedbackLeft, run.feedbackRight);
        const __m256i firstIndex = _mm256_set1_epi32 (run.firstIndex);

        // tau counts in floats, exact below 2^24 (the caller keeps grains shorter than that).
        __m256 tau = _mm256_add_ps (_mm256_set1_ps (static_cast<float> (run.elapsed + begin)),
                                    _mm256_setr_ps (0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f));
        int k = begin;
        for (; k + 8 <= end; k += 8, tau = _mm256_add_ps (tau, eight))
        {
            // The source position exactly as the SSE2 kernel forms it (no fused step), so both
            // kernels pick the same taps.
            __m256 product = _mm256_mul_ps (rate, tau);
            __asm__("" : "+x"(product)); // kept apart: a fused multiply-add would round differently
            const __m256 position = _mm256_add_ps (product, base);
            const __m256i index = _mm256_cvttps_epi32 (position);
            const __m256 fraction = _mm256_sub_ps (position, _mm256_cvtepi32_ps (index));

            const __m256 phase = _mm256_mul_ps (_mm256_mul_ps (tau, increment), scale);
            const __m256i point = _mm256_cvttps_epi32 (phase);
            const __m256 between = _mm256_sub_ps (phase, _mm256_cvtepi32_ps (point));
            alignas (32) int points[8];
            _mm256_store_si256 (reinterpret_cast<__m256i*> (points), point);
            const __m256 pairs0145 = _mm256_set_m128 (tablePairs (run.windowPoints, points[4], points[5]),
                                                      tablePairs (run.windowPoints, points[0], points[1]));
            const __m256 pairs2367 = _mm256_set_m128 (tablePairs (run.windowPoints, points[6], points[7]),
                                                      tablePairs (run.windowPoints, points[2], points[3]));
            const __m256 x0 = _mm256_shuffle_ps (pairs0145, pairs2367, _MM_SHUFFLE (2, 0, 2, 0));
            const __m256 x1 = _mm256_shuffle_ps (pairs0145, pairs2367, _MM_SHUFFLE (3, 1, 3, 1));
            const __m256 w = _mm256_fmadd_ps (between, _mm256_sub_ps (x1, x0), x0);

            alignas (32) int offsets[8];
            _mm256_store_si256 (reinterpret_cast<__m256i*> (offsets),
                                _mm256_slli_epi32 (_mm256_sub_epi32 (index, firstIndex), 1));
            const float* f = run.frames;
            float* out = wet + 2 * k;
            float* back = feedback + 2 * k;
            four<withFeedback> (_mm_loadu_ps (f + offsets[0]), _mm_loadu_ps (f + offsets[1]), _mm_loadu_ps (f + offsets[2]),
                                _mm_loadu_ps (f + offsets[3]), _mm256_castps256_ps128 (fraction), _mm256_castps256_ps128 (w), out,
                                back, wetGains, feedbackGains);
            four<withFeedback> (_mm_loadu_ps (f + offsets[4]), _mm_loadu_ps (f + offsets[5]), _mm_loadu_ps (f + offsets[6]),
                                _mm_loadu_ps (f + offsets[7]), _mm256_extractf128_ps (fraction, 1), _mm256_extractf128_ps (w, 1),
                                out + 8, back + 8, wetGains, feedbackGains);
        }
        return k;
    }
} // namespace

int renderRunAvx2 (const GrainRun& run, float* wet, float* feedback, bool withFeedback, int begin, int end) noexcept
{
    return withFeedback ? render<true> (run, wet, feedback, begin, end) : render<false> (run, wet, feedback, begin, end);
}

namespace
{
    // One tap's (left, right) pairs of four frames, [a b | c d], from loads of two taps each:
    // `ac` holds frames a and c, `bd` frames b and d; `earlier` picks the first of the two taps.
    __attribute__ ((target ("avx2,fma"))) inline __m256 tapOfFour (__m256 ac, __m256 bd, bool earlier) noexcept
    {
        const __m256d x = _mm256_castps_pd (ac), y = _mm256_castps_pd (bd);
        return _mm256_castpd_ps (earlier ? _mm256_unpacklo_pd (x, y) : _mm256_unpackhi_pd (x, y));
    }

    // Two neighbouring taps' (left, right) pairs of two frames, one frame per half.
    __attribute__ ((target ("avx2,fma"))) inline __m256 twoTaps (const float* low, const float* high) noexcept
    {
        return _mm256_set_m128 (_mm_loadu_ps (high), _mm_loadu_ps (low));
    }

    // Four frames read with the Catmull-Rom cubic, as (left, right) pairs in order: their taps
    // start at offsets[0..3] (frame index - 1, in floats) and `t` holds the fractions as pairs.
    __attribute__ ((target ("avx2,fma"))) inline __m256 catmullRomFour (const float* f, const int* offsets, __m256 t) noexcept
    {
        const __m256 early0 = twoTaps (f + offsets[0], f + offsets[2]), early1 = twoTaps (f + offsets[1], f + offsets[3]);
        const __m256 late0 = twoTaps (f + offsets[0] + 4, f + offsets[2] + 4);
        const __m256 late1 = twoTaps (f + offsets[1] + 4, f + offsets[3] + 4);
        const __m256 before = tapOfFour (early0, early1, true), now = tapOfFour (early0, early1, false);
        const __m256 next = tapOfFour (late0, late1, true), after = tapOfFour (late0, late1, false);

        // The cubic's coefficients in t, then Horner's scheme.
        const __m256 slope = _mm256_mul_ps (_mm256_set1_ps (0.5f), _mm256_sub_ps (next, before));
        const __m256 curve = _mm256_fmadd_ps (
            _mm256_set1_ps (-0.5f), after,
            _mm256_fmadd_ps (_mm256_set1_ps (2.0f), next, _mm256_fmadd_ps (_mm256_set1_ps (-2.5f), now, before)));
        const __m256 cubic = _mm256_fmadd_ps (_mm256_set1_ps (0.5f), _mm256_sub_ps (after, before),
                                              _mm256_mul_ps (_mm256_set1_ps (1.5f), _mm256_sub_ps (now, next)));
        return _mm256_fmadd_ps (t, _mm256_fmadd_ps (t, _mm256_fmadd_ps (t, cubic, curve), slope), now);
    }

    template <bool withFeedback>
    __attribute__ ((target ("avx2,fma"))) int renderHighQuality (const HighQualityRun& run, float* wet, float* feedback,
                                                                 int begin, int end) noexcept
    {
        const __m256 increment = _mm256_set1_ps (run.windowIncrement), scale = _mm256_set1_ps (run.windowScale);
        const __m256 wetGains = _mm256_setr_ps (run.wetLeft, run.wetRight, run.wetLeft, run.wetRight, run.wetLeft, run.wetRight,
                                                run.wetLeft, run.wetRight);
        const __m256 feedbackGains = _mm256_setr_ps (run.feedbackLeft, run.feedbackRight, run.feedbackLeft, run.feedbackRight,
                                                     run.feedbackLeft, run.feedbackRight, run.feedbackLeft, run.feedbackRight);
        const __m256i lowest = _mm256_set1_epi32 (1), highest = _mm256_set1_epi32 (run.length - 3);
        const __m256i low4 = _mm256_setr_epi32 (0, 0, 1, 1, 2, 2, 3, 3), high4 = _mm256_setr_epi32 (4, 4, 5, 5, 6, 6, 7, 7);

        // Source positions in fixed point (one vector holds frames 0, 1, 4 and 5 of a step, the
        // other 2, 3, 6 and 7, so that their halves interleave into frame order).
        const FixedPositions start = fixedPositionsOf (run, begin);
        const auto at = [start] (int frame) { return start.first + start.rate * frame; };
        __m256i position0145 = _mm256_setr_epi64x (at (0), at (1), at (4), at (5));
        __m256i position2367 = _mm256_setr_epi64x (at (2), at (3), at (6), at (7));
        const __m256i step = _mm256_set1_epi64x (8 * start.rate);
        const __m256 fractionUnit = _mm256_set1_ps (1.0f / 2147483648.0f); // 2^-31
        // tau counts in floats, exact below 2^24, for the window.
        __m256 tau = _mm256_add_ps (_mm256_set1_ps (static_cast<float> (run.elapsed + begin)),
                                    _mm256_setr_ps (0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f));
        int k = begin;
        for (; k + 8 <= end; k += 8, position0145 = _mm256_add_epi64 (position0145, step),
                                     position2367 = _mm256_add_epi64 (position2367, step),
                                     tau = _mm256_add_ps (tau, _mm256_set1_ps (8.0f)))
        {
            // The frames (upper halves) and the fractions (lower halves, rounded to single precision).
            const __m256 halves0145 = _mm256_castsi256_ps (position0145), halves2367 = _mm256_castsi256_ps (position2367);
            const __m256i index = _mm256_castps_si256 (_mm256_shuffle_ps (halves0145, halves2367, _MM_SHUFFLE (3, 1, 3, 1)));
            const __m256i outside = _mm256_or_si256 (_mm256_cmpgt_epi32 (lowest, index), _mm256_cmpgt_epi32 (index, highest));
            if (! _mm256_testz_si256 (outside, outside))
                break; // near the seam: the caller reads these frames and finds the next pass
            const __m256i fraction = _mm256_castps_si256 (_mm256_shuffle_ps (halves0145, halves2367, _MM_SHUFFLE (2, 0, 2, 0)));
            const __m256 t = _mm256_mul_ps (_mm256_cvtepi32_ps (_mm256_srli_epi32 (fraction, 1)), fractionUnit);

            alignas (32) int offsets[8];
            _mm256_store_si256 (reinterpret_cast<__m256i*> (offsets), _mm256_slli_epi32 (_mm256_sub_epi32 (index, lowest), 1));
            const __m256 samples0 = catmullRomFour (run.frames, offsets, _mm256_permutevar8x32_ps (t, low4));
            const __m256 samples1 = catmullRomFour (run.frames, offsets + 4, _mm256_permutevar8x32_ps (t, high4));

            // The window as the table reads it, at single-precision phases.
            const __m256 phase = _mm256_mul_ps (_mm256_mul_ps (tau, increment), scale);
            const __m256i point = _mm256_cvttps_epi32 (phase);
            const __m256 between = _mm256_sub_ps (phase, _mm256_cvtepi32_ps (point));
            alignas (32) int points[8];
            _mm256_store_si256 (reinterpret_cast<__m256i*> (points), point);
            const __m256 pairs0145 = _mm256_set_m128 (tablePairs (run.windowPoints, points[4], points[5]),
                                                      tablePairs (run.windowPoints, points[0], points[1]));
            const __m256 pairs2367 = _mm256_set_m128 (tablePairs (run.windowPoints, points[6], points[7]),
                                                      tablePairs (run.windowPoints, points[2], points[3]));
            const __m256 x0 = _mm256_shuffle_ps (pairs0145, pairs2367, _MM_SHUFFLE (2, 0, 2, 0));
            const __m256 x1 = _mm256_shuffle_ps (pairs0145, pairs2367, _MM_SHUFFLE (3, 1, 3, 1));
            const __m256 w = _mm256_fmadd_ps (between, _mm256_sub_ps (x1, x0), x0);

            const __m256 shaped0 = _mm256_mul_ps (samples0, _mm256_permutevar8x32_ps (w, low4));
            const __m256 shaped1 = _mm256_mul_ps (samples1, _mm256_permutevar8x32_ps (w, high4));
            float* out = wet + 2 * k;
            _mm256_storeu_ps (out, _mm256_fmadd_ps (shaped0, wetGains, _mm256_loadu_ps (out)));
            _mm256_storeu_ps (out + 8, _mm256_fmadd_ps (shaped1, wetGains, _mm256_loadu_ps (out + 8)));
            if constexpr (withFeedback)
            {
                float* back = feedback + 2 * k;
                _mm256_storeu_ps (back, _mm256_fmadd_ps (shaped0, feedbackGains, _mm256_loadu_ps (back)));
                _mm256_storeu_ps (back + 8, _mm256_fmadd_ps (shaped1, feedbackGains, _mm256_loadu_ps (back + 8)));
            }
        }
        return k;
    }
} // namespace

int renderHighQualityAvx2 (const HighQualityRun& run, float* wet, float* feedback, bool withFeedback, int begin, int end) noexcept
{
    return withFeedback ? renderHighQuality<true> (run, wet, feedback, begin, end)
                        : renderHighQuality<false> (run, wet, feedback, begin, end);
}
#else
bool processorHasAvx2AndFma() noexcept { return false; }
int renderRunAvx2 (const GrainRun&, float*, float*, bool, int begin, int) noexcept { return begin; }
int renderHighQualityAvx2 (const HighQualityRun&, float*, float*, bool, int begin, int) noexcept { return begin; }
#endif
} // namespace torvane
