#pragma once

#include "modulation/ValueTreeControl.h"

namespace torvane
{
// The default points of the line of the given type ("position", "gain", "pan", "reverse",
// "pitch" or "feedback"), as a tree of that type; no points for any other type.
juce::ValueTree defaultPoints (const juce::Identifier& type);

// Gives a freshly constructed line its default points and its two text functions, chosen by
// the line's tree type.
void setUpLine (ValueTreeControl& line);
} // namespace torvane
