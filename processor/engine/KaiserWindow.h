#pragma once

#include <algorithm>
#include <cmath>

namespace torvane
{
// The Kaiser window, for the windowed-sinc filters that resample and band-limit the history:
// its value at `ratio` (-1 .. 1 across the window) for a shape `beta`.
inline double kaiserWindow (double ratio, double beta) noexcept
{
    // The modified Bessel function of the first kind, order 0, by its power series.
    const auto besselI0 = [] (double x)
    {
        double sum = 1.0, term = 1.0;
        for (int k = 1; k < 40; ++k)
        {
            term *= (x / (2.0 * k)) * (x / (2.0 * k));
            sum += term;
        }
        return sum;
    };
    return besselI0 (beta * std::sqrt (std::max (0.0, 1.0 - ratio * ratio))) / besselI0 (beta);
}
} // namespace torvane
