// A press on the line editor against the line model: every drag event hands the audio thread one
// sorted snapshot, and a restore made on another thread while the press is held ends the press.

#include "EditorMouse.h"
#include "TestLines.h"
#include "editor/EditHistory.h"
#include "editor/LineControl.h"
#include "modulation/LineIds.h"
#include "processor/TorvaneAudioProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace torvane;
using torvane::testing::EditorMouse;
using torvane::testing::lineOf;

namespace
{
using torvane::testing::linePixel;
// Midpoint of two pixel positions. Pressing there grabs the segment between two points rather than
// either point.
juce::Point<float> between (juce::Point<float> a, juce::Point<float> b) { return (a + b) / 2.0f; }

::testing::AssertionResult isSorted (const LineSnapshot& snapshot)
{
    // Starts at 1 so that a snapshot of zero or one point passes. Only a strictly smaller x fails,
    // so two points sharing an x still count as sorted.
    for (int i = 1; i < snapshot.numPoints; ++i)
        if (snapshot.points[static_cast<size_t> (i)].x < snapshot.points[static_cast<size_t> (i - 1)].x)
            return ::testing::AssertionFailure() << "point " << i << " lies left of point " << i - 1;
    return ::testing::AssertionSuccess();
}

// Members are built in declaration order, and each needs the one before: the line reference comes
// from the processor, the control needs both, and the mouse drives the control.
struct LinePress : ::testing::Test
{
    TorvaneAudioProcessor processor;
    ValueTreeControl& line = processor.getEngineView().line (torvane::testing::gainLine);
    LineControl control {processor, line};
    EditorMouse mouse {control};

    void SetUp() override { control.setBounds (0, 0, 584, 100); }

    // What the host does from its own thread: restore a line while the window holds a press.
    void restoreOnAnotherThread (const juce::ValueTree& points)
    {
        // Joining before returning means the restore has finished, and the captured points are no
        // longer in use, while the press the test holds is still open in the control.
        std::thread host ([&] { line.replacePoints (points); });
        host.join();
    }
};
} // namespace

TEST_F (LinePress, everyDragEventHandsOverExactlyOneSortedSnapshot)
{
    // A narrow segment between two free points, dragged fast to the left: its held right point
    // passes its left neighbour's old x before the neighbour moves.
    const auto line4 = lineOf (lineIds::gain, {{0, 0.2f, true}, {0.5f, 0.6f}, {0.53f, 0.4f}, {1, 0.8f, true}});
    // Middle of the narrow segment between the free points at x 0.5 and 0.53. The press holds the
    // segment, and the held-index check below requires an index of 1 or more.
    const auto narrowSegment = between (linePixel (0.5f, 0.6f), linePixel (0.53f, 0.4f));
    struct Case
    {
        const char* gesture;
        juce::Point<float> press;
        juce::Point<float> by;
        int modifiers;
    } cases[] = {
        {"segment dragged 40 px left", narrowSegment, {-40, 0}, 0},
        {"segment dragged 40 px right", narrowSegment, {40, 3}, 0},
        {"point dragged left and up", linePixel (0.53f, 0.4f), {-30, -10}, 0},
        {"segment's amounts shift-dragged", narrowSegment, {0, -12}, EditorMouse::shift},
        {"point dragged finely", linePixel (0.5f, 0.6f), {6, 6}, EditorMouse::ctrl},
    };
    for (const auto& c : cases)
    {
        // Each gesture starts again from the same four points, so one case's drag never shapes the
        // next.
        line.replacePoints (line4);
        // The published count only grows with hand-overs, so the drags below are measured against
        // this value.
        const auto published = line.getSnapshotsPublished();
        mouse.press (c.press, c.modifiers);
        EXPECT_EQ (line.getSnapshotsPublished(), published) << c.gesture << ": a press moves nothing";
        ASSERT_GE (control.getHeldIndex(), 1) << c.gesture;

        for (int event = 1; event <= 3; ++event)
        {
            // Offsets add up per event. The 40 px left case drags to 40, 80 and then 120 px left
            // of the press, and each event must add exactly one hand-over.
            mouse.drag (c.press + c.by * static_cast<float> (event), c.modifiers);
            EXPECT_EQ (line.getSnapshotsPublished(), published + static_cast<std::uint32_t> (event)) << c.gesture;
            // Reads the snapshot the audio thread would read, right after this event's hand-over.
            const ValueTreeControl::SnapshotReader snapshot (line);
            EXPECT_TRUE (isSorted (*snapshot)) << c.gesture << ", event " << event;
        }
        mouse.release (c.press + c.by * 3.0f, c.modifiers);
    }

    // A double-click that adds or deletes a point is one hand-over as well.
    line.replacePoints (line4);
    auto published = line.getSnapshotsPublished();
    // A double-click away from any point adds one, taking the line from 4 to 5 points. The one
    // below on the point at 0.5 removes it again. Each must publish once.
    mouse.doubleClick (linePixel (0.75f, 0.6f));
    EXPECT_EQ (line.tree.getNumChildren(), 5);
    EXPECT_EQ (line.getSnapshotsPublished(), published + 1);
    published = line.getSnapshotsPublished();
    mouse.doubleClick (linePixel (0.5f, 0.6f));
    EXPECT_EQ (line.tree.getNumChildren(), 4);
    EXPECT_EQ (line.getSnapshotsPublished(), published + 1);
}

