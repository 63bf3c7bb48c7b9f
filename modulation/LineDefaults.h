#pragma once

#include "modulation/ValueTreeControl.h"

namespace torvane
{
// Gives a freshly constructed line its default points and its two text functions, chosen by
// the line's tree type ("position", "gain", "pan", "reverse", "pitch" or "feedback"). Call it
// after setting the LFO sources and before setting the offset parameter.
void setUpLine (ValueTreeControl& line);
} // namespace torvane
