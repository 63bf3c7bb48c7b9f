#pragma once

#include "modulation/ParameterLaws.h"
#include "modulation/ValueTreeControl.h"
#include "processor/engine/GrainDisplay.h"
#include "processor/engine/HistoryPicture.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

namespace torvane
{
class Granulator;

// What the editor may see of the engine, handed out by the processor: the values the audio
// thread publishes for display, and the six line models the line editors draw and edit. It
// gives no access to the engine's audio-thread state. Message thread.
class EngineView
{
public:
    explicit EngineView (Granulator& engine) noexcept;

    static constexpr int numLines = 6;
    static constexpr float historySeconds = laws::historySeconds;

    // Peak magnitude of the newest 100 ms of a history channel (0 or 1); 0 before playback.
    float getLastPeak (float unused, int channel) const noexcept;

    // The host's time-signature numerator and the beats in the history at the host's tempo,
    // as of the last block.
    int beatsPerBar() const noexcept;
    float timelineBeats() const noexcept;

    // True once for each transport start since the last call: the caller takes the flag.
    bool takeTransportRestarted() noexcept;

    // How many histories have been loaded (a file, a restored project) so far.
    std::uint32_t historyLoads() const noexcept;

    // The whole history while Freeze is on (a loaded file, a restored or a held texture), as the
    // waveform draws it; nothing while the history follows the input.
    std::optional<HistoryPicture> frozenHistoryPicture();

    // The grains playing at the end of the newest block: copies them into `marks` and returns
    // how many there are (at most 100). The block's number, if asked for, changes with every
    // block the engine processes.
    int readGrains (GrainDisplay::Marks& marks, std::uint32_t* blockNumber = nullptr) noexcept;

    // How many saved states have been restored into the processor so far: edits made before a
    // restore belong to another state, so the editor's undo history starts again after one.
    std::uint32_t stateRestores() const noexcept { return restores.load (std::memory_order_acquire); }
    void noteStateRestored() noexcept { restores.fetch_add (1, std::memory_order_acq_rel); }

    // The line models in the engine's order: position, gain, pan, reverse, pitch, feedback.
    // Edit their trees only while holding the line's edit lock (ValueTreeControl::ScopedEdit).
    ValueTreeControl& line (int index) const noexcept;

private:
    Granulator& granulator;
    std::array<ValueTreeControl*, numLines> lines;
    std::atomic<std::uint32_t> restores {0};
};
} // namespace torvane
