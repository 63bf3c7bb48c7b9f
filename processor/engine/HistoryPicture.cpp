/*
 * Reduces a history snapshot to peak magnitudes for drawing. The frames are split into
 * HistoryPicture::columns nearly equal spans, counted back from the newest frame, and each span's
 * largest absolute left and right samples fill upper and lower.
 */
#include "processor/engine/HistoryPicture.h"

#include <algorithm>
#include <cmath>

namespace torvane
{
HistoryPicture pictureOf (const HistorySnapshot& history)
{
    HistoryPicture picture;
    // Widened so that frames * (column + 1) cannot overflow int.
    const auto frames = static_cast<long long> (history.numFrames());
    // With 1000 frames, column 0 spans frames 990..999 and column 99 spans 0..9; an empty history
    // leaves every column at 0.
    for (int column = 0; column < HistoryPicture::columns; ++column)
    {
        // Column 0 ends at the newest frame (the snapshot's last).
        const auto end = frames - frames * column / HistoryPicture::columns;
        const auto begin = frames - frames * (column + 1) / HistoryPicture::columns;
        float upper = 0.0f, lower = 0.0f;
        for (auto i = begin; i < end; ++i)
        {
            upper = std::max (upper, std::abs (history.frames[static_cast<size_t> (2 * i)]));
            lower = std::max (lower, std::abs (history.frames[static_cast<size_t> (2 * i + 1)]));
        }
        picture.upper[static_cast<size_t> (column)] = upper;
        picture.lower[static_cast<size_t> (column)] = lower;
    }
    return picture;
}
} // namespace torvane
