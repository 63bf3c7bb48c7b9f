#include "processor/engine/GrainRenderer.h"

#include "processor/engine/GrainRun.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TORVANE_GRAIN_SSE2 1
#endif

namespace torvane
{
namespace
{
    using Run = GrainRun;

    // Chosen once, by what the processor can run; tests and benchmarks may pick the other.
    std::atomic<GrainRenderer::Kernel> chosenKernel {processorHasAvx2AndFma() ? GrainRenderer::Kernel::avx2
                                                                              : GrainRenderer::Kernel::sse2};

    int indexAt (const Run& run, int k) noexcept
    {
        return static_cast<int> (run.rate * static_cast<float> (run.elapsed + k) + run.base);
    }

    // The innermost loop: no branch on the window or the ring's wrap, both channels and both
    // interpolation taps read from one run of contiguous memory. Also the reference that the
    // vector path below must equal bit for bit.
    template <bool withFeedback>
    void renderScalar (const Run& run, const WindowTable& window, float* wet, float* feedback, int begin, int end) noexcept
    {
        for (int k = begin; k < end; ++k)
        {
            const auto tau = static_cast<float> (run.elapsed + k);
            const float position = run.rate * tau + run.base;
            const int index = static_cast<int> (position);
            const float fraction = position - static_cast<float> (index);
            const float* taps = run.frames + 2 * (index - run.firstIndex);
            const float left = (1.0f - fraction) * taps[0] + fraction * taps[2];
            const float right = (1.0f - fraction) * taps[1] + fraction * taps[3];
            const float w = window.readUnclamped (tau * run.windowIncrement);
            const float shapedLeft = left * w, shapedRight = right * w;

            wet[2 * k] += shapedLeft * run.wetLeft;
            wet[2 * k + 1] += shapedRight * run.wetRight;
            if constexpr (withFeedback)
            {
                feedback[2 * k] += shapedLeft * run.feedbackLeft;
                feedback[2 * k + 1] += shapedRight * run.feedbackRight;
            }
        }
    }

#if TORVANE_GRAIN_SSE2
    // The window of four frames as readUnclamped computes it, its two points gathered per lane.
    __m128 windowOfFour (const float* table, __m128 tau, __m128 increment, __m128 scaler) noexcept
    {
        const __m128 phase = _mm_mul_ps (_mm_mul_ps (tau, increment), scaler);
        const __m128i point = _mm_cvttps_epi32 (phase); // phases lie in 0..1
        const __m128 between = _mm_sub_ps (phase, _mm_cvtepi32_ps (point));

        alignas (16) int points[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (points), point);
        const auto pairAt = [table] (int i) { return _mm_loadl_epi64 (reinterpret_cast<const __m128i*> (table + i)); };
        const __m128 pairs01 = _mm_castsi128_ps (_mm_unpacklo_epi64 (pairAt (points[0]), pairAt (points[1])));
        const __m128 pairs23 = _mm_castsi128_ps (_mm_unpacklo_epi64 (pairAt (points[2]), pairAt (points[3])));
        const __m128 x0 = _mm_shuffle_ps (pairs01, pairs23, _MM_SHUFFLE (2, 0, 2, 0));
        const __m128 x1 = _mm_shuffle_ps (pairs01, pairs23, _MM_SHUFFLE (3, 1, 3, 1));
        return _mm_add_ps (x0, _mm_mul_ps (between, _mm_sub_ps (x1, x0)));
    }

