/*
 * Checks that a line's snapshots stay whole and sorted while another thread edits its tree.
 * LineEditor makes random edits through line.tree and the ValueTreeControl calls on the test
 * thread. A second thread plays the audio thread: it reads values and snapshots and counts any
 * fault in SnapshotFaults. Each side runs until the other is done, so reads and edits overlap for
 * the whole run. The second test holds one snapshot across several edits and compares it with a
 * copy taken as it was acquired.
 */
#include "modulation/LineDefaults.h"
#include "modulation/LineIds.h"
#include "modulation/ValueTreeControl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

using namespace torvane;

namespace
{
// Edits a line through its tree as the line editor does, on its own thread: adds points at the
// index that keeps x sorted, moves them between their neighbours, changes values and amounts,
// deletes them, and now and then restores a whole line or swaps in a copy of the tree. Every
// point carries one stamp in "offset", "lfo1" and "lfo2", so a point read half-written shows
// unequal stamps.
class LineEditor
{
public:
    explicit LineEditor (ValueTreeControl& lineToEdit) : line (lineToEdit) {}

    // Makes at least minimumEdits edits, and goes on until the reader is done.
    void edit (int minimumEdits, const std::atomic<bool>& readerDone)
    {
        // Runs at least minimumEdits times, and keeps editing while the reader is still short of
        // its reads.
        for (int i = 0; i < minimumEdits || ! readerDone.load(); ++i)
        {
            // Odds out of 100: 35 add, 25 move, 15 set a value, 22 delete, and 1 each for
            // restoring the same points, restoring the defaults and swapping in a copy of the
            // tree.
            const int choice = pick (0, 99);
            if (choice < 35)
                addPoint();
            else if (choice < 60)
                moveInnerPoint();
            else if (choice < 75)
                setValue();
            else if (choice < 97)
                deleteInnerPoint();
            else if (choice == 97)
                line.replacePoints (line.tree); // a state restore of the same points
            else if (choice == 98)
                line.replacePoints (defaultPoints (lineIds::gain));
            else
                line.tree = line.tree.createCopy();
            // A progress count only: the held-snapshot test waits on it, and it orders nothing
            // else.
            edits.fetch_add (1, std::memory_order_relaxed);
        }
    }

    std::atomic<int> edits {0};

private:
    int pick (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (engine); }
    float uniform (float lo, float hi) { return std::uniform_real_distribution<float> (lo, hi) (engine); }
    float xOf (int index) const { return static_cast<float> (static_cast<double> (line.tree.getChild (index)[lineIds::x])); }

    void addPoint()
    {
        // Index ends at the first point whose x exceeds the new x, so inserting there keeps x
        // sorted. For example, with xs 0, 0.4 and 1, an x of 0.5 gives index 2; an equal x goes
        // after its twin.
        const float x = uniform (0.0f, 1.0f);
        int index = 0;
        while (index < line.tree.getNumChildren() && xOf (index) <= x)
            ++index;
        const float stamp = uniform (-1.0f, 1.0f);
        // y may fall outside 0 to 1, yet checkValue still expects every line value within 0 to 1.
        line.addPoint (index, x, uniform (-0.2f, 1.2f), stamp, uniform (0.0f, 1.0f), stamp, stamp, false);
    }

    void moveInnerPoint()
    {
        const int n = line.tree.getNumChildren();
        // With fewer than three points there is no inner point, and the ends at x 0 and 1 must
        // stay put.
        if (n < 3)
            return;
        const int index = pick (1, n - 2);
        // The new x lies between the neighbours' x values, so order holds. For example, neighbours
        // at 0.2 and 0.6 give an x from 0.2 up to 0.6.
        line.tree.getChild (index).setProperty (lineIds::x, static_cast<double> (uniform (xOf (index - 1), xOf (index + 1))),
                                                nullptr);
    }

    void setValue()
    {
        // Any point, ends included, but only y or random change, never x, so the ends stay at 0
        // and 1.
        const int index = pick (0, line.tree.getNumChildren() - 1);
        line.tree.getChild (index).setProperty (pick (0, 1) == 0 ? lineIds::y : lineIds::random,
                                                static_cast<double> (uniform (0.0f, 1.0f)), nullptr);
    }

    void deleteInnerPoint()
    {
        const int n = line.tree.getNumChildren();
        // Picks from 1 to n - 2, so neither end is ever removed.
        if (n > 2)
            line.tree.removeChild (pick (1, n - 2), nullptr);
    }

    ValueTreeControl& line;
    // A fixed seed gives the same sequence of edit choices every run.
    std::mt19937 engine {7};
};

// What the audio thread checks on every snapshot it reads.
struct SnapshotFaults
{
    int badCount = 0, unsorted = 0, openEnds = 0, tornPoints = 0, badValues = 0;

