/*
 * Keeps a ring of interleaved stereo frames plus a guard frame. writeBack fills it block by block
 * from the host input and the grains' pending feedback, after fading, limiting and high-passing.
 * It writes through write, which advances writePosition and updates the running peaks and
 * band-limited copies. prepare must size the ring first. snapshot and ringFor convert between the
 * ring and an oldest-first snapshot. adopt and adoptOffered swap in a prepared ring through
 * startFromNewRing, which resets the state that depends on position.
 */
#include "processor/engine/InputHistory.h"

#include "modulation/ParameterLaws.h"
#include "processor/engine/FrameRamp.h"

#include <algorithm>
#include <cmath>

namespace torvane
{
void InputHistory::prepare (double hostSampleRate, int maximumBlockSize)
{
    jassert (std::isfinite (hostSampleRate) && hostSampleRate > 0.0);
    sampleRate = std::max (0, static_cast<int> (hostSampleRate));
    length = static_cast<int> (laws::historySeconds) * sampleRate;
    // At 48 kHz the peak window is 4800 frames (0.1 s), capped at the ring's length.
    peakWindow = std::min (length, static_cast<int> (static_cast<float> (sampleRate) * 0.1f));

    // length + 1 frames: the extra one is the guard frame, read as frame i + 1 when i is the last
    // frame.
    frames.assign (static_cast<size_t> (2 * (length + 1)), 0.0f);
    rampGains.assign (static_cast<size_t> (maximumBlockSize), 0.0f);
    // Keeps the old write position, wrapped into the new length; an empty ring forces 0.
    writePosition = length > 0 ? writePosition % length : 0;
    for (auto& peak : runningPeaks)
        peak.prepare (peakWindow);
    bands.prepare (length);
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
    bands.release();
    for (auto& peak : runningPeaks)
        peak.reset();
    silent = true;
    publishPeaks();
}

void InputHistory::clear() noexcept
{
    std::fill (frames.begin(), frames.end(), 0.0f);
    // The high-pass would otherwise ring the old feedback's tail into the emptied ring.
    for (auto& filter : filters)
        filter.reset();
    bands.restart();
    // The cleared ring holds zeros, which add nothing to a peak of magnitudes.
    for (auto& peak : runningPeaks)
        peak.reset();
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
    writePosition = length > 0 ? ((position % length) + length) % length : 0;
}

void InputHistory::writeBack (float* const* input, int channels, int numSamples, float freeze,
                              FeedbackBuffer& feedbackBuffer) noexcept
{
    channels = std::min (channels, numChannels);
    // Caps the block at what the feedback buffer holds, so input and feedback cover the same
    // frames.
    numSamples = std::min (numSamples, feedbackBuffer.capacity());
    float* const feedback = feedbackBuffer.take (numSamples);
    const bool freezeChanged = freeze != lastFreeze;

    if (freezeChanged)
    {
        // The block in which freeze engages fades out, the block in which it releases fades in:
        // the input first, then the pending feedback along the same ramp.
        freezeFade.setTargetValue (1.0f - freeze);
        // The fade runs from its current value towards 1 - freeze, giving per-sample gains for the
        // input; with freeze going from 0 to 1 that ramps from 1 to 0.
        for (int i = 0; i < numSamples; ++i)
            rampGains[static_cast<size_t> (i)] = freezeFade.getNextValue();
        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::multiply (input[ch], rampGains.data(), numSamples);

        // Restarted at freeze so that the feedback gets its own ramp towards the same target; with
        // freeze 1 it also runs from 1 to 0.
        freezeFade.setCurrentAndTargetValue (freeze);
        freezeFade.setTargetValue (1.0f - freeze);
        applyRampToFrames (freezeFade, feedback, numSamples);
    }

    // The limiter keeps the feedback's peak at or below 0.5, gliding over 1 ms.
    const auto range = juce::FloatVectorOperations::findMinAndMax (feedback, 2 * numSamples);
    const float peak = std::max (-range.getStart(), range.getEnd());
    feedbackLimiter.setTargetValue (peak < 0.5f ? 1.0f : 0.5f / peak);
    applyRampToFrames (feedbackLimiter, feedback, numSamples);

    // The block in which freeze changes is still written, so the faded input and feedback land in
    // the ring; blocks with an unchanged, non-zero freeze leave the ring untouched.
    if (freeze == 0.0f || freezeChanged)
    {
        for (int ch = 0; ch < channels; ++ch)
            filters[static_cast<size_t> (ch)].process (feedback + ch, numSamples, 2);
        write (input, feedback, channels, numSamples);
    }

    lastFreeze = freeze;
    feedbackBuffer.clear();
    bands.catchUp (frames.data(), numSamples);
}

void InputHistory::write (const float* const* input, const float* feedback, int channels, int numSamples) noexcept
{
    if (length <= 0)
        return;

    int remaining = numSamples, source = 0;
    while (remaining > 0)
    {
        // A run stops at the ring's end. With length 480000, writePosition 479990 and 64 samples,
        // the first run writes 10 frames and the second writes 54 from frame 0.
        const int run = std::min (remaining, length - writePosition);
        float* destination = frames.data() + 2 * writePosition;
        const float* pending = feedback + 2 * source;
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < run; ++i)
                destination[2 * i + ch] = input[ch][source + i] + pending[2 * i + ch];
        pushPeaks (writePosition, writePosition + run);
        bands.written (frames.data(), writePosition, writePosition + run);

        // A run that starts at 0 has just rewritten frame 0, so the guard copy must follow.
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

void InputHistory::pushPeaks (int begin, int end) noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = begin; i < end; ++i)
            runningPeaks[static_cast<size_t> (ch)].push (std::abs (frames[static_cast<size_t> (2 * i + ch)]));
}

