#pragma once

#include "modulation/LFO.h"
#include "modulation/LineSnapshot.h"
#include "modulation/LiveValue.h"
#include "modulation/RandomSource.h"
#include "modulation/SnapshotExchange.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace torvane
{
// The breakpoint line of one modulated grain property: a value tree of "point" children, kept
// in ascending order of "x" by the editor, each with a base value y and the amounts by which
// the offset parameter, a random spread and the two LFOs move the value there.
//
// Threads: the audio thread never touches the tree. Changes to the tree rebuild a fixed-size
// snapshot of the points on the thread that made them, and getLineValue and SnapshotReader read
// the latest snapshot without a lock (one audio-thread reader per line). The tree itself is
// changed by the editor on the message thread and by a state restore on whatever thread the
// host calls it from: everyone who reads or changes the tree holds the line's edit lock (a
// ScopedEdit), so a restore never meets a half-done edit or a paint. The changes made under one
// ScopedEdit are one edit: the audio thread gets one snapshot, when the outermost ScopedEdit
// ends, so it never sees a line half moved (a held point past its neighbour).
// Views follow the line as a change listener: the message arrives on the message thread, once
// per burst of changes, whichever thread made them.
class ValueTreeControl : public juce::ChangeBroadcaster, private juce::ValueTree::Listener
{
public:
    class ScopedEdit;

    // The line's edit lock: held by every reader and writer of the tree, never by the audio
    // thread. Reentrant.
    class EditLock
    {
    public:
        explicit EditLock (ValueTreeControl& line) noexcept : owner (line) {}

    private:
        friend class ScopedEdit;
        ValueTreeControl& owner;
        juce::CriticalSection section;
    };

    // Holds the edit lock; the changes made while the outermost one lives are published as one
    // snapshot when it ends.
    class ScopedEdit
    {
    public:
        explicit ScopedEdit (const EditLock& lock) noexcept;
        ~ScopedEdit();
        ScopedEdit (const ScopedEdit&) = delete;
        ScopedEdit& operator= (const ScopedEdit&) = delete;

    private:
        EditLock& lock;
    };

    // Told when the user has edited the line in a window (a finished drag or double-click, a
    // shape from the menu, an undo or redo of a line step), on the message thread; not told of
    // restores or other changes made by code. The one place where the window's line edits meet.
    struct UserEditListener
    {
        virtual ~UserEditListener() = default;
        virtual void lineEditedByUser (ValueTreeControl& line) = 0;
    };
    void addUserEditListener (UserEditListener* listener);
    void removeUserEditListener (UserEditListener* listener);

    // Called by the window after each edit of the user's has been made. Message thread.
    void noteUserEdit();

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

    const EditLock& getEditLock() const noexcept { return editLock; }

    // Counts the times the whole line was replaced (a restore, an undo or redo, a shape). A press
    // that began on an earlier count is over: the points it held are gone. Read under the lock.
    std::uint32_t getReplacements() const noexcept { return replacements.load(); }

    // The snapshots handed to the audio thread so far.
    std::uint32_t getSnapshotsPublished() const noexcept { return snapshotsPublished.load(); }

    // A copy of the line's points, taken under the edit lock.
    juce::ValueTree copyPoints() const;

    // Inserts a point at index (appends for an index outside the children). Does not sort.
    // Returns false, adding nothing, when the line already holds maxPoints points.
    bool addPoint (int index, float x, float y, float offset, float random, float lfo1, float lfo2, bool lockX);

    // Makes the line's points copies of the children of points (up to maxPoints), as one edit:
    // the audio thread sees the old points until it sees all the new ones. Ends any press in
    // progress. For restoring a saved line, undo, the shape tools and going back to the defaults;
    // pass a line that follows lineRules::valid.
    void replacePoints (const juce::ValueTree& points);

    // A "point" tree with the given properties, numbers stored as doubles (see lineRules::write).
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
    void treeChanged();
    void rebuildSnapshot();

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { treeChanged(); }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { treeChanged(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { treeChanged(); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { treeChanged(); }
    void valueTreeRedirected (juce::ValueTree&) override { treeChanged(); }

    mutable EditLock editLock {*this};
    int editDepth = 0;          // nested ScopedEdits alive; changed only under the lock
    bool changedInEdit = false; // the tree changed since the outermost ScopedEdit began
    SnapshotExchange snapshots;
    std::atomic<std::uint32_t> replacements {0}, snapshotsPublished {0};
    std::vector<UserEditListener*> userEditListeners; // message thread
};
} // namespace torvane