    void check (const LineSnapshot& s)
    {
        // Returns before indexing, so no read goes past the cap or below two points.
        if (s.numPoints < 2 || s.numPoints > LineSnapshot::maxPoints)
        {
            ++badCount;
            return;
        }
        if (s.points[0].x != 0.0f || s.points[static_cast<size_t> (s.numPoints - 1)].x != 1.0f)
            ++openEnds;
        for (int i = 0; i < s.numPoints; ++i)
        {
            const auto& p = s.points[static_cast<size_t> (i)];
            if (i > 0 && p.x < s.points[static_cast<size_t> (i - 1)].x)
                ++unsorted;
            if (p.offset != p.lfo1 || p.offset != p.lfo2)
                ++tornPoints;
        }
    }

    void checkValue (float v)
    {
        // NaN, infinity and anything outside 0 to 1 all count.
        if (! std::isfinite (v) || v < 0.0f || v > 1.0f)
            ++badValues;
    }
};
} // namespace

TEST (LineHandOverConcurrency, readerSeesOnlyWholeSortedSnapshotsWhileTheEditorWorks)
{
    ValueTreeControl line (lineIds::gain);
    RandomSource audioRandom {3}; // drawn from by the audio thread only
    line.random = &audioRandom;
    setUpLine (line);

    LineEditor editor (line);
    constexpr int minimumEdits = 20000, minimumReads = 20000;
    std::atomic<bool> editorDone {false}, readerDone {false};
    SnapshotFaults faults;
    int reads = 0;

    std::thread audio (
        [&]
        {
            std::minstd_rand positions {11};
            // Keeps reading after minimumReads until the editor stops, so no edit goes unobserved.
            while (reads < minimumReads || ! editorDone.load())
            {
                // Positions run from 0 to 999 and map onto 0 to 1 inclusive: 999 gives exactly 1.
                faults.checkValue (line.getLineValue (static_cast<float> (positions() % 1000) / 999.0f));
                const ValueTreeControl::SnapshotReader snapshot (line);
                faults.check (*snapshot);
                // Equality fires once, when the reader reaches its minimum, which lets the editor
                // stop.
                if (++reads == minimumReads)
                    readerDone = true;
            }
        });

    editor.edit (minimumEdits, readerDone);
    editorDone = true;
    audio.join();

    EXPECT_GE (reads, minimumReads);
    EXPECT_EQ (faults.badCount, 0);
    EXPECT_EQ (faults.openEnds, 0);
    EXPECT_EQ (faults.unsorted, 0);
    EXPECT_EQ (faults.tornPoints, 0);
    EXPECT_EQ (faults.badValues, 0);

    // Once the editor stops, the audio thread sees exactly the tree.
    const ValueTreeControl::SnapshotReader last (line);
    // After the join nothing edits the line, so the snapshot must match the tree point for point.
    ASSERT_EQ (last->numPoints, line.tree.getNumChildren());
    for (int i = 0; i < last->numPoints; ++i)
    {
        const auto child = line.tree.getChild (i);
        EXPECT_EQ (last->points[static_cast<size_t> (i)].x, static_cast<float> (static_cast<double> (child[lineIds::x])));
        EXPECT_EQ (last->points[static_cast<size_t> (i)].y, static_cast<float> (static_cast<double> (child[lineIds::y])));
    }
}

TEST (LineHandOverConcurrency, aHeldSnapshotIsNeverOverwritten)
{
    ValueTreeControl line (lineIds::gain);
    setUpLine (line);
    LineEditor editor (line);
    constexpr int numHolds = 300;
    std::atomic<bool> readerDone {false};
    int changedWhileHeld = 0;

    std::thread audio (
        [&]
        {
            for (int hold = 0; hold < numHolds; ++hold)
            {
                const ValueTreeControl::SnapshotReader held (line);
                const LineSnapshot copy = *held;

                // Hold it while the editor publishes a few more snapshots.
                const int editsAtStart = editor.edits.load();
                // Waits for four more edits while holding, so any reuse of the held snapshot would
                // show.
                while (editor.edits.load() < editsAtStart + 4)
                    std::this_thread::yield();

                for (int i = 0; i < copy.numPoints; ++i)
                {
                    const auto& a = held->points[static_cast<size_t> (i)];
                    const auto& b = copy.points[static_cast<size_t> (i)];
                    if (a.x != b.x || a.y != b.y || a.random != b.random || a.offset != b.offset)
                        ++changedWhileHeld;
                }
                changedWhileHeld += held->numPoints != copy.numPoints ? 1 : 0;
            }
            readerDone = true;
        });

    // With no minimum, the editor works only while the reader is still holding snapshots.
    editor.edit (0, readerDone);
    audio.join();

    EXPECT_EQ (changedWhileHeld, 0);
}
