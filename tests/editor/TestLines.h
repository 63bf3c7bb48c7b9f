#pragma once

#include "modulation/ValueTreeControl.h"

#include <vector>

namespace torvane::testing
{
// The engine's six lines by index, in the order it creates them.
enum LineIndex
{
    positionLine,
    gainLine,
    panLine,
    reverseLine,
    pitchLine,
    feedbackLine
};

// A point as a test writes it: position, whether x is locked, then the four amounts.
struct TestPoint
{
    float x, y;
    bool locked = false;
    float offset = 0, random = 0, lfo1 = 0, lfo2 = 0;
};

// A line tree of the given type holding the points, as the model stores them.
inline juce::ValueTree lineOf (const juce::Identifier& type, const std::vector<TestPoint>& points)
{
    juce::ValueTree line (type);
    for (const auto& p : points)
        line.appendChild (ValueTreeControl::createPoint (p.x, p.y, p.offset, p.random, p.lfo1, p.lfo2, p.locked), nullptr);
    return line;
}
} // namespace torvane::testing