    // Four frames per step, with the scalar path's operations in its order (no fused or
    // reassociated arithmetic), so the results are identical. Lanes hold (left, right) of two
    // frames: one unaligned load gives a frame's two channels at both taps, and the blended
    // pair is already in the interleaved layout of the accumulators. Returns where it stopped.
    template <bool withFeedback>
    int renderVector (const Run& run, const WindowTable& window, float* wet, float* feedback, int begin, int end) noexcept
    {
        const __m128 rate = _mm_set1_ps (run.rate), base = _mm_set1_ps (run.base), one = _mm_set1_ps (1.0f);
        const __m128 increment = _mm_set1_ps (run.windowIncrement), four = _mm_set1_ps (4.0f);
        const __m128 wetGains = _mm_setr_ps (run.wetLeft, run.wetRight, run.wetLeft, run.wetRight);
        const __m128 feedbackGains = _mm_setr_ps (run.feedbackLeft, run.feedbackRight, run.feedbackLeft, run.feedbackRight);
        const __m128i firstIndex = _mm_set1_epi32 (run.firstIndex);
        const __m128 scaler = _mm_set1_ps (WindowTable::scale());

        // tau counts in floats, exact below 2^24 (the caller keeps grains shorter than that).
        __m128 tau = _mm_add_ps (_mm_set1_ps (static_cast<float> (run.elapsed + begin)), _mm_setr_ps (0.0f, 1.0f, 2.0f, 3.0f));
        int k = begin;
        for (; k + 4 <= end; k += 4, tau = _mm_add_ps (tau, four))
        {
            const __m128 position = _mm_add_ps (_mm_mul_ps (rate, tau), base);
            const __m128i index = _mm_cvttps_epi32 (position); // positions are non-negative
            const __m128 fraction = _mm_sub_ps (position, _mm_cvtepi32_ps (index));

            const __m128 w = windowOfFour (window.data(), tau, increment, scaler);
            alignas (16) int offsets[4];
            _mm_store_si128 (reinterpret_cast<__m128i*> (offsets), _mm_slli_epi32 (_mm_sub_epi32 (index, firstIndex), 1));

            const __m128 taps0 = _mm_loadu_ps (run.frames + offsets[0]), taps1 = _mm_loadu_ps (run.frames + offsets[1]);
            const __m128 taps2 = _mm_loadu_ps (run.frames + offsets[2]), taps3 = _mm_loadu_ps (run.frames + offsets[3]);

            const auto blend = [one] (__m128 now, __m128 next, __m128 f, __m128 shape)
            { return _mm_mul_ps (_mm_add_ps (_mm_mul_ps (_mm_sub_ps (one, f), now), _mm_mul_ps (f, next)), shape); };
            const __m128 shaped01 = blend (_mm_movelh_ps (taps0, taps1), _mm_movehl_ps (taps1, taps0),
                                           _mm_unpacklo_ps (fraction, fraction), _mm_unpacklo_ps (w, w));
            const __m128 shaped23 = blend (_mm_movelh_ps (taps2, taps3), _mm_movehl_ps (taps3, taps2),
                                           _mm_unpackhi_ps (fraction, fraction), _mm_unpackhi_ps (w, w));

            float* out = wet + 2 * k;
            _mm_storeu_ps (out, _mm_add_ps (_mm_loadu_ps (out), _mm_mul_ps (shaped01, wetGains)));
            _mm_storeu_ps (out + 4, _mm_add_ps (_mm_loadu_ps (out + 4), _mm_mul_ps (shaped23, wetGains)));
            if constexpr (withFeedback)
            {
                float* back = feedback + 2 * k;
                _mm_storeu_ps (back, _mm_add_ps (_mm_loadu_ps (back), _mm_mul_ps (shaped01, feedbackGains)));
                _mm_storeu_ps (back + 4, _mm_add_ps (_mm_loadu_ps (back + 4), _mm_mul_ps (shaped23, feedbackGains)));
            }
        }
        return k;
    }
#endif

    template <bool withFeedback>
    void renderRun (const Run& run, const WindowTable& window, float* wet, float* feedback, int begin, int end) noexcept
    {
        if (run.elapsed + end < (1 << 24) && chosenKernel.load (std::memory_order_relaxed) == GrainRenderer::Kernel::avx2)
            begin = renderRunAvx2 (run, wet, feedback, withFeedback, begin, end);
#if TORVANE_GRAIN_SSE2
        if (run.elapsed + end < (1 << 24))
            begin = renderVector<withFeedback> (run, window, wet, feedback, begin, end);
#endif
        renderScalar<withFeedback> (run, window, wet, feedback, begin, end);
    }

