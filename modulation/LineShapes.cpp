/*
 * Whole-line edits: each reads the line's points as records, changes or replaces them, and passes
 * the result to lineRules::valid, which sorts, clamps and pins the ends. Drawn shapes (ramp,
 * triangle, random steps) place new corners, and each corner takes the amounts the old line has at
 * its x, found by amountsAt. Flips and paste change the existing points in place. Pitch values are
 * snapped with nearestSemitone, which rounds in float, the way the editor stores them.
 */
#include "modulation/LineShapes.h"

#include "modulation/LineIds.h"
#include "modulation/LineRules.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace torvane::lineShapes
{
namespace
{
    using Points = std::vector<PointRecord>;

    struct Amounts
    {
        double offset = 0, random = 0, lfo1 = 0, lfo2 = 0;
    };

    Amounts amountsOf (const PointRecord& p) { return {p.offset, p.random, p.lfo1, p.lfo2}; }

    PointRecord pointAt (double x, double y, const Amounts& a, bool lockX = false)
    {
        return {x, y, a.offset, a.random, a.lfo1, a.lfo2, lockX};
    }

    Amounts interpolate (const Amounts& left, const Amounts& right, double t)
    {
        auto between = [t] (double a, double b) { return a + (b - a) * t; };
        return {between (left.offset, right.offset), between (left.random, right.random), between (left.lfo1, right.lfo1),
                between (left.lfo2, right.lfo2)};
    }

    // The amounts the line has at x: between its neighbours on the straight line of theirs,
    // the end point's beyond an end.
    Amounts amountsAt (const Points& line, double x)
    {
        if (line.empty())
            return {};
        // Finds the first point strictly to the right of x, so at a shared x the later of the two
        // points is taken as the left neighbour.
        const auto right = std::find_if (line.begin(), line.end(), [x] (const PointRecord& p) { return p.x > x; });
        if (right == line.begin())
            return amountsOf (*right);
        if (right == line.end())
            return amountsOf (line.back());
        const auto& left = *(right - 1);
        // right->x > x >= left.x, so the divisor is never 0. With points at 0.2 (offset 0) and 0.6
        // (offset 1), x 0.3 gives t 0.25 and offset 0.25.
        return interpolate (amountsOf (left), amountsOf (*right), (x - left.x) / (right->x - left.x));
    }

    struct Corner
    {
        double x, y;
    };

    // A new shape through the given corners, with the amounts the line has under each.
    juce::ValueTree drawn (const juce::ValueTree& line, const std::vector<Corner>& corners)
    {
        const Points old = lineRules::readAll (line);
        Points points;
        for (const auto& corner : corners)
            points.push_back (pointAt (corner.x, corner.y, amountsAt (old, corner.x)));
        return lineRules::valid (line.getType(), std::move (points));
    }

    // A semitone value as the line editor stores it: snapped in float, so that its label
    // (which reads the value back as a float) shows whole semitones.
    double nearestSemitone (double y) { return static_cast<double> (std::round (static_cast<float> (y) * 24.0f) / 24.0f); }
    // The tolerance is in semitones, so a value snapped in float and read back as a double still
    // counts as being on a semitone.
    bool isOnSemitone (double y) { return std::abs (y * 24.0 - std::round (y * 24.0)) < 1.0e-4; }
} // namespace

juce::ValueTree flippedHorizontally (const juce::ValueTree& line)
{
    Points points = lineRules::readAll (line);
    // Reversing before mirroring keeps the x values ascending, and keeps the mirrored order of
    // points that share an x.
    std::reverse (points.begin(), points.end());
    for (auto& p : points)
        p.x = 1.0 - p.x;
    return lineRules::valid (line.getType(), std::move (points));
}

LineKind kindOf (const ValueTreeControl& line) { return {line.tree.getType(), line.hasRandom, line.isPitch}; }

juce::ValueTree flippedVertically (const juce::ValueTree& line, const LineKind& kind)
{
    Points points = lineRules::readAll (line);
    for (auto& p : points)
        p.y = kind.isPitch && isOnSemitone (p.y) ? nearestSemitone (1.0 - p.y) : 1.0 - p.y;
    return lineRules::valid (line.getType(), std::move (points));
}

juce::ValueTree ramp (const juce::ValueTree& line, bool rising)
{
    return drawn (line, {{0.0, rising ? 0.0 : 1.0}, {1.0, rising ? 1.0 : 0.0}});
}

juce::ValueTree triangle (const juce::ValueTree& line) { return drawn (line, {{0.0, 0.0}, {0.5, 1.0}, {1.0, 0.0}}); }

juce::ValueTree randomSteps (const juce::ValueTree& line, const LineKind& kind, int steps, juce::Random& random)
{
    // Two corners per step, so a line of random steps has at most 2 × maxSteps points.
    const int count = juce::jlimit (1, maxSteps, steps);
    std::vector<Corner> corners;
    for (int i = 0; i < count; ++i)
    {
        const double level = random.nextDouble();
        const double y = kind.isPitch ? nearestSemitone (level) : level;
        // The step edges are i/count and (i+1)/count. For three steps these are 0..1/3, 1/3..2/3
        // and 2/3..1, with neighbouring steps meeting at the same x.
        corners.push_back ({static_cast<double> (i) / count, y});
        corners.push_back ({static_cast<double> (i + 1) / count, y});
    }
    return drawn (line, corners);
}

juce::ValueTree pasted (const juce::ValueTree& copied, const LineKind& kind)
{
    Points points = lineRules::readAll (copied);
    // Only a copy from another type is snapped; a copy of the pitch line itself keeps its exact
    // values.
    const bool toSemitones = kind.isPitch && copied.getType() != kind.type;
    for (auto& p : points)
    {
        if (toSemitones)
            p.y = nearestSemitone (p.y);
        if (! kind.hasRandom)
            p.random = 0.0;
    }
    // The target's type is used, so the pasted tree takes the type of the line it lands on rather
    // than the copied one.
    return lineRules::valid (kind.type, std::move (points));
}
} // namespace torvane::lineShapes
