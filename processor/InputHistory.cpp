/*
 * Keeps a stereo ring of recent audio, each frame the sum of the host's input and the pending
 * feedback, and publishes per-channel peaks of its newest tenth of a second. prepare sizes the
 * ring, ramps and filters and must come before any write; setBlockLength then matches the freeze
 * ramp to each block. writeBack takes the block's feedback from a FeedbackBuffer, fades on a
 * freeze change, limits and filters the feedback, writes into the ring unless frozen, and empties
 * the buffer. Peaks go to relaxed atomics that getLastPeak reads on any thread.
 */
#include "processor/InputHistory.h"

#include "modulation/ParameterLaws.h"
#include "processor/FrameRamp.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TORVANE_SSE2 1
#endif

namespace torvane
{
void InputHistory::prepare (double hostSampleRate, int maximumBlockSize)
{
    jassert (std::isfinite (hostSampleRate) && hostSampleRate > 0.0);
    sampleRate = std::max (0, static_cast<int> (hostSampleRate));
    length = static_cast<int> (laws::historySeconds) * sampleRate;
    // A tenth of a second, e.g. 4800 frames at 48 kHz, but never longer than the ring.
    peakWindow = std::min (length, static_cast<int> (static_cast<float> (sampleRate) * 0.1f));

    // Interleaved left/right frames plus one guard frame after the last, which write keeps equal
    // to frame 0 so that a read of frame length finds the wrapped start.
    frames.assign (static_cast<size_t> (2 * (length + 1)), 0.0f);
    rampGains.assign (static_cast<size_t> (maximumBlockSize), 0.0f);
    writePosition = length > 0 ? writePosition % length : 0;
    silent = true;
    publishPeaks();

    freezeFade.reset (static_cast<int> (std::floor (static_cast<double> (maximumBlockSize) / hostSampleRate * hostSampleRate)));
    freezeFade.setCurrentAndTargetValue (1.0f);
    feedbackLimiter.reset (static_cast<int> (std::floor (0.001 * hostSampleRate)));
    feedbackLimiter.setCurrentAndTargetValue (1.0f);

    for (auto& filter : filters)
        filter.setCoefficients (hostSampleRate);
}

void InputHistory::release() noexcept
{
    frames.clear();
    frames.shrink_to_fit();
    length = 0;
    peakWindow = 0;
    silent = true;
    publishPeaks();
}

void InputHistory::clear() noexcept
{
    std::fill (frames.begin(), frames.end(), 0.0f);
    // The high-pass would otherwise ring the old feedback's tail into the emptied ring.
    for (auto& filter : filters)
        filter.reset();
    silent = true;
    publishPeaks();
}

void InputHistory::setBlockLength (int numSamples) noexcept
{
    const auto rate = static_cast<float> (sampleRate);
    freezeFade.reset (static_cast<int> (std::floor ((static_cast<float> (numSamples) / rate) * rate)));
    freezeFade.setCurrentAndTargetValue (freezeFade.getTargetValue());
}

void InputHistory::setWritePosition (int position) noexcept
{
    // Double modulo so that a negative position wraps too: with length 10, -3 becomes 7.
    writePosition = length > 0 ? ((position % length) + length) % length : 0;
}

void InputHistory::writeBack (float* const* input, int channels, int numSamples, float freeze,
                              FeedbackBuffer& feedbackBuffer) noexcept
{
    channels = std::min (channels, numChannels);
    // The block is capped at what the feedback buffer can hold, so the feedback read below stays
    // within the frames taken.
    numSamples = std::min (numSamples, feedbackBuffer.capacity());
    float* const feedback = feedbackBuffer.take (numSamples);
    const bool freezeChanged = freeze != lastFreeze;

    if (freezeChanged)
    {
        // The block in which freeze engages fades out, the block in which it releases fades in:
        // the input first, then the pending feedback along the same ramp.
        freezeFade.setTargetValue (1.0f - freeze);
        for (int i = 0; i < numSamples; ++i)
            rampGains[static_cast<size_t> (i)] = freezeFade.getNextValue();
        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::multiply (input[ch], rampGains.data(), numSamples);

        // Restarts the ramp from where the first one began (1 when freeze engages, 0 when it
        // releases, for a freeze of 0 or 1), so the feedback gets the same fade the input got.
        freezeFade.setCurrentAndTargetValue (freeze);
        freezeFade.setTargetValue (1.0f - freeze);
        applyRampToFrames (freezeFade, feedback, numSamples);
    }

    // The limiter keeps the feedback's peak at or below 0.5, gliding over 1 ms.
    const auto range = juce::FloatVectorOperations::findMinAndMax (feedback, 2 * numSamples);
    const float peak = std::max (-range.getStart(), range.getEnd());
    // Example: a peak of 0.8 gives a target gain of 0.625, so the feedback settles at a peak of
    // 0.5; below 0.5 the gain glides back to 1.
    feedbackLimiter.setTargetValue (peak < 0.5f ? 1.0f : 0.5f / peak);
    applyRampToFrames (feedbackLimiter, feedback, numSamples);

    // While frozen the ring is left as it is and the feedback is dropped; the block in which
    // freeze changes is still written, so its fade lands in the history.
    if (freeze == 0.0f || freezeChanged)
    {
        for (int ch = 0; ch < channels; ++ch)
            filters[static_cast<size_t> (ch)].process (feedback + ch, numSamples, 2);
        write (input, feedback, channels, numSamples);
    }

    lastFreeze = freeze;
    feedbackBuffer.clear();
}

void InputHistory::write (const float* const* input, const float* feedback, int channels, int numSamples) noexcept
{
    if (length <= 0)
        return;

    int remaining = numSamples, source = 0;
    while (remaining > 0)
    {
        // Each run stops at the ring's end: with length 10, position 8 and 5 samples, frames 8..9
        // are written, then 0..2.
        const int run = std::min (remaining, length - writePosition);
        float* destination = frames.data() + 2 * writePosition;
        const float* pending = feedback + 2 * source;
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < run; ++i)
                destination[2 * i + ch] = input[ch][source + i] + pending[2 * i + ch];

        if (writePosition == 0) // keep the guard frame equal to frame 0
        {
            frames[static_cast<size_t> (2 * length)] = frames[0];
            frames[static_cast<size_t> (2 * length + 1)] = frames[1];
        }

        writePosition += run;
        if (writePosition >= length)
            writePosition = 0;
        source += run;
        remaining -= run;
    }

