#include "modulation/ValueTreeControl.h"

#include "modulation/LineIds.h"
#include "modulation/LineRules.h"

#include <algorithm>
#include <utility>

namespace torvane
{
namespace
{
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

ValueTreeControl::ScopedEdit::ScopedEdit (const EditLock& editLock) noexcept : lock (const_cast<EditLock&> (editLock))
{
    lock.section.enter();
    ++lock.owner.editDepth;
}

ValueTreeControl::ScopedEdit::~ScopedEdit()
{
    auto& line = lock.owner;
    if (--line.editDepth == 0 && std::exchange (line.changedInEdit, false))
        line.rebuildSnapshot();
    lock.section.exit();
}

void ValueTreeControl::addUserEditListener (UserEditListener* listener)
{
    if (std::find (userEditListeners.begin(), userEditListeners.end(), listener) == userEditListeners.end())
        userEditListeners.push_back (listener);
}

void ValueTreeControl::removeUserEditListener (UserEditListener* listener)
{
    userEditListeners.erase (std::remove (userEditListeners.begin(), userEditListeners.end(), listener), userEditListeners.end());
}

void ValueTreeControl::noteUserEdit()
{
    // A listener may remove itself while it hears: walk a copy.
    const auto listeners = userEditListeners;
    for (auto* listener : listeners)
        listener->lineEditedByUser (*this);
}

juce::ValueTree ValueTreeControl::createPoint (float x, float y, float offset, float randomAmount, float lfo1, float lfo2,
                                               bool lockX)
{
    using N = double;
    return lineRules::write ({N (x), N (y), N (offset), N (randomAmount), N (lfo1), N (lfo2), lockX});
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
    ++replacements;
    tree.removeAllChildren (nullptr);
    for (int i = 0; i < std::min (source.getNumChildren(), maxPoints); ++i)
        tree.appendChild (source.getChild (i).createCopy(), nullptr);
    changedInEdit = true; // an empty line replaced by an empty one still ends the presses
}

void ValueTreeControl::treeChanged()
{
    // Inside an edit the snapshot waits for its end; a change made without one (code that edits
    // the tree directly) is published at once.
    if (editDepth > 0)
        changedInEdit = true;
    else
        rebuildSnapshot();
}

void ValueTreeControl::rebuildSnapshot()
{
    LineSnapshot& snapshot = snapshots.beginWrite();
    snapshot.numPoints = std::min (tree.getNumChildren(), maxPoints);

    for (int i = 0; i < snapshot.numPoints; ++i)
    {
        const PointRecord p = lineRules::read (tree.getChild (i));
        using F = float;
        snapshot.points[static_cast<std::size_t> (i)] = {F (p.x),    F (p.y),    F (p.offset), F (p.random),
                                                         F (p.lfo1), F (p.lfo2), p.lockX};
    }

    snapshots.publish();
    ++snapshotsPublished;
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
