#include "processor/engine/GrainRun.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <immintrin.h>
#define TORVANE_AVX2_KERNEL 1
#endif

namespace torvane
{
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
    // Two frames' weights for taps (a, b) as [a0 a0 b0 b0 | a1 a1 b1 b1], frames 0 and 1 of the
    // four in `a` and `b` (or 2 and 3, with `high`).
    __attribute__ ((target ("avx2,fma"))) inline __m256 weightPairs (__m128 a, __m128 b, bool high) noexcept
    {
        const __m128 u = high ? _mm_unpackhi_ps (a, b) : _mm_unpacklo_ps (a, b);
        return _mm256_set_m128 (_mm_unpackhi_ps (u, u), _mm_unpacklo_ps (u, u));
    }

    // Two frames from their four taps each: [L R x x | L R x x].
    __attribute__ ((target ("avx2,fma"))) inline __m256 twoFrames (const float* first, const float* second, __m256 early,
                                                                   __m256 late) noexcept
    {
        const __m256 taps01 = _mm256_set_m128 (_mm_loadu_ps (second), _mm_loadu_ps (first));
        const __m256 taps23 = _mm256_set_m128 (_mm_loadu_ps (second + 4), _mm_loadu_ps (first + 4));
        const __m256 sum = _mm256_fmadd_ps (taps23, late, _mm256_mul_ps (taps01, early));
        return _mm256_add_ps (sum, _mm256_permute_ps (sum, _MM_SHUFFLE (1, 0, 3, 2)));
    }

    template <bool withFeedback>
    __attribute__ ((target ("avx2,fma"))) int renderHighQuality (const HighQualityRun& run, float* wet, float* feedback,
                                                                 int begin, int end) noexcept
    {
        const __m256d rate = _mm256_set1_pd (run.rate), base = _mm256_set1_pd (run.base), four = _mm256_set1_pd (4.0);
        const __m128 half = _mm_set1_ps (0.5f), two = _mm_set1_ps (2.0f), three = _mm_set1_ps (3.0f), fourF = _mm_set1_ps (4.0f),
                     five = _mm_set1_ps (5.0f);
        const __m128 increment = _mm_set1_ps (run.windowIncrement), scale = _mm_set1_ps (run.windowScale);
        const __m256 wetGains = _mm256_setr_ps (run.wetLeft, run.wetRight, run.wetLeft, run.wetRight, run.wetLeft, run.wetRight,
                                                run.wetLeft, run.wetRight);
        const __m256 feedbackGains = _mm256_setr_ps (run.feedbackLeft, run.feedbackRight, run.feedbackLeft, run.feedbackRight,
                                                     run.feedbackLeft, run.feedbackRight, run.feedbackLeft, run.feedbackRight);
        const __m128i lowest = _mm_set1_epi32 (1), highest = _mm_set1_epi32 (run.length - 3);

        // The ring pass of the first frame; positions move monotonically, so it changes at most
        // by one ring at a time and is found again when a group leaves the ring.
        long long ring = static_cast<long long> ((run.base + run.rate * (run.elapsed + begin)) / run.length) * run.length;
        __m256d tau =
            _mm256_add_pd (_mm256_set1_pd (static_cast<double> (run.elapsed + begin)), _mm256_setr_pd (0.0, 1.0, 2.0, 3.0));
        int k = begin;
        for (; k + 4 <= end; k += 4, tau = _mm256_add_pd (tau, four))
        {
            const __m256d position =
                _mm256_sub_pd (_mm256_fmadd_pd (rate, tau, base), _mm256_set1_pd (static_cast<double> (ring)));
            const __m256d whole = _mm256_floor_pd (position);
            const __m128 t = _mm256_cvtpd_ps (_mm256_sub_pd (position, whole));
            const __m128i index = _mm256_cvttpd_epi32 (whole);
            const __m128i outside = _mm_or_si128 (_mm_cmplt_epi32 (index, lowest), _mm_cmpgt_epi32 (index, highest));
            if (_mm_movemask_epi8 (outside) != 0)
                break; // near the seam: the caller reads these frames and finds the next pass

            // Catmull-Rom weights of frames index - 1 .. index + 2.
            const __m128 t2 = _mm_mul_ps (t, t), t3 = _mm_mul_ps (t2, t);
            const __m128 wBefore = _mm_mul_ps (half, _mm_sub_ps (_mm_sub_ps (_mm_mul_ps (two, t2), t3), t));
            const __m128 wNow = _mm_mul_ps (half, _mm_add_ps (_mm_sub_ps (_mm_mul_ps (three, t3), _mm_mul_ps (five, t2)), two));
            const __m128 wNext = _mm_mul_ps (half, _mm_add_ps (_mm_sub_ps (_mm_mul_ps (fourF, t2), _mm_mul_ps (three, t3)), t));
            const __m128 wAfter = _mm_mul_ps (half, _mm_sub_ps (t3, t2));

            alignas (16) int offsets[4];
            _mm_store_si128 (reinterpret_cast<__m128i*> (offsets), _mm_slli_epi32 (_mm_sub_epi32 (index, lowest), 1));
            const float* f = run.frames;
            const __m256 frames01 = twoFrames (f + offsets[0], f + offsets[1], weightPairs (wBefore, wNow, false),
                                               weightPairs (wNext, wAfter, false));
            const __m256 frames23 =
                twoFrames (f + offsets[2], f + offsets[3], weightPairs (wBefore, wNow, true), weightPairs (wNext, wAfter, true));
            // [f0 f2 | f1 f3] as pairs, then in order.
            const __m256 mixed = _mm256_shuffle_ps (frames01, frames23, _MM_SHUFFLE (1, 0, 1, 0));
            const __m256 samples = _mm256_castpd_ps (_mm256_permute4x64_pd (_mm256_castps_pd (mixed), _MM_SHUFFLE (3, 1, 2, 0)));

            // The window as the table reads it, at single-precision phases.
            const __m128 tauF = _mm256_cvtpd_ps (tau);
            const __m128 phase = _mm_mul_ps (_mm_mul_ps (tauF, increment), scale);
            const __m128i point = _mm_cvttps_epi32 (phase);
            const __m128 between = _mm_sub_ps (phase, _mm_cvtepi32_ps (point));
            alignas (16) int points[4];
            _mm_store_si128 (reinterpret_cast<__m128i*> (points), point);
            const __m128 pairs01 = tablePairs (run.windowPoints, points[0], points[1]);
            const __m128 pairs23 = tablePairs (run.windowPoints, points[2], points[3]);
            const __m128 x0 = _mm_shuffle_ps (pairs01, pairs23, _MM_SHUFFLE (2, 0, 2, 0));
            const __m128 x1 = _mm_shuffle_ps (pairs01, pairs23, _MM_SHUFFLE (3, 1, 3, 1));
            const __m128 w = _mm_fmadd_ps (between, _mm_sub_ps (x1, x0), x0);

            const __m256 shaped = _mm256_mul_ps (samples, pairs (w));
            float* out = wet + 2 * k;
            _mm256_storeu_ps (out, _mm256_fmadd_ps (shaped, wetGains, _mm256_loadu_ps (out)));
            if constexpr (withFeedback)
            {
                float* back = feedback + 2 * k;
                _mm256_storeu_ps (back, _mm256_fmadd_ps (shaped, feedbackGains, _mm256_loadu_ps (back)));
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
