/*
 * Builds new line trees for the shape tools: checked copies, horizontal and vertical flips, ramps,
 * a triangle, random steps and pasted lines. Each tool that returns a tree reads the line's
 * children into plain Point structs, changes them, and passes them through validLine. validLine
 * clamps the values, sorts by x, caps the count, pins the ends to x 0 and 1, and writes a fresh
 * tree of the given type. The tools that draw a new shape keep the modulation amounts the old line
 * had under each new corner. For pitch lines, the tools that create or mirror values keep y on
 * multiples of 1/24 where it was on them.
 */
#include "editor/LineShapes.h"

#include "modulation/LineDefaults.h"
#include "modulation/LineIds.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace torvane::lineShapes
{
namespace
{
    // The four modulation amounts a point carries, each stored under the property of the same
    // name.
    struct Amounts
    {
        double offset = 0, random = 0, lfo1 = 0, lfo2 = 0;
    };

    struct Point
    {
        double x = 0, y = 0;
        Amounts amounts;
        // Read from the tree, but validLine clears it on every point and then sets it only on the
        // two ends.
        bool lockX = false;
    };

    using Points = std::vector<Point>;

    // A missing or unreadable number reads as 0.
    double number (const juce::ValueTree& point, const juce::Identifier& name)
    {
        // The property's var is converted to double, with 0 when the property is absent, and a NaN
        // or infinite value becomes 0 as well.
        const double value = point.getProperty (name, 0.0);
        return std::isfinite (value) ? value : 0.0;
    }

    // The value comes last: limit (0, 1, 1.3) gives 1, and limit (-1, 1, -4) gives -1.
    double limit (double low, double high, double v) { return std::max (low, std::min (high, v)); }

    // One Point per child, in child order, whatever the child's type; nothing is sorted or clamped
    // here.
    Points read (const juce::ValueTree& line)
    {
        Points points;
        for (const auto& child : line)
            points.push_back ({number (child, lineIds::x),
                               number (child, lineIds::y),
                               {number (child, lineIds::offset), number (child, lineIds::random), number (child, lineIds::lfo1),
                                number (child, lineIds::lfo2)},
                               static_cast<bool> (child.getProperty (lineIds::lockX, false))});
        return points;
    }

    // A new tree with one point child per entry, each carrying all seven properties; the null undo
    // manager keeps these writes out of any undo history.
    juce::ValueTree write (const juce::Identifier& type, const Points& points)
    {
        juce::ValueTree line (type);
        for (const auto& p : points)
        {
            juce::ValueTree point (lineIds::point);
            point.setProperty (lineIds::x, p.x, nullptr);
            point.setProperty (lineIds::y, p.y, nullptr);
            point.setProperty (lineIds::offset, p.amounts.offset, nullptr);
            point.setProperty (lineIds::random, p.amounts.random, nullptr);
            point.setProperty (lineIds::lfo1, p.amounts.lfo1, nullptr);
            point.setProperty (lineIds::lfo2, p.amounts.lfo2, nullptr);
            point.setProperty (lineIds::lockX, p.lockX, nullptr);
            line.appendChild (point, nullptr);
        }
        return line;
    }

    // Everything that leaves this file passes through here, so these steps define what a usable
    // line is.
    juce::ValueTree validLine (const juce::Identifier& type, Points points)
    {
        // An empty line falls back to the type's default points, and if those are empty too, to
        // one point at 0 with zero amounts.
        if (points.empty())
            points = read (defaultPoints (type));
        if (points.empty())
            points.push_back ({});
        // A single point is doubled so the line has two ends; after pinning, it becomes a flat
        // line at that y from x 0 to 1.
        if (points.size() == 1)
            points.push_back (points.front());

        for (auto& p : points)
        {
            p.x = limit (0.0, 1.0, p.x);
            p.y = limit (0.0, 1.0, p.y);
            // Random amounts can only be positive (0 to 1), while offset and the two LFO amounts
            // run from -1 to 1.
            p.amounts = {limit (-1.0, 1.0, p.amounts.offset), limit (0.0, 1.0, p.amounts.random),
                         limit (-1.0, 1.0, p.amounts.lfo1), limit (-1.0, 1.0, p.amounts.lfo2)};
            p.lockX = false;
        }
        // A stable sort keeps points with equal x in their given order, so vertical jumps such as
        // those randomSteps draws keep their direction.
        std::stable_sort (points.begin(), points.end(), [] (const Point& a, const Point& b) { return a.x < b.x; });

        // Over the cap the last point stays: it is the line's right end.
        const auto cap = static_cast<size_t> (ValueTreeControl::maxPoints);
        // This keeps the first cap - 1 points and the last one: with a cap of 4 and six points,
        // indices 3 and 4 are erased.
        if (points.size() > cap)
            points.erase (points.begin() + static_cast<std::ptrdiff_t> (cap) - 1, points.end() - 1);

        // Only the ends get lockX true and their x forced to 0 and 1; their y and amounts are
        // kept.
        points.front() = {0.0, points.front().y, points.front().amounts, true};
        points.back() = {1.0, points.back().y, points.back().amounts, true};
        return write (type, points);
    }

    // Linear per amount: t 0 gives the left amounts, t 1 the right ones.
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
        // This finds the first point strictly right of x, so a point exactly at x counts as the
        // left neighbour; then left.x <= x < right.x and the divisor below is positive. For
        // example, left at 0.2 with offset 0 and right at 0.6 with offset 1 give t 0.75 at x 0.5,
        // and so offset 0.75.
        const auto right = std::find_if (line.begin(), line.end(), [x] (const Point& p) { return p.x > x; });
        if (right == line.begin())
            return right->amounts;
        if (right == line.end())
            return line.back().amounts;
        const auto& left = *(right - 1);
        return interpolate (left.amounts, right->amounts, (x - left.x) / (right->x - left.x));
    }

    struct Corner
    {
        double x, y;
    };

    // A new shape through the given corners, with the amounts the line has under each.
    juce::ValueTree drawn (const juce::ValueTree& line, const std::vector<Corner>& corners)
    {
        // The amounts are looked up on the old line before it is replaced.
        const Points old = read (line);
        Points points;
        for (const auto& corner : corners)
            points.push_back ({corner.x, corner.y, amountsAt (old, corner.x), false});
        return validLine (line.getType(), std::move (points));
    }

    // A semitone value as the line editor stores it: snapped in float, so that its label
    // (which reads the value back as a float) shows whole semitones.
    double nearestSemitone (double y) { return static_cast<double> (std::round (static_cast<float> (y) * 24.0f) / 24.0f); }
    // The tolerance of 1e-4 of a step lets values stored through float rounding still count as on
    // the grid.
    bool isOnSemitone (double y) { return std::abs (y * 24.0 - std::round (y * 24.0)) < 1.0e-4; }
} // namespace