    // One frame of a high-quality run, reading across the ring's seam: the reference that the
    // vector kernels follow.
    void renderHighQualityFrame (const HighQualityRun& run, float* wet, float* feedback, bool withFeedback, int k) noexcept
    {
        const int h = run.length;
        const int tau = run.elapsed + k;
        const double position = run.base + run.rate * tau;
        const double whole = std::floor (position);
        const auto t = static_cast<float> (position - whole);
        const auto index = static_cast<long long> (whole) % h;
        const auto at = [&run, h] (long long i) { return run.frames + 2 * (i < 0 ? i + h : (i >= h ? i - h : i)); };
        const float* taps[4] {at (index - 1), at (index), at (index + 1), at (index + 2)};

        // The Catmull-Rom cubic through frames index - 1 .. index + 2: its coefficients in t, then
        // Horner's scheme, as the kernels compute it.
        float sample[2];
        for (int ch = 0; ch < 2; ++ch)
        {
            const float before = taps[0][ch], now = taps[1][ch], next = taps[2][ch], after = taps[3][ch];
            const float slope = 0.5f * (next - before);
            const float curve = before - 2.5f * now + 2.0f * next - 0.5f * after;
            const float cubic = 0.5f * (after - before) + 1.5f * (now - next);
            sample[ch] = now + t * (slope + t * (curve + t * cubic));
        }

        const float phase = static_cast<float> (tau) * run.windowIncrement * run.windowScale;
        const auto point = static_cast<int> (phase);
        const float w = run.windowPoints[point] +
                        (phase - static_cast<float> (point)) * (run.windowPoints[point + 1] - run.windowPoints[point]);
        const float shapedLeft = sample[0] * w, shapedRight = sample[1] * w;
        wet[2 * k] += shapedLeft * run.wetLeft;
        wet[2 * k + 1] += shapedRight * run.wetRight;
        if (withFeedback)
        {
            feedback[2 * k] += shapedLeft * run.feedbackLeft;
            feedback[2 * k + 1] += shapedRight * run.feedbackRight;
        }
    }

#if TORVANE_GRAIN_SSE2
    // Two frames a and b read with the Catmull-Rom cubic, as [La Ra Lb Rb]: their taps start at
    // frame index - 1 of each, and `t` holds the fractions as pairs.
    __m128 catmullRomTwo (const float* a, const float* b, __m128 t) noexcept
    {
        const __m128 early0 = _mm_loadu_ps (a), late0 = _mm_loadu_ps (a + 4);
        const __m128 early1 = _mm_loadu_ps (b), late1 = _mm_loadu_ps (b + 4);
        const __m128 before = _mm_movelh_ps (early0, early1), now = _mm_movehl_ps (early1, early0);
        const __m128 next = _mm_movelh_ps (late0, late1), after = _mm_movehl_ps (late1, late0);

        const __m128 slope = _mm_mul_ps (_mm_set1_ps (0.5f), _mm_sub_ps (next, before));
        const __m128 curve = _mm_sub_ps (
            _mm_add_ps (_mm_sub_ps (before, _mm_mul_ps (_mm_set1_ps (2.5f), now)), _mm_mul_ps (_mm_set1_ps (2.0f), next)),
            _mm_mul_ps (_mm_set1_ps (0.5f), after));
        const __m128 cubic = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (0.5f), _mm_sub_ps (after, before)),
                                         _mm_mul_ps (_mm_set1_ps (1.5f), _mm_sub_ps (now, next)));
        return _mm_add_ps (now, _mm_mul_ps (t, _mm_add_ps (slope, _mm_mul_ps (t, _mm_add_ps (curve, _mm_mul_ps (t, cubic))))));
    }

    // The high-quality kernel on SSE2: four frames per step while all four read frames inside
    // the ring, positions in fixed point as in the AVX2 kernel. Returns where it stopped.
    template <bool withFeedback>
    int renderHighQualityVector (const HighQualityRun& run, float* wet, float* feedback, int begin, int end) noexcept
    {
        const __m128 increment = _mm_set1_ps (run.windowIncrement), scaler = _mm_set1_ps (run.windowScale);
        const __m128 wetGains = _mm_setr_ps (run.wetLeft, run.wetRight, run.wetLeft, run.wetRight);
        const __m128 feedbackGains = _mm_setr_ps (run.feedbackLeft, run.feedbackRight, run.feedbackLeft, run.feedbackRight);
        const __m128i lowest = _mm_set1_epi32 (1), highest = _mm_set1_epi32 (run.length - 3);
        const __m128 fractionUnit = _mm_set1_ps (1.0f / 2147483648.0f); // 2^-31

        const FixedPositions start = fixedPositionsOf (run, begin);
        __m128i position01 = _mm_set_epi64x (start.first + start.rate, start.first);
        __m128i position23 = _mm_set_epi64x (start.first + 3 * start.rate, start.first + 2 * start.rate);
        const __m128i step = _mm_set1_epi64x (4 * start.rate);
        __m128 tau = _mm_add_ps (_mm_set1_ps (static_cast<float> (run.elapsed + begin)), _mm_setr_ps (0.0f, 1.0f, 2.0f, 3.0f));
        int k = begin;
        for (; k + 4 <= end; k += 4, position01 = _mm_add_epi64 (position01, step), position23 = _mm_add_epi64 (position23, step),
                                     tau = _mm_add_ps (tau, _mm_set1_ps (4.0f)))
        {
            // The frames (upper halves) and the fractions (lower halves, rounded to single precision).
            const __m128 halves01 = _mm_castsi128_ps (position01), halves23 = _mm_castsi128_ps (position23);
            const __m128i index = _mm_castps_si128 (_mm_shuffle_ps (halves01, halves23, _MM_SHUFFLE (3, 1, 3, 1)));
            const __m128i outside = _mm_or_si128 (_mm_cmplt_epi32 (index, lowest), _mm_cmpgt_epi32 (index, highest));
            if (_mm_movemask_epi8 (outside) != 0)
                break; // near the seam: the caller reads these frames and finds the next pass
            const __m128i fraction = _mm_castps_si128 (_mm_shuffle_ps (halves01, halves23, _MM_SHUFFLE (2, 0, 2, 0)));
            const __m128 t = _mm_mul_ps (_mm_cvtepi32_ps (_mm_srli_epi32 (fraction, 1)), fractionUnit);

            alignas (16) int offsets[4];
            _mm_store_si128 (reinterpret_cast<__m128i*> (offsets), _mm_slli_epi32 (_mm_sub_epi32 (index, lowest), 1));
            const float* f = run.frames;
            const __m128 w = windowOfFour (run.windowPoints, tau, increment, scaler);
            const __m128 shaped01 =
                _mm_mul_ps (catmullRomTwo (f + offsets[0], f + offsets[1], _mm_unpacklo_ps (t, t)), _mm_unpacklo_ps (w, w));
            const __m128 shaped23 =
                _mm_mul_ps (catmullRomTwo (f + offsets[2], f + offsets[3], _mm_unpackhi_ps (t, t)), _mm_unpackhi_ps (w, w));

            float* out = wet + 2 * k;
            _mm_storeu_ps (out, _mm_add_ps (_mm_loadu_ps (out), _mm_mul_ps (shaped01, wetGains)));
            _mm_storeu_ps (out + 4, _mm_add_ps (_mm_loadu_ps (out + 4), _mm_mul_ps (shaped23, wetGains)));
            if constexpr (withFeedback)
            {
                float* back = feedback + 2 * k;
                _mm_storeu_ps (back, _mm_add_ps (_mm_loadu_ps (back), _mm_mul_ps (shaped01, feedbackGains)));
                _mm_storeu_ps (back + 4, _mm_add_ps (_mm_loadu_ps (back + 4), _mm_mul_ps (shaped23, feedbackGains)));
            }
        }
        return k;
    }