HistorySnapshot InputHistory::snapshot() const
{
    HistorySnapshot result;
    result.sampleRate = sampleRate;
    result.writePosition = writePosition;
    result.frames.resize (static_cast<size_t> (2 * length));
    // The frame at writePosition is the next to be overwritten, and so the oldest. Copying from it
    // to the end, then from 0 up to it, lays the frames out oldest first and leaves out the guard
    // frame.
    const auto split = frames.begin() + 2 * writePosition;
    std::copy (split, frames.begin() + 2 * length, result.frames.begin());
    std::copy (frames.begin(), split, result.frames.begin() + 2 * (length - writePosition));
    return result;
}

std::vector<float> InputHistory::ringFor (const HistorySnapshot& atThisRate) const
{
    std::vector<float> ring (frames.size(), 0.0f);
    if (length > 0)
    {
        // The inverse of snapshot: snapshot frame i goes to ring frame (start + i) % length. A
        // shorter snapshot leaves the rest silent; a longer one keeps just its first, oldest,
        // length frames.
        const int start = ((atThisRate.writePosition % length) + length) % length;
        const int count = std::min (atThisRate.numFrames(), length);
        for (int i = 0; i < count; ++i)
        {
            const auto to = static_cast<size_t> (2 * ((start + i) % length));
            ring[to] = atThisRate.frames[static_cast<size_t> (2 * i)];
            ring[to + 1] = atThisRate.frames[static_cast<size_t> (2 * i + 1)];
        }
        ring[static_cast<size_t> (2 * length)] = ring[0];
        ring[static_cast<size_t> (2 * length + 1)] = ring[1];
    }
    return ring;
}

void InputHistory::adopt (std::vector<float>& ring, int newWritePosition) noexcept
{
    // A ring of another size, or an unprepared history, leaves both rings as they were.
    if (ring.size() != frames.size() || length <= 0)
        return;
    // Swapping hands the old storage back to the caller instead of freeing it here.
    frames.swap (ring);
    startFromNewRing (newWritePosition);
}

bool InputHistory::adoptOffered (HistoryHandOver& handOver) noexcept
{
    return length > 0 && handOver.take (frames, [this] (int newWritePosition) { startFromNewRing (newWritePosition); });
}

void InputHistory::startFromNewRing (int newWritePosition) noexcept
{
    writePosition = ((newWritePosition % length) + length) % length;
    bands.restart();
    // lastFreeze 1 and a fade resting at 0 make the next unfrozen block count as a freeze change,
    // which fades the input in from silence.
    lastFreeze = 1.0f;
    freezeFade.setCurrentAndTargetValue (0.0f);
    for (auto& filter : filters)
        filter.reset();
    for (auto& peak : runningPeaks)
        peak.reset();
    // Re-seeds the peaks with the peakWindow frames just before writePosition, oldest first: with
    // writePosition 1000 and a 4800-frame window, frames length - 3800 up to length, then 0 up to
    // 1000.
    if (writePosition >= peakWindow)
        pushPeaks (writePosition - peakWindow, writePosition);
    else
    {
        pushPeaks (length - (peakWindow - writePosition), length);
        pushPeaks (0, writePosition);
    }
    silent = false;
    publishPeaks();
}

void InputHistory::publishPeaks() noexcept
{
    for (size_t ch = 0; ch < peaks.size(); ++ch)
        peaks[ch].store (silent ? 0.0f : runningPeaks[ch].peak(), std::memory_order_relaxed);
}

float InputHistory::getLastPeak (int channel) const noexcept
{
    return channel >= 0 && channel < numChannels ? peaks[static_cast<size_t> (channel)].load (std::memory_order_relaxed) : 0.0f;
}
} // namespace torvane
