#pragma once

#include "processor/engine/BandLimitedHistory.h"
#include "processor/engine/FeedbackBuffer.h"
#include "processor/engine/FeedbackFilter.h"
#include "processor/engine/HistoryHandOver.h"
#include "processor/engine/HistorySnapshot.h"
#include "processor/engine/RunningPeak.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <vector>

namespace torvane
{
// The rolling record of the last 10 seconds of input that the grains play from, and the
// write-back that feeds the grains' feedback into it.
//
// The ring stores stereo frames interleaved (left, right), so that a grain reads both channels
// and both interpolation taps of a source position with one contiguous load. One guard frame
// past the end repeats frame 0, so a read of frame i and i + 1 never wraps inside a frame.
class InputHistory
{
public:
    static constexpr int numChannels = 2;

    // Sizes for a sample rate (finite and positive) and the largest block; clears the ring,
    // keeps the write position (wrapped into the new ring) and the filters' running state.
    void prepare (double hostSampleRate, int maximumBlockSize);

    // Back to the unprepared state: no ring, nothing to read.
    void release() noexcept;

    // Transport start: zeroes the ring and the feedback filters' state without moving the write
    // position.
    void clear() noexcept;

    // Re-times the freeze fade to span a block of numSamples.
    void setBlockLength (int numSamples) noexcept;

    // The write-back stage: fades on a freeze change, limits and high-passes the feedback the
    // grains rendered in the previous block, writes input plus feedback into the ring unless
    // frozen, then empties the feedback. input holds `channels` planar channels of finite
    // samples; it is faded in place.
    void writeBack (float* const* input, int channels, int numSamples, float freeze, FeedbackBuffer& feedback) noexcept;

    // The ring unrolled, oldest frame first (message thread, while nothing writes the ring).
    HistorySnapshot snapshot() const;

    // A ring of this history's size (its guard frame included) holding a snapshot at this
    // history's rate, laid out from the snapshot's write position on. Built off the audio thread.
    std::vector<float> ringFor (const HistorySnapshot& atThisRate) const;

    // Takes a ring made by ringFor in place of its own (a swap: `ring` gets the old one), so the
    // grains play it from the next block on, as a frozen history: the write position goes where
    // the snapshot says, the feedback filters start afresh, the freeze fade rests as while
    // frozen (a block without freeze fades the input in) and the peak read-out follows the new
    // newest 100 ms.
    void adopt (std::vector<float>& ring, int newWritePosition) noexcept;

    // The same for a ring offered through a hand-over, if one of the right size is waiting.
    bool adoptOffered (HistoryHandOver& handOver) noexcept;

    // Keeps the low-passed copies that high-quality grains read while faster than 1× (audio thread).
    void keepBandLimitedCopies (bool shouldKeep) noexcept { bands.setEnabled (shouldKeep); }
    const BandLimitedHistory& getBandLimitedCopies() const noexcept { return bands; }

    int getLength() const noexcept { return length; }
    int getWritePosition() const noexcept { return writePosition; }
    void setWritePosition (int position) noexcept; // for tests that need the ring's end
    float getSample (int channel, int index) const noexcept { return frames[static_cast<size_t> (2 * index + channel)]; }
    const float* getFrames() const noexcept { return frames.data(); }

    // Peak magnitude of the newest 100 ms of one channel, published after every write; 0 while
    // the ring holds nothing written since it was cleared. Safe from any thread.
    float getLastPeak (int channel) const noexcept;

    const juce::LinearSmoothedValue<float>& getFreezeFade() const noexcept { return freezeFade; }
    const juce::LinearSmoothedValue<float>& getFeedbackLimiter() const noexcept { return feedbackLimiter; }

private:
    void write (const float* const* input, const float* feedback, int channels, int numSamples) noexcept;
    void publishPeaks() noexcept;
    void pushPeaks (int begin, int end) noexcept;
    void startFromNewRing (int newWritePosition) noexcept;

    std::vector<float> frames; // (length + 1) interleaved frames
    std::vector<float> rampGains;
    int sampleRate = 0;
    int length = 0;
    int writePosition = 0;
    int peakWindow = 0;
    bool silent = true;

    juce::LinearSmoothedValue<float> freezeFade, feedbackLimiter;
    std::array<FeedbackFilter, numChannels> filters;
    BandLimitedHistory bands;
    float lastFreeze = 0.0f;

    // The newest 100 ms of each channel's magnitudes, kept as they are written.
    std::array<RunningPeak, numChannels> runningPeaks;
    std::array<std::atomic<float>, numChannels> peaks {};
};
} // namespace torvane