#endif

    int floorDivide (int a, int b) noexcept { return a >= 0 ? a / b : -((-a + b - 1) / b); }
} // namespace

void GrainRenderer::renderGrain (const Grain& grain, const WindowTable& window, const Target& target, int count) noexcept
{
    const int h = target.historyLength;
    if (count <= 0 || h <= 0)
        return;

    Run run {target.history,
             0,
             grain.rate,
             static_cast<float> (grain.readStart + h),
             grain.windowIncrement,
             grain.gain * grain.panLeft,
             grain.gain * grain.panRight,
             grain.gain * grain.panLeft * grain.feedbackGain,
             grain.gain * grain.panRight * grain.feedbackGain,
             grain.elapsed,
             window.data(),
             WindowTable::scale()};

    // Source positions are kept non-negative (a grain older than a drop in sample rate may reach
    // back further than the new ring): whole rings added change no index modulo the ring.
    const float lowest =
        std::min (run.rate * static_cast<float> (run.elapsed), run.rate * static_cast<float> (run.elapsed + count)) + run.base;
    if (lowest < 0.0f)
        run.base += static_cast<float> (h) * std::ceil (-lowest / static_cast<float> (h) + 1.0f);

    float* wet = target.wet + 2 * grain.startOffset;
    float* feedback = target.feedback + 2 * grain.startOffset;
    const bool withFeedback = grain.feedbackGain != 0.0f;

    // Split the grain into runs that stay within one pass over the ring; source positions move
    // monotonically, so the end of each run is found by bisection.
    int k = 0;
    while (k < count)
    {
        const int ring = floorDivide (indexAt (run, k), h);
        const int low = ring * h;
        int inside = k, outside = count;
        if (const int last = indexAt (run, count - 1); last >= low && last < low + h)
            inside = count - 1; // most runs reach the end of the block
        while (outside - inside > 1)
        {
            const int middle = inside + (outside - inside) / 2;
            const int index = indexAt (run, middle);
            (index >= low && index < low + h ? inside : outside) = middle;
        }

        run.firstIndex = low;
        if (withFeedback)
            renderRun<true> (run, window, wet, feedback, k, outside);
        else
            renderRun<false> (run, window, wet, feedback, k, outside);
        k = outside;
    }
}