    silent = false;
    publishPeaks();
}

namespace
{
    // Largest magnitude of each channel over interleaved frames [begin, end).
    void accumulatePeaks (const float* frames, int begin, int end, float& left, float& right) noexcept
    {
        int i = begin;
#if TORVANE_SSE2
        // Masking the sign bit gives absolute values; each 4-float load holds two frames, lanes 0
        // and 2 left, 1 and 3 right, and any odd last frame is left to the scalar loop.
        const __m128 absMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
        __m128 peak = _mm_setzero_ps();
        for (; i + 2 <= end; i += 2)
            peak = _mm_max_ps (peak, _mm_and_ps (_mm_loadu_ps (frames + 2 * i), absMask));
        alignas (16) float lanes[4];
        _mm_store_ps (lanes, peak);
        left = std::max ({left, lanes[0], lanes[2]});
        right = std::max ({right, lanes[1], lanes[3]});
#endif
        for (; i < end; ++i)
        {
            left = std::max (left, std::abs (frames[2 * i]));
            right = std::max (right, std::abs (frames[2 * i + 1]));
        }
    }
} // namespace

void InputHistory::publishPeaks() noexcept
{
    float left = 0.0f, right = 0.0f;
    if (! silent && peakWindow > 0)
    {
        // The window ends at writePosition; when it reaches back past frame 0 it is read in two
        // parts, e.g. a window of 4800 at position 1000 reads frames 0..999 and the last 3800 of
        // the ring.
        if (writePosition >= peakWindow)
            accumulatePeaks (frames.data(), writePosition - peakWindow, writePosition, left, right);
        else
        {
            accumulatePeaks (frames.data(), 0, writePosition, left, right);
            accumulatePeaks (frames.data(), length - (peakWindow - writePosition), length, left, right);
        }
    }
    peaks[0].store (left, std::memory_order_relaxed);
    peaks[1].store (right, std::memory_order_relaxed);
}

float InputHistory::getLastPeak (int channel) const noexcept
{
    return channel >= 0 && channel < numChannels ? peaks[static_cast<size_t> (channel)].load (std::memory_order_relaxed) : 0.0f;
}
} // namespace torvane
