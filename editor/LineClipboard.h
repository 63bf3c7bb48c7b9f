#pragma once

#include "modulation/ValueTreeControl.h"

namespace torvane
{
// The line last copied in a window, shared by its line editors so that a line copied under
// one property tab can be pasted under another. Message thread only.
class LineClipboard
{
public:
    void copy (const ValueTreeControl& line) { points = line.copyPoints(); }

    bool isEmpty() const noexcept { return ! points.isValid(); }

    // The copied points, in a tree of the copied line's type; invalid while nothing is copied.
    const juce::ValueTree& getPoints() const noexcept { return points; }

private:
    juce::ValueTree points;
};
} // namespace torvane
