/*
 * Draws one 40-column bar on stderr with the percent and the done and total seconds, overwriting
 * the same line through a carriage return; it redraws only when the whole percent changes.
 */
#include "tools/render/ProgressBar.h"

#include <cstdio>
#include <unistd.h>

namespace torvane::render
{
ProgressBar::ProgressBar() : enabled (isatty (STDERR_FILENO) != 0) {}

ProgressBar::~ProgressBar()
{
    if (enabled && lastPercent >= 0)
        std::fputc ('\n', stderr);
}

void ProgressBar::update (juce::int64 done, juce::int64 total, double sampleRate)
{
    // A total of 0 or less shows 100 percent; the integer division floors, so 3 of 8 samples shows
    // 37 and fills 14 of the 40 columns.
    const int percent = total > 0 ? static_cast<int> (100 * done / total) : 100;
    if (! enabled || percent == lastPercent)
        return;
    lastPercent = percent;

    constexpr int width = 40;
    const int filled = percent * width / 100;
    std::fprintf (stderr, "\rrendering [%.*s%*s] %3d%%  %.1f / %.1f s", filled, "########################################",
                  width - filled, "", percent, static_cast<double> (done) / sampleRate, static_cast<double> (total) / sampleRate);
    std::fflush (stderr);
}
} // namespace torvane::render
