#pragma once

#include "modulation/LFO.h"
#include "modulation/LineSnapshot.h"
#include "modulation/LiveValue.h"
#include "modulation/RandomSource.h"
#include "modulation/SnapshotExchange.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <functional>

namespace torvane
{
// The breakpoint line of one modulated grain property: a value tree of "point" children, kept
// in ascending order of "x" by the editor, each with a base value y and the amounts by which
// the offset parameter, a random spread and the two LFOs move the value there.
//
// Threads: the audio thread never touches the tree. Every change to the tree rebuilds a
// fixed-size snapshot of the points on the thread that made the change, and getLineValue and
// SnapshotReader read the latest snapshot without a lock (one audio-thread reader per line).
// The tree itself is changed by the editor on the message thread and by a state restore on
// whatever thread the host calls it from: everyone who reads or changes the tree holds the
// line's edit lock (a ScopedEdit), so a restore never meets a half-done edit or a paint.
// Views follow the line as a change listener: the message arrives on the message thread, once
// per burst of changes, whichever thread made them.
class ValueTreeControl : public juce::ChangeBroadcaster, private juce::ValueTree::Listener
{
public:
    explicit ValueTreeControl (const juce::Identifier& type);
    ~ValueTreeControl() override;

    ValueTreeControl (const ValueTreeControl&) = delete;
    ValueTreeControl& operator= (const ValueTreeControl&) = delete;

    std::function<juce::String (float)> valueToText, amountToText;
    juce::ValueTree tree;
    bool isPosition = false, isPitch = false, hasRandom = true;

    // Set by the owner before the audio thread evaluates the line.
    LiveValue offsetParameter;
    const LFO* lfo1Source = nullptr;
    const LFO* lfo2Source = nullptr;
    RandomSource* random = nullptr; // draws the spread; without it the spread is left out

    // Points beyond this many are neither added nor seen by the audio thread.
    static constexpr int maxPoints = LineSnapshot::maxPoints;

    // Held by every reader and writer of the tree, never by the audio thread.
    using ScopedEdit = juce::ScopedLock;
    const juce::CriticalSection& getEditLock() const noexcept { return editLock; }

    // A copy of the line's points, taken under the edit lock.
    juce::ValueTree copyPoints() const;

    // Inserts a point at index (appends for an index outside the children). Does not sort.
    // Returns false, adding nothing, when the line already holds maxPoints points.
    bool addPoint (int index, float x, float y, float offset, float random, float lfo1, float lfo2, bool lockX);

    // Makes the line's points copies of the children of points (up to maxPoints), as one edit:
    // the audio thread sees the old points until it sees all the new ones. For restoring a
    // saved line or going back to the defaults.
    void replacePoints (const juce::ValueTree& points);

    // A "point" tree with the given properties, numbers stored as doubles.
    static juce::ValueTree createPoint (float x, float y, float offset, float random, float lfo1, float lfo2, bool lockX);

    // The line's value at timeline position t, within 0..1. Audio thread.
    float getLineValue (float t) const noexcept;

    // Audio-thread access to the current snapshot, unchanged while the reader lives.
    class SnapshotReader
    {
    public:
        explicit SnapshotReader (const ValueTreeControl& line) noexcept;
        ~SnapshotReader();
        SnapshotReader (const SnapshotReader&) = delete;
        SnapshotReader& operator= (const SnapshotReader&) = delete;

        const LineSnapshot& operator*() const noexcept { return *snapshot; }
        const LineSnapshot* operator->() const noexcept { return snapshot; }

    private:
        const SnapshotExchange& exchange;
        const LineSnapshot* snapshot;
    };

private:
    void rebuildSnapshot();

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { rebuildSnapshot(); }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { rebuildSnapshot(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { rebuildSnapshot(); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { rebuildSnapshot(); }
    void valueTreeRedirected (juce::ValueTree&) override { rebuildSnapshot(); }

    juce::CriticalSection editLock;
    SnapshotExchange snapshots;
    bool rebuildDeferred = false; // while replacePoints runs: one rebuild at its end
};
} // namespace torvane
