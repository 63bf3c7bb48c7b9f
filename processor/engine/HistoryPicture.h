#pragma once

#include "processor/engine/HistorySnapshot.h"

#include <array>

namespace torvane
{
// A whole history as the scrolling waveform draws it: the peak magnitude of each tenth of a
// second, newest first, channel 0 in `upper` and channel 1 in `lower`. The same measure as the
// engine's peak read-out (the newest 100 ms), taken over all ten seconds at once, so a loaded
// or restored history shows whole without waiting for input.
struct HistoryPicture
{
    static constexpr int columns = 100;
    std::array<float, columns> upper {}, lower {};
};

HistoryPicture pictureOf (const HistorySnapshot& history);
} // namespace torvane
