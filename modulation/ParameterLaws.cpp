#include "modulation/ParameterLaws.h"

#include <cmath>

namespace torvane
{
float normalisedToGain (float v) noexcept
{
    // The base curve runs from 0.01 (-40 dB) at v 0 to 1 at v 1.
    const float base = std::exp (laws::lnHundred * v) / 100.0f;
    return v < 0.1f ? 10.0f * v * base : base;
}
} // namespace torvane
