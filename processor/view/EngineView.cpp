/*
 * Gives the view read access to the Granulator. Most calls forward to the engine or load its
 * atomics with relaxed ordering. The picture of a frozen history is computed on demand from the
 * engine's snapshot.
 */
#include "processor/view/EngineView.h"

#include "processor/engine/Granulator.h"

namespace torvane
{
EngineView::EngineView (Granulator& engine) noexcept : granulator (engine), lines (engine.lines()) {}

float EngineView::getLastPeak (float unused, int channel) const noexcept { return granulator.getLastPeak (unused, channel); }

int EngineView::beatsPerBar() const noexcept { return granulator.beatsPerBar.load (std::memory_order_relaxed); }

float EngineView::timelineBeats() const noexcept { return granulator.timelineBeats.load (std::memory_order_relaxed); }

bool EngineView::takeTransportRestarted() noexcept
{
    // Exchanging with false clears the flag, so a raised flag is reported to just one call.
    return granulator.transportRestarted.exchange (false, std::memory_order_relaxed);
}

std::uint32_t EngineView::historyLoads() const noexcept { return granulator.historyLoads(); }

std::optional<HistoryPicture> EngineView::frozenHistoryPicture()
{
    if (const auto history = granulator.frozenHistory(); history.has_value())
        return pictureOf (*history);
    return std::nullopt;
}

int EngineView::readGrains (GrainDisplay::Marks& marks, std::uint32_t* blockNumber) noexcept
{
    return granulator.grainDisplay.read (marks, blockNumber);
}

ValueTreeControl& EngineView::line (int index) const noexcept
{
    // The index is clamped to 0..numLines - 1 before it indexes lines.
    return *lines[static_cast<size_t> (juce::jlimit (0, numLines - 1, index))];
}
} // namespace torvane