juce::ValueTree valid (const juce::ValueTree& line) { return validLine (line.getType(), read (line)); }

// The order is reversed before x is mirrored, so the points stay in ascending x (0.2 becomes 0.8),
// and each point takes its amounts along with it.
juce::ValueTree flippedHorizontally (const juce::ValueTree& line)
{
    Points points = read (line);
    std::reverse (points.begin(), points.end());
    for (auto& p : points)
        p.x = 1.0 - p.x;
    return validLine (line.getType(), std::move (points));
}

// Bundles what the type-dependent tools need: the tree's type, whether it has random amounts, and
// whether it is a pitch line.
LineKind kindOf (const ValueTreeControl& line) { return {line.tree.getType(), line.hasRandom, line.isPitch}; }

juce::ValueTree flippedVertically (const juce::ValueTree& line, const LineKind& kind)
{
    Points points = read (line);
    for (auto& p : points)
        p.y = kind.isPitch && isOnSemitone (p.y) ? nearestSemitone (1.0 - p.y) : 1.0 - p.y;
    return validLine (line.getType(), std::move (points));
}

juce::ValueTree ramp (const juce::ValueTree& line, bool rising)
{
    return drawn (line, {{0.0, rising ? 0.0 : 1.0}, {1.0, rising ? 1.0 : 0.0}});
}

juce::ValueTree triangle (const juce::ValueTree& line) { return drawn (line, {{0.0, 0.0}, {0.5, 1.0}, {1.0, 0.0}}); }

juce::ValueTree randomSteps (const juce::ValueTree& line, const LineKind& kind, int steps, juce::Random& random)
{
    // The default of 0 steps, and any negative count, give one step.
    const int count = juce::jlimit (1, maxSteps, steps);
    std::vector<Corner> corners;
    for (int i = 0; i < count; ++i)
    {
        const double level = random.nextDouble();
        const double y = kind.isPitch ? nearestSemitone (level) : level;
        // Each step has two corners at the same y, so neighbouring steps share an x: with two
        // steps, the corners lie at 0, 0.5, 0.5 and 1, giving a vertical jump at 0.5.
        corners.push_back ({static_cast<double> (i) / count, y});
        corners.push_back ({static_cast<double> (i + 1) / count, y});
    }
    return drawn (line, corners);
}

juce::ValueTree pasted (const juce::ValueTree& copied, const LineKind& kind)
{
    Points points = read (copied);
    // Values are only snapped when a different line type is pasted into a pitch line; a pitch line
    // copied into a pitch line is kept as it was.
    const bool toSemitones = kind.isPitch && copied.getType() != kind.type;
    for (auto& p : points)
    {
        if (toSemitones)
            p.y = nearestSemitone (p.y);
        if (! kind.hasRandom)
            p.amounts.random = 0.0;
    }
    // The result takes the target's type, not the copied tree's.
    return validLine (kind.type, std::move (points));
}
} // namespace torvane::lineShapes
