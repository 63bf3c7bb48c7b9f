/*
 * Reads a line's "point" children into records, writes records back as "point" trees, and turns
 * any list of records into a valid line. valid works in a fixed order: an empty list takes the
 * type's default points, a lone point is doubled, non-finite numbers become 0, each number is
 * clamped to its range, points are stable-sorted by x, an overlong list is trimmed, and finally
 * both ends are pinned to x 0 and 1 and locked. The ends are pinned last so that sorting and
 * trimming cannot move them.
 */
#include "modulation/LineRules.h"

#include "modulation/LineDefaults.h"
#include "modulation/LineIds.h"
#include "modulation/SavedNumber.h"

#include <algorithm>
#include <cmath>

namespace torvane::lineRules
{
namespace
{
    double number (const juce::ValueTree& point, const juce::Identifier& name)
    {
        // A missing property, or one savedNumber cannot read, counts as 0.
        const juce::var* stored = point.getPropertyPointer (name);
        return stored != nullptr ? savedNumber (*stored).value_or (0.0) : 0.0;
    }
} // namespace

Range amountRange (const juce::Identifier& amount) { return amount == lineIds::random ? Range {0.0, 1.0} : Range {-1.0, 1.0}; }

const std::array<juce::Identifier, 4>& amountIds()
{
    // Built once on first use; the order offset, random, lfo1, lfo2 matches the order of
    // PointRecord's fields.
    static const std::array<juce::Identifier, 4> ids {lineIds::offset, lineIds::random, lineIds::lfo1, lineIds::lfo2};
    return ids;
}

PointRecord read (const juce::ValueTree& point)
{
    // lockX is stored as a number: any non-zero value means locked, and a missing one means
    // unlocked.
    return {number (point, lineIds::x),           number (point, lineIds::y),    number (point, lineIds::offset),
            number (point, lineIds::random),      number (point, lineIds::lfo1), number (point, lineIds::lfo2),
            number (point, lineIds::lockX) != 0.0};
}

std::vector<PointRecord> readAll (const juce::ValueTree& line)
{
    std::vector<PointRecord> points;
    // Children of any other type are skipped; the points keep their child order.
    for (const auto& child : line)
        if (child.hasType (lineIds::point))
            points.push_back (read (child));
    return points;
}

juce::ValueTree write (const PointRecord& p)
{
    juce::ValueTree point (lineIds::point);
    point.setProperty (lineIds::x, p.x, nullptr);
    point.setProperty (lineIds::y, p.y, nullptr);
    point.setProperty (lineIds::offset, p.offset, nullptr);
    point.setProperty (lineIds::random, p.random, nullptr);
    point.setProperty (lineIds::lfo1, p.lfo1, nullptr);
    point.setProperty (lineIds::lfo2, p.lfo2, nullptr);
    point.setProperty (lineIds::lockX, p.lockX, nullptr);
    return point;
}

juce::ValueTree writeAll (const juce::Identifier& type, const std::vector<PointRecord>& points)
{
    juce::ValueTree line (type);
    for (const auto& p : points)
        line.appendChild (write (p), nullptr);
    return line;
}

juce::ValueTree valid (const juce::Identifier& type, std::vector<PointRecord> points)
{
    if (points.empty())
        points = readAll (defaultPoints (type));
    // A default-constructed record is all zeros and unlocked; doubled below, it becomes a flat
    // line at 0.
    if (points.empty()) // a type without a default line: flat at 0
        points.emplace_back();
    // The copy becomes the right end: a single point (0.3, 0.7) ends up as (0, 0.7) and (1, 0.7),
    // both locked.
    if (points.size() == 1) // a single point spans the timeline at its value
        points.push_back (points.front());

    for (auto& p : points)
    {
        // A NaN fails every comparison in clamp: send it to 0 first.
        for (double* n : {&p.x, &p.y, &p.offset, &p.random, &p.lfo1, &p.lfo2})
            if (! std::isfinite (*n))
                *n = 0.0;
        p.x = xRange.clamp (p.x);
        p.y = yRange.clamp (p.y);
        p.offset = amountRange (lineIds::offset).clamp (p.offset);
        p.random = amountRange (lineIds::random).clamp (p.random);
        p.lfo1 = amountRange (lineIds::lfo1).clamp (p.lfo1);
        p.lfo2 = amountRange (lineIds::lfo2).clamp (p.lfo2);
    }
    // Stable, so points sharing an x, such as the two edges where random steps meet, keep their
    // order.
    std::stable_sort (points.begin(), points.end(), [] (const PointRecord& a, const PointRecord& b) { return a.x < b.x; });

    const auto cap = static_cast<size_t> (LineSnapshot::maxPoints);
    if (points.size() > cap)
        points.erase (points.begin() + static_cast<std::ptrdiff_t> (cap) - 1, points.end() - 1);

    // The ends sit at the timeline's ends: a line must cover the whole timeline, or it would hold
    // its end value over a stretch where the user cannot reach the locked point.
    points.front().x = 0.0;
    points.front().lockX = true;
    points.back().x = 1.0;
    points.back().lockX = true;
    return writeAll (type, points);
}

juce::ValueTree valid (const juce::ValueTree& line) { return valid (line.getType(), readAll (line)); }
} // namespace torvane::lineRules
