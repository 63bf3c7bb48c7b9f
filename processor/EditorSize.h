#pragma once

#include <algorithm>
#include <cmath>

namespace torvane
{
// The editor window's size. The window keeps exactly 4:3, so every legal size is (4 n, 3 n)
// for a whole n between 160 (640 x 480, the size the layout is drawn at) and 480 (1920 x 1440,
// three times that): one number says the whole size, which lets the processor keep it in a
// single atomic and a saved state bring any pair of numbers back to a legal size.
struct EditorSize
{
    static constexpr int minimumStep = 160, maximumStep = 480;
    static constexpr int defaultStep = minimumStep;

    int step = defaultStep;

    constexpr int width() const noexcept { return 4 * step; }
    constexpr int height() const noexcept { return 3 * step; }
    constexpr float scale() const noexcept { return static_cast<float> (step) / static_cast<float> (minimumStep); }
    bool operator== (const EditorSize& other) const noexcept { return step == other.step; }
    bool operator!= (const EditorSize& other) const noexcept { return step != other.step; }

    // The legal size nearest to any asked-for one (the closest point on the 4:3 line, within
    // the limits). Sizes that are not numbers give the default.
    static EditorSize nearest (double askedWidth, double askedHeight) noexcept
    {
        return fromStep ((4.0 * askedWidth + 3.0 * askedHeight) / 25.0);
    }

    // The legal size with this width, or with this height: for a window dragged by one edge.
    static EditorSize forWidth (double askedWidth) noexcept { return fromStep (askedWidth / 4.0); }
    static EditorSize forHeight (double askedHeight) noexcept { return fromStep (askedHeight / 3.0); }

private:
    static EditorSize fromStep (double asked) noexcept
    {
        if (std::isnan (asked))
            return {};
        const auto limited = std::clamp (asked, static_cast<double> (minimumStep), static_cast<double> (maximumStep));
        return {static_cast<int> (std::lround (limited))};
    }
};
} // namespace torvane
