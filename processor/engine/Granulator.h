#pragma once

#include "modulation/HostPosition.h"
#include "modulation/LFO.h"
#include "modulation/LiveValue.h"
#include "modulation/RandomSource.h"
#include "modulation/ValueTreeControl.h"
#include "processor/engine/EngineParameters.h"
#include "processor/engine/Grain.h"
#include "processor/engine/GrainDisplay.h"
#include "processor/engine/GrainScheduler.h"
#include "processor/engine/HistoryHandOver.h"
#include "processor/engine/HistorySnapshot.h"
#include "processor/engine/InputHistory.h"
#include "processor/engine/SmoothedGain.h"
#include "processor/engine/WindowTable.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace torvane
{
// The engine: the six lines, two LFOs, the grain pool, the input history with its feedback,
// the window tables and the output gains, and the values published for the editor. Owned by
// the processor for its whole life; everything the audio thread needs is allocated in prepare.
class Granulator
{
public:
    Granulator();

    // Takes the live parameter values for the engine, the LFOs and the lines.
    void connect (const EngineParameters& live);

    // Sizes and resets the buffers for a sample rate and the largest block the host will send.
    void prepare (double hostSampleRate, int maximumBlockSize);
    bool isPrepared() const noexcept { return history.getLength() > 0; }

    // Every random draw of the engine comes from one source; a seed makes renders repeatable.
    void setRandomSeed (std::uint64_t seed) noexcept { random.setSeed (seed); }

    // One block, after the shell's channel handling: the host position (empty when the host
    // supplied none for this block) updates the transport record and the values published for
    // the editor, and a transport start clears the history and the pending feedback unless frozen; then, in
    // chunks no longer than the prepared block: LFOs, write-back, dry gain, grain starts, grain
    // rendering, wet gain and mix. Does nothing while unprepared.
    void process (juce::AudioBuffer<float>& buffer, int numOutputChannels,
                  const juce::Optional<juce::AudioPlayHead::PositionInfo>& position) noexcept;

    // New dry or wet gain values (0..1), on whichever thread changed the parameter: each starts
    // a 10 ms ramp to the new gain.
    void setDryGain (float newValue) noexcept;
    void setWetGain (float newValue) noexcept;

    // Any thread but the audio thread. A history to play from (a restored project's, a loaded
    // file's), at any rate: resampled to the engine's rate here and handed to the audio thread,
    // which plays it from its next block on. Before the engine is prepared it waits for the
    // preparation.
    void loadHistory (HistorySnapshot snapshot);

    // How many histories have been loaded so far: the waveform shows a new one whole.
    std::uint32_t historyLoads() const noexcept { return loads.load (std::memory_order_acquire); }

    // Any thread but the audio thread. The history while Freeze is on (what a saved project
    // keeps), else nothing.
    std::optional<HistorySnapshot> frozenHistory();

    // Peak magnitude of the newest 100 ms of a history channel; 0 with no history.
    float getLastPeak (float unused, int channel) const noexcept;

    const HostPosition& getHostPosition() const noexcept { return hostPosition; }
    int getSampleRate() const noexcept { return sampleRate; } // 0 while unprepared
    int getBlockSize() const noexcept { return blockSize; }
    int getMaximumBlockSize() const noexcept { return maximumBlockSize; }
    const InputHistory& getHistory() const noexcept { return history; }
    const GrainPool& getGrains() const noexcept { return grains; }
    const GrainScheduler& getScheduler() const noexcept { return scheduler; }
    const juce::LinearSmoothedValue<float>& getDryGain() const noexcept { return dryGain.getSmoother(); }
    const juce::LinearSmoothedValue<float>& getWetGain() const noexcept { return wetGain.getSmoother(); }

    ValueTreeControl positionLine {"position"}, gainLine {"gain"}, panLine {"pan"}, reverseLine {"reverse"}, pitchLine {"pitch"},
        feedbackLine {"feedback"};
    // The six lines in the engine's order: position, gain, pan, reverse, pitch, feedback.
    std::array<ValueTreeControl*, 6> lines() noexcept
    {
        return {&positionLine, &gainLine, &panLine, &reverseLine, &pitchLine, &feedbackLine};
    }

    RandomSource random;
    LFO lfo1 {random}, lfo2 {random};

    // Published for the editor: written on the audio thread, read on the message thread.
    std::atomic<int> beatsPerBar {5};
    std::atomic<float> timelineBeats {50.0f};
    std::atomic<bool> transportRestarted {false};
    // The grains playing at the end of each block, unless publishing is switched off (a render
    // with no one watching, or a measurement of what publishing costs).
    GrainDisplay grainDisplay;
    std::atomic<bool> publishingGrains {true};

private:
    void readHostPosition (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position) noexcept;
    void processChunk (float* const* channels, int numOutputChannels, int numSamples, const HostPosition& position) noexcept;

    LiveValue grainLengthParameter, grainDensityParameter, grainWindowParameter, freezeParameter, qualityParameter;
    LiveValue dryGainParameter, wetGainParameter;

    GrainPool grains {};
    InputHistory history;
    HistoryHandOver historyHandOver;
    std::optional<HistorySnapshot> waitingHistory; // loaded, not yet playing
    // Hosts save, restore and prepare on threads of their choosing while the window reads the
    // frozen history for its picture: the waiting history and the hand-over's sending side are
    // theirs one at a time. The audio thread never takes this lock.
    std::mutex keptHistoryLock;
    std::atomic<std::uint32_t> loads {0};
    FeedbackBuffer feedback; // rendered by the grains, written back by the history next block
    WindowTables windowTables;
    SmoothedGain dryGain, wetGain;
    GrainScheduler scheduler;

    juce::AudioBuffer<float> inputCopy;
    std::vector<float> wet; // interleaved frames, one block

    HostPosition hostPosition;
    int sampleRate = 0;
    double hostSampleRate = 0.0;
    int blockSize = 0;
    int maximumBlockSize = 0;
    double lastBlockSeconds = 0.0;
    bool playingLastBlock = false;
};
} // namespace torvane