bool GrainRenderer::setKernel (Kernel kernel) noexcept
{
    if (kernel == Kernel::avx2 && ! processorHasAvx2AndFma())
        return false;
    chosenKernel.store (kernel, std::memory_order_relaxed);
    return true;
}

GrainRenderer::Kernel GrainRenderer::getKernel() noexcept { return chosenKernel.load (std::memory_order_relaxed); }

const char* GrainRenderer::getKernelName() noexcept { return getKernel() == Kernel::avx2 ? "AVX2+FMA" : "SSE2"; }

void GrainRenderer::renderHighQualityGrain (const Grain& grain, const WindowTable& window, const Target& target,
                                            int count) noexcept
{
    const int h = target.historyLength;
    if (count <= 0 || h <= 0)
        return;

    const int band = target.bands != nullptr && target.bands->isReady() ? BandLimitedHistory::bandFor (grain.rate) : -1;
    const float* frames = band < 0 ? target.history : target.bands->band (band);

    const double rate = grain.rate;
    double base = static_cast<double> (grain.readStart) + h;
    // Kept at 1 or above, as in the linear path: whole rings added change no index.
    const double lowest = std::min (rate * grain.elapsed, rate * (grain.elapsed + count)) + base;
    if (lowest < 1.0)
        base += static_cast<double> (h) * std::ceil ((1.0 - lowest) / h + 1.0);

    const float wetLeft = grain.gain * grain.panLeft, wetRight = grain.gain * grain.panRight;
    const HighQualityRun run {frames,
                              h,
                              base,
                              rate,
                              grain.elapsed,
                              grain.windowIncrement,
                              window.data(),
                              WindowTable::scale(),
                              wetLeft,
                              wetRight,
                              wetLeft * grain.feedbackGain,
                              wetRight * grain.feedbackGain};
    float* wet = target.wet + 2 * grain.startOffset;
    float* feedback = target.feedback + 2 * grain.startOffset;
    const bool withFeedback = grain.feedbackGain != 0.0f;
    const bool avx2 = chosenKernel.load (std::memory_order_relaxed) == Kernel::avx2;

    int k = 0;
    while (k < count)
    {
        // Several frames a step; the frames around the ring's seam, and the last few, one at a time.
        if (avx2)
            k = renderHighQualityAvx2 (run, wet, feedback, withFeedback, k, count);
#if TORVANE_GRAIN_SSE2
        else
            k = withFeedback ? renderHighQualityVector<true> (run, wet, feedback, k, count)
                             : renderHighQualityVector<false> (run, wet, feedback, k, count);
#endif
        for (const int stop = std::min (count, k + 8); k < stop; ++k)
            renderHighQualityFrame (run, wet, feedback, withFeedback, k);
    }
}

void GrainRenderer::render (GrainPool& grains, const WindowTables& windows, const Target& target) noexcept
{
    for (auto& grain : grains)
    {
        if (! grain.active)
            continue;

        const int count = std::max (0, std::min (target.numSamples - grain.startOffset, grain.length - grain.elapsed));
        const auto& window = windows[static_cast<size_t> (grain.window)];
        if (grain.highQuality)
            renderHighQualityGrain (grain, window, target, count);
        else
            renderGrain (grain, window, target, count);

        grain.elapsed += count;
        grain.startOffset = 0;
        if (grain.elapsed >= grain.length)
        {
            grain.active = false;
            grain.elapsed = 0;
        }
    }
}
} // namespace torvane
