#include "processor/engine/BandLimitedHistory.h"

#include <algorithm>
#include <cmath>

#include "processor/engine/GrainRun.h"
#include "processor/engine/KaiserWindow.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <immintrin.h>
#define TORVANE_BAND_SSE2 1
#endif

namespace torvane
{
namespace
{
#if TORVANE_BAND_SSE2
    // Four frames at a time where the processor has AVX2 and FMA: one load gives both channels
    // of four neighbouring frames. Returns how many frames it filtered.
    __attribute__ ((target ("avx2,fma"))) int filterFourAtATime (const float* window, const float* taps, int numTaps, float* out,
                                                                 int count) noexcept
    {
        int i = 0;
        for (; i + 4 <= count; i += 4)
        {
            const float* x = window + 2 * (i + numTaps - 1);
            __m256 sum = _mm256_setzero_ps();
            for (int n = 0; n < numTaps; ++n)
                sum = _mm256_fmadd_ps (_mm256_set1_ps (taps[n]), _mm256_loadu_ps (x - 2 * n), sum);
            _mm256_storeu_ps (out + 2 * i, sum);
        }
        return i;
    }

    const bool wideFilters = processorHasAvx2AndFma();
#endif

    constexpr int sliceFrames = 256;
    constexpr double passband = 0.35, foldsAbove = 0.41, kaiserBeta = 6.2;

} // namespace

float BandLimitedHistory::highestRateOf (int band) noexcept { return std::exp2 (static_cast<float> (band + 1) / 4.0f); }

int BandLimitedHistory::bandFor (float rate) noexcept
{
    const float speed = std::abs (rate);
    if (! (speed > 1.0f))
        return -1;
    for (int k = 0; k < numBands - 1; ++k)
        if (speed <= highestRateOf (k))
            return k;
    return numBands - 1;
}

std::array<std::array<float, BandLimitedHistory::numTaps>, BandLimitedHistory::numBands> BandLimitedHistory::makeKernels()
{
    std::array<std::array<float, numTaps>, numBands> result {};
    for (int k = 0; k < numBands; ++k)
    {
        const double rate = highestRateOf (k);
        const double cutoff = 0.5 * (passband + (1.0 - foldsAbove)) / rate; // cycles per frame
        double sum = 0.0;
        std::array<double, numTaps> taps {};
        for (int n = 0; n < numTaps; ++n)
        {
            const double t = n - delay;
            const double x = 2.0 * cutoff * t;
            const double sinc = t == 0.0 ? 1.0 : std::sin (M_PI * x) / (M_PI * x);
            taps[static_cast<size_t> (n)] = sinc * kaiserWindow (t / delay, kaiserBeta);
            sum += taps[static_cast<size_t> (n)];
        }
        for (int n = 0; n < numTaps; ++n)
            result[static_cast<size_t> (k)][static_cast<size_t> (n)] = static_cast<float> (taps[static_cast<size_t> (n)] / sum);
    }
    return result;
}

void BandLimitedHistory::prepare (int ringLength)
{
    length = std::max (0, ringLength);
    for (auto& copy : copies)
        copy.assign (static_cast<size_t> (2 * length), 0.0f);
    window.assign (static_cast<size_t> (2 * (sliceFrames + numTaps)), 0.0f);
    covered = 0;
    enabled = false;
}

void BandLimitedHistory::release() noexcept
{
    for (auto& copy : copies)
        std::vector<float>().swap (copy);
    length = covered = 0;
    enabled = false;
}

void BandLimitedHistory::setEnabled (bool shouldBeEnabled) noexcept
{
    if (shouldBeEnabled && ! enabled)
        covered = 0;
    enabled = shouldBeEnabled && length > 0;
}

void BandLimitedHistory::written (const float* ring, int begin, int end) noexcept
{
    if (enabled)
        filter (ring, begin, end);
}

void BandLimitedHistory::catchUp (const float* ring, int numFramesInBlock) noexcept
{
    if (! enabled || covered >= length)
        return;
    // Sixteen frames for every frame of the block: far ahead of the writing, a whole ring in about
    // 0.6 s, and no block costs more than a few times its usual work.
    const int budget = 16 * std::max (1, numFramesInBlock);
    const int end = std::min (length, covered + budget);
    filter (ring, covered, end);
    covered = end;
}

void BandLimitedHistory::filter (const float* ring, int begin, int end) noexcept
{
    for (int start = begin; start < end; start += sliceFrames)
    {
        const int count = std::min (sliceFrames, end - start);
        // The frames the slice reads, numTaps - 1 before it included, unwrapped from the ring.
        const int first = start - (numTaps - 1);
        for (int i = 0; i < count + numTaps - 1; ++i)
        {
            int index = first + i;
            if (index < 0)
                index += length;
            window[static_cast<size_t> (2 * i)] = ring[2 * index];
            window[static_cast<size_t> (2 * i + 1)] = ring[2 * index + 1];
        }

        for (int k = 0; k < numBands; ++k)
        {
            const auto& h = kernels[static_cast<size_t> (k)];
            float* out = copies[static_cast<size_t> (k)].data() + 2 * start;
            int i = 0;
#if TORVANE_BAND_SSE2
            if (wideFilters)
                i = filterFourAtATime (window.data(), h.data(), numTaps, out, count);
            // Two frames at a time: one load gives both channels of two neighbouring frames.
            for (; i + 2 <= count; i += 2)
            {
                const float* x = window.data() + 2 * (i + numTaps - 1);
                __m128 sum = _mm_setzero_ps();
                for (int n = 0; n < numTaps; ++n)
                    sum = _mm_add_ps (sum, _mm_mul_ps (_mm_set1_ps (h[static_cast<size_t> (n)]), _mm_loadu_ps (x - 2 * n)));
                _mm_storeu_ps (out + 2 * i, sum);
            }
#endif
            for (; i < count; ++i)
            {
                // Frame i of the slice sits at window frame i + numTaps - 1.
                const float* x = window.data() + 2 * (i + numTaps - 1);
                float left = 0.0f, right = 0.0f;
                for (int n = 0; n < numTaps; ++n)
                {
                    left += h[static_cast<size_t> (n)] * x[-2 * n];
                    right += h[static_cast<size_t> (n)] * x[-2 * n + 1];
                }
                out[2 * i] = left;
                out[2 * i + 1] = right;
            }
        }
    }
}
} // namespace torvane
