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
    // Frames m before and m after, both channels of four frames.
    __attribute__ ((target ("avx2,fma"))) inline __m256 pair (const float* x, int m) noexcept
    {
        return _mm256_add_ps (_mm256_loadu_ps (x - 2 * m), _mm256_loadu_ps (x + 2 * m));
    }

    // Eight frames at a time where the processor has AVX2 and FMA: one load gives both channels
    // of four neighbouring frames. The frames on either side of the centre are added before they
    // are weighed (the taps are symmetric), and odd and even taps sum apart, so that the adds and
    // multiplies run side by side rather than waiting on one long chain. Returns how many frames
    // it filtered; `centre` is the slice's first frame, with `delay` frames readable on either side.
    __attribute__ ((target ("avx2,fma"))) int filterEightAtATime (const float* centre, const float* taps, float* out,
                                                                  int count) noexcept
    {
        int i = 0;
        for (; i + 8 <= count; i += 8)
        {
            const float* x = centre + 2 * i;
            const __m256 middle = _mm256_broadcast_ss (taps);
            __m256 even0 = _mm256_mul_ps (middle, _mm256_loadu_ps (x)), even1 = _mm256_mul_ps (middle, _mm256_loadu_ps (x + 8));
            __m256 odd0 = _mm256_setzero_ps(), odd1 = _mm256_setzero_ps();
            int m = 1;
            for (; m + 1 <= BandLimitedHistory::delay; m += 2)
            {
                const __m256 hOdd = _mm256_broadcast_ss (taps + m), hEven = _mm256_broadcast_ss (taps + m + 1);
                odd0 = _mm256_fmadd_ps (hOdd, pair (x, m), odd0);
                odd1 = _mm256_fmadd_ps (hOdd, pair (x + 8, m), odd1);
                even0 = _mm256_fmadd_ps (hEven, pair (x, m + 1), even0);
                even1 = _mm256_fmadd_ps (hEven, pair (x + 8, m + 1), even1);
            }
            if (m == BandLimitedHistory::delay)
            {
                const __m256 h = _mm256_broadcast_ss (taps + m);
                odd0 = _mm256_fmadd_ps (h, pair (x, m), odd0);
                odd1 = _mm256_fmadd_ps (h, pair (x + 8, m), odd1);
            }
            _mm256_storeu_ps (out + 2 * i, _mm256_add_ps (even0, odd0));
            _mm256_storeu_ps (out + 2 * i + 8, _mm256_add_ps (even1, odd1));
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

std::array<BandLimitedHistory::HalfKernel, BandLimitedHistory::numBands> BandLimitedHistory::makeKernels()
{
    std::array<HalfKernel, numBands> result {};
    for (int k = 0; k < numBands; ++k)
    {
        const double rate = highestRateOf (k);
        const double cutoff = 0.5 * (passband + (1.0 - foldsAbove)) / rate; // cycles per frame
        std::array<double, delay + 1> taps {};
        double sum = 0.0;
        for (int m = 0; m <= delay; ++m)
        {
            const double x = 2.0 * cutoff * m;
            const double sinc = m == 0 ? 1.0 : std::sin (M_PI * x) / (M_PI * x);
            taps[static_cast<size_t> (m)] = sinc * kaiserWindow (static_cast<double> (m) / delay, kaiserBeta);
            sum += (m == 0 ? 1.0 : 2.0) * taps[static_cast<size_t> (m)];
        }
        for (int m = 0; m <= delay; ++m)
            result[static_cast<size_t> (k)][static_cast<size_t> (m)] = static_cast<float> (taps[static_cast<size_t> (m)] / sum);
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
        const int first = start - (numTaps - 1), total = count + numTaps - 1;
        for (int done = 0; done < total;)
        {
            const int index = first + done < 0 ? first + done + length : first + done;
            const int run = std::min (total - done, length - index);
            std::copy_n (ring + 2 * index, 2 * run, window.data() + 2 * done);
            done += run;
        }

        // Frame i of the slice is centred on window frame i + delay.
        const float* centre = window.data() + 2 * delay;
        for (int k = 0; k < numBands; ++k)
        {
            const float* h = kernels[static_cast<size_t> (k)].data();
            float* out = copies[static_cast<size_t> (k)].data() + 2 * start;
            int i = 0;
#if TORVANE_BAND_SSE2
            if (wideFilters)
                i = filterEightAtATime (centre, h, out, count);
            // Two frames at a time: one load gives both channels of two neighbouring frames.
            for (; i + 2 <= count; i += 2)
            {
                const float* x = centre + 2 * i;
                __m128 sum = _mm_mul_ps (_mm_set1_ps (h[0]), _mm_loadu_ps (x));
                for (int m = 1; m <= delay; ++m)
                    sum = _mm_add_ps (
                        sum, _mm_mul_ps (_mm_set1_ps (h[m]), _mm_add_ps (_mm_loadu_ps (x - 2 * m), _mm_loadu_ps (x + 2 * m))));
                _mm_storeu_ps (out + 2 * i, sum);
            }
#endif
            for (; i < count; ++i)
            {
                const float* x = centre + 2 * i;
                float left = h[0] * x[0], right = h[0] * x[1];
                for (int m = 1; m <= delay; ++m)
                {
                    left += h[m] * (x[-2 * m] + x[2 * m]);
                    right += h[m] * (x[-2 * m + 1] + x[2 * m + 1]);
                }
                out[2 * i] = left;
                out[2 * i + 1] = right;
            }
        }
    }
}
} // namespace torvane
