#include "modulation/ValueTreeControl.h"

#include "modulation/LineIds.h"

#include <algorithm>

namespace torvane
{
namespace
{
    // Numbers are stored as doubles and read back as floats; a missing property reads as 0.
    float readNumber (const juce::ValueTree& point, const juce::Identifier& name)
    {
        const juce::var* stored = point.getPropertyPointer (name);
        return stored != nullptr ? static_cast<float> (static_cast<double> (*stored)) : 0.0f;
    }

    float interpolate (float left, float right, float u) noexcept { return left + (right - left) * u; }
} // namespace

ValueTreeControl::ValueTreeControl (const juce::Identifier& type) : tree (type)
{
    if (type == lineIds::position)
    {
        hasRandom = false;
        isPosition = true;
    }
    else if (type == lineIds::reverse)
    {
        hasRandom = false;
    }
    else if (type == lineIds::pitch)
    {
        isPitch = true;
    }

    tree.addListener (this);
}

ValueTreeControl::~ValueTreeControl() { tree.removeListener (this); }

juce::ValueTree ValueTreeControl::createPoint (float x, float y, float offset, float randomAmount, float lfo1, float lfo2,
                                               bool lockX)
{
    juce::ValueTree point (lineIds::point);
    point.setProperty (lineIds::x, static_cast<double> (x), nullptr);
    point.setProperty (lineIds::y, static_cast<double> (y), nullptr);
    point.setProperty (lineIds::offset, static_cast<double> (offset), nullptr);
    point.setProperty (lineIds::random, static_cast<double> (randomAmount), nullptr);
    point.setProperty (lineIds::lfo1, static_cast<double> (lfo1), nullptr);
    point.setProperty (lineIds::lfo2, static_cast<double> (lfo2), nullptr);
    point.setProperty (lineIds::lockX, lockX, nullptr);
    return point;
}

juce::ValueTree ValueTreeControl::copyPoints() const
{
    const ScopedEdit edit (editLock);
    return tree.createCopy();
}

bool ValueTreeControl::addPoint (int index, float x, float y, float offset, float randomAmount, float lfo1, float lfo2,
                                 bool lockX)
{
    const ScopedEdit edit (editLock);
    if (tree.getNumChildren() >= maxPoints)
        return false;
    tree.addChild (createPoint (x, y, offset, randomAmount, lfo1, lfo2, lockX), index, nullptr);
    return true;
}

void ValueTreeControl::replacePoints (const juce::ValueTree& points)
{
    // The line's own tree would be emptied before it is copied.
    const ScopedEdit edit (editLock);
    const juce::ValueTree source = points == tree ? points.createCopy() : points;
    {
        const juce::ScopedValueSetter<bool> oneEdit (rebuildDeferred, true);
        tree.removeAllChildren (nullptr);
        for (int i = 0; i < std::min (source.getNumChildren(), maxPoints); ++i)
            tree.appendChild (source.getChild (i).createCopy(), nullptr);
    }
    rebuildSnapshot();
}

void ValueTreeControl::rebuildSnapshot()
{
    if (rebuildDeferred)
        return;

    LineSnapshot& snapshot = snapshots.beginWrite();
    snapshot.numPoints = std::min (tree.getNumChildren(), maxPoints);

    for (int i = 0; i < snapshot.numPoints; ++i)
    {
        const juce::ValueTree child = tree.getChild (i);
        LinePoint& point = snapshot.points[static_cast<std::size_t> (i)];
        point.x = readNumber (child, lineIds::x);
        point.y = readNumber (child, lineIds::y);
        point.offset = readNumber (child, lineIds::offset);
        point.random = readNumber (child, lineIds::random);
        point.lfo1 = readNumber (child, lineIds::lfo1);
        point.lfo2 = readNumber (child, lineIds::lfo2);
        point.lockX = static_cast<bool> (child.getProperty (lineIds::lockX, false));
    }

    snapshots.publish();
    sendChangeMessage();
}

float ValueTreeControl::getLineValue (float t) const noexcept
{
    const SnapshotReader snapshot (*this);
    const int numPoints = snapshot->numPoints;

    // The right neighbour is the first point strictly right of t; at or past the last point,
    // and on an empty line, the value is 1.
    int right = 0;
    while (right < numPoints && ! (snapshot->points[static_cast<std::size_t> (right)].x > t))
        ++right;
    if (right == numPoints)
        return 1.0f;

    // Before the first point the line rises from an all-zero left end.
    const LinePoint& r = snapshot->points[static_cast<std::size_t> (right)];
    const LinePoint l = right > 0 ? snapshot->points[static_cast<std::size_t> (right - 1)] : LinePoint {};

    const float draw = random != nullptr ? random->nextFloat() : 0.5f;
    const float u = (t - l.x) / (r.x - l.x);

    const float y = interpolate (l.y, r.y, u);
    const float offsetAmount = interpolate (l.offset, r.offset, u);
    const float spread = interpolate (l.random, r.random, u);
    const float lfo1Amount = interpolate (l.lfo1, r.lfo1, u);
    const float lfo2Amount = interpolate (l.lfo2, r.lfo2, u);

    const float lfo1Value = lfo1Source != nullptr ? lfo1Source->value : 0.0f;
    const float lfo2Value = lfo2Source != nullptr ? lfo2Source->value : 0.0f;

    float value = y + offsetAmount * (offsetParameter.get() - 0.5f) + (draw - 0.5f) * spread + lfo1Amount * lfo1Value +
                  lfo2Amount * lfo2Value;

    // The negated comparison also sends NaN (from a NaN stored in the tree) to 0.
    if (value > 1.0f)
        value = 1.0f;
    else if (! (value >= 0.0f))
        value = 0.0f;
    return value;
}

ValueTreeControl::SnapshotReader::SnapshotReader (const ValueTreeControl& line) noexcept
    : exchange (line.snapshots), snapshot (&exchange.acquire())
{
}

ValueTreeControl::SnapshotReader::~SnapshotReader() { exchange.release(); }
} // namespace torvane