TEST_F (LinePress, aRestoreOnAnotherThreadEndsThePressItFindsHeld)
{
    // With a history attached, the test can check that the restore leaves no undo step.
    EditHistory history (processor.getEngineView());
    control.setEditHistory (&history);

    struct Case
    {
        const char* what;
        juce::ValueTree before, restored;
        juce::Point<float> press;
    } cases[] = {
        {"a two-point gain line's segment, a preset flat at 0.9", lineOf (lineIds::gain, {{0, 0.7f, true}, {1, 0.3f, true}}),
         lineOf (lineIds::gain, {{0, 0.9f, true}, {1, 0.9f, true}}), linePixel (0.5f, 0.5f)},
        {"a five-point line's last free segment, a preset of five other points",
         lineOf (lineIds::gain, {{0, 0.1f, true}, {0.2f, 0.3f}, {0.4f, 0.5f}, {0.6f, 0.7f}, {1, 0.9f, true}}),
         lineOf (lineIds::gain, {{0, 0.5f, true}, {0.1f, 0.5f}, {0.15f, 0.5f}, {0.2f, 0.5f}, {1, 0.5f, true}}),
         between (linePixel (0.4f, 0.5f), linePixel (0.6f, 0.7f))},
        {"a five-point line's inner point, the same preset",
         lineOf (lineIds::gain, {{0, 0.1f, true}, {0.2f, 0.3f}, {0.4f, 0.5f}, {0.6f, 0.7f}, {1, 0.9f, true}}),
         lineOf (lineIds::gain, {{0, 0.5f, true}, {0.1f, 0.5f}, {0.15f, 0.5f}, {0.2f, 0.5f}, {1, 0.5f, true}}),
         linePixel (0.6f, 0.7f)},
    };
    for (const auto& c : cases)
    {
        line.replacePoints (c.before);
        mouse.press (c.press);
        mouse.drag (c.press + juce::Point<float> (20, -4));
        ASSERT_GE (control.getHeldIndex(), 1) << c.what;
        // The first drag must have changed the line. Otherwise keeping the restored line would
        // prove nothing.
        ASSERT_FALSE (line.tree.isEquivalentTo (c.before)) << c.what << ": the press has made a change of its own";

        restoreOnAnotherThread (c.restored);
        // These drags come after the restore. The 200 px one would move the line far if the press
        // still applied, so an unchanged restored line shows the press has ended.
        mouse.drag (c.press + juce::Point<float> (22, -6));
        mouse.drag (c.press + juce::Point<float> (200, -6));
        EXPECT_TRUE (line.tree.isEquivalentTo (c.restored)) << c.what << ": the restored line is kept as it came";
        // -1 means nothing is held.
        EXPECT_EQ (control.getHeldIndex(), -1) << c.what;
        mouse.release (c.press + juce::Point<float> (200, -6));

        EXPECT_TRUE (line.tree.isEquivalentTo (c.restored)) << c.what;
        EXPECT_FALSE (history.canUndo()) << c.what << ": no step leads back past the restore";
    }
}

TEST_F (LinePress, theWindowsEditsAreAnnouncedOncePerGestureAndRestoresAreNot)
{
    // Counts each announcement of a user edit on this line.
    struct Counter : ValueTreeControl::UserEditListener
    {
        int edits = 0;
        void lineEditedByUser (ValueTreeControl&) override { ++edits; }
    } counter;
    line.addUserEditListener (&counter);
    EditHistory history (processor.getEngineView());
    control.setEditHistory (&history);

    line.replacePoints (lineOf (lineIds::gain, {{0, 0.2f, true}, {0.5f, 0.5f}, {1, 0.8f, true}}));
    const auto start = linePixel (0.5f, 0.5f);
    mouse.press (start);
    // Five drag events in steps to 30 px right and 20 px up. None of them is announced yet.
    mouse.dragInSteps (start, {30, -20}, 5);
    EXPECT_EQ (counter.edits, 0) << "the host hears of a drag when it is done";
    mouse.release (start + juce::Point<float> (30, -20));
    EXPECT_EQ (counter.edits, 1);

    mouse.click (linePixel (0.2f, 0.1f)); // a press on nothing changes nothing
    EXPECT_EQ (counter.edits, 1);

    // A tool, its undo and its redo are each one announced edit, giving 2, 3 and 4.
    control.applyTool (ShapeTool::flipVertically);
    EXPECT_EQ (counter.edits, 2);
    history.undo();
    EXPECT_EQ (counter.edits, 3);
    history.redo();
    EXPECT_EQ (counter.edits, 4);

    line.replacePoints (lineOf (lineIds::gain, {{0, 0.9f, true}, {1, 0.9f, true}}));
    EXPECT_EQ (counter.edits, 4) << "a restore is not the user's edit";
    // The counter is local and the line outlives it, so it must be removed before the test
    // returns.
    line.removeUserEditListener (&counter);
}
