#pragma once

#include "modulation/LineSnapshot.h"

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace torvane::lineRules
{
// What a line is, in one place: how a point is stored in the line's tree, the range of each of
// its numbers, and the rule every line handed to the engine follows. Restore, the shape tools,
// the renderer's --line, the editor's gestures and undo all go through it.

// The closed range a point's number is kept in.
struct Range
{
    double low, high;
    double clamp (double v) const noexcept { return v < low ? low : (v > high ? high : v); }
};

inline constexpr Range xRange {0.0, 1.0}, yRange {0.0, 1.0};

// "random" is a width and runs 0..1; "offset", "lfo1" and "lfo2" push either way, -1..1.
Range amountRange (const juce::Identifier& amount);

// The four amounts, in the order a point stores them.
const std::array<juce::Identifier, 4>& amountIds();

// A stored point as numbers: a missing, unreadable or non-finite number reads as 0 (text, as a
// hand-edited state holds it, is read as a number when all of it is one: SavedNumber.h).
PointRecord read (const juce::ValueTree& point);
std::vector<PointRecord> readAll (const juce::ValueTree& line); // its "point" children only

// A "point" tree holding the record, numbers stored as doubles.
juce::ValueTree write (const PointRecord& point);
juce::ValueTree writeAll (const juce::Identifier& type, const std::vector<PointRecord>& points);

// The one rule of a valid line: every number finite and within its range; points in ascending
// x (equal x keep their order); the first point at x 0 and the last at x 1, both locked; inner
// points keep their lock; at most the point cap (over it, the last point stays, being the
// line's right end). A single point becomes a flat line at its value; a line without points
// becomes the default line of its type.
juce::ValueTree valid (const juce::Identifier& type, std::vector<PointRecord> points);
juce::ValueTree valid (const juce::ValueTree& line); // keeps the line's tree type
} // namespace torvane::lineRules
