/*
 * Tests LineControl, the mouse editor for one line of points in the processor's engine view. Each
 * case opens the LineEditor fixture on a line index, drives an EditorMouse over the 584 x 100
 * control, and reads the line's value tree children back by property. The cases cover hit testing
 * of points and segments, double clicks that add, delete or reset, point and segment drags with
 * their speeds and limits, Shift edits of the selected amount, painted pixels, label placement and
 * text, and how the editor follows tree changes delivered as messages. After edits,
 * expectSnapshotFollowsTheTree checks that the snapshot the audio side reads matches the tree in
 * ascending x.
 */
#include "editor/LineControl.h"
#include "EditorMouse.h"
#include "Pictures.h"
#include "TestLines.h"
#include "modulation/LineDefaults.h"
#include "modulation/LineIds.h"
#include "tests/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace torvane;
using torvane::testing::EditorMouse;
using namespace torvane::testing;

namespace
{
using Point = TestPoint;

// A 584 x 100 line editor: a 574 x 90 drawing area inside a 5-pixel margin.
constexpr float drawWidth = 574.0f, drawHeight = 90.0f;

// Every amount label text starts with this prefix.
const juce::String plusMinus (juce::CharPointer_UTF8 ("\xc2\xb1"));

struct LineEditor : ::testing::Test
{
    TorvaneAudioProcessor processor;
    // Points into the processor's engine view and is not owned; it is re-pointed on each open.
    ValueTreeControl* line = nullptr;
    std::unique_ptr<LineControl> control;
    std::unique_ptr<EditorMouse> mouse;

    // Opens an editor on a line with the given points, or with the line's defaults.
    void open (int index, const std::vector<Point>& points = {})
    {
        // The mouse refers to the control, and the control to the line, so both are destroyed in
        // that order before the line changes and a new control is built.
        mouse.reset();
        control.reset();
        line = &processor.getEngineView().line (index);
        // An empty list restores the defaults for the line's tree type, so each opening starts
        // from a known line even after earlier edits.
        if (points.empty())
            line->replacePoints (defaultPoints (line->tree.getType()));
        else
            setPoints (points);
        control = std::make_unique<LineControl> (processor, *line);
        control->setBounds (0, 0, 584, 100);
        mouse = std::make_unique<EditorMouse> (*control);
    }

    void setPoints (const std::vector<Point>& points) { line->replacePoints (lineOf ("points", points)); }

    // Each child of the line's tree is one point.
    int count() const { return line->tree.getNumChildren(); }

    float get (int index, const juce::Identifier& name) const
    {
        // A missing property reads as 0, and the var's double is narrowed to float so it compares
        // exactly with the float test values.
        return static_cast<float> (static_cast<double> (line->tree.getChild (index).getProperty (name, 0.0)));
    }

    juce::Image render() const { return torvane::testing::paint (*control); }

    // The audio thread reads the line through its snapshot: it must hold the tree's points in
    // ascending x.
    void expectSnapshotFollowsTheTree() const
    {
        // Reads through the same snapshot type the audio side uses; the counts must match before
        // the per-point checks mean anything.
        const ValueTreeControl::SnapshotReader snapshot (*line);
        ASSERT_EQ (snapshot->numPoints, count());
        for (int i = 0; i < count(); ++i)
        {
            const auto& p = snapshot->points[static_cast<size_t> (i)];
            EXPECT_EQ (p.x, get (i, lineIds::x)) << i;
            EXPECT_EQ (p.y, get (i, lineIds::y)) << i;
            if (i > 0)
            {
                EXPECT_LE (snapshot->points[static_cast<size_t> (i - 1)].x, p.x) << i;
            }
        }
    }
};

// Anti-aliased edges and the translucent band's premultiplied round trip stay within 3.
::testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::uint32 expected)
{
    // A tolerance of 3 per channel allows for anti-aliased edges and the band's translucency.
    return torvane::testing::pixelIs (image, x, y, juce::Colour (expected), 3);
}

constexpr juce::uint32 clear = 0x00000000, band = 0x8835bde3;

// A flat line at 0.5 with a free point in the middle, at linePixel (292, 50).
const std::vector<Point> flatWithMiddle {{0, 0.5f, true}, {0.5f, 0.5f}, {1, 0.5f, true}};
} // namespace

TEST_F (LineEditor, pointAndSegmentHitsAtTheirToleranceEdges)
{
    open (feedbackLine, flatWithMiddle);
    // Each case offsets the press from this pixel by (dx, dy).
    const auto middle = linePixel (0.5f, 0.5f); // (292, 50)

    // held is the index held after the press, or -1 for none. For a segment it is the index of the
    // segment's right end: 2 for the right segment and 1 for the left. The point's square reaches
    // 6 pixels left and up but less than 6 right and down, and segments are hit at less than 6
    // pixels vertically.
    struct Case
    {
        float dx, dy;
        int held;
        bool segment;
    } cases[] = {
        {-6, -6, 1, false},                         // the point's square includes its top-left edge
        {5.9f, 5.9f, 1, false},                     // and stops short of its bottom-right edge
        {0, -6, 1, false},      {6, 5.9f, 2, true}, // just outside the square: the flat segment to the right, 5.9 away
        {0, 6, -1, false},                          // 6 below both segments: neither the point nor a segment
        {-100, 5.99f, 1, true},                     // the left segment, 5.99 away
        {-100, 6, -1, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.dx) + ", " + juce::String (c.dy));
        const auto at = middle + juce::Point<float> (c.dx, c.dy);
        mouse->press (at);
        EXPECT_EQ (control->getHeldIndex(), c.held);
        EXPECT_EQ (control->isHoldingSegment(), c.segment);
        mouse->release (at);
        // A release always clears the hold, and a single press never adds a point.
        EXPECT_EQ (control->getHeldIndex(), -1);
        EXPECT_EQ (count(), 3);
    }
}

TEST_F (LineEditor, doubleClicksDeleteFreePointsAndResetTheSelectedAmountOtherwise)
{
    // The fields after lockX are offset, random and lfo1, so every point starts with offset 0.3
    // and lfo1 0.4.
    const std::vector<Point> points {
        {0, 0.5f, true, 0.3f, 0, 0.4f}, {0.5f, 0.5f, false, 0.3f, 0, 0.4f}, {1, 0.5f, true, 0.3f, 0, 0.4f}};
    struct Case
    {
        const char* what;
        juce::Point<float> at;
        int modifiers, clicks;
        int pointsLeft;
        std::vector<float> lfo1After;
    } cases[] = {
        {"locked end point: reset, not deleted", linePixel (0, 0.5f), 0, 2, 3, {0, 0.4f, 0.4f}},
        {"free point: deleted", linePixel (0.5f, 0.5f), 0, 2, 2, {0.4f, 0.4f}},
        {"Shift on a free point: reset", linePixel (0.5f, 0.5f), EditorMouse::shift, 2, 3, {0.4f, 0, 0.4f}},
        {"Shift on a segment: both ends reset", linePixel (0.25f, 0.5f), EditorMouse::shift, 2, 3, {0, 0, 0.4f}},
        {"a triple click only grabs", linePixel (0.5f, 0.5f), 0, 3, 3, {0.4f, 0.4f, 0.4f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Reopened for each case so a deletion does not carry over.
        open (feedbackLine, points);
        // Selects the amount that a reset or a Shift edit acts on.
        control->amountProperty = "lfo1";
        // The first click has count 1 and the second has c.clicks. A second click counting 3
        // neither deletes nor resets, while a count of 2 deletes a free point or, with Shift or on
        // a locked point, resets lfo1 to 0.
        mouse->click (c.at, c.modifiers, 1);
        mouse->click (c.at, c.modifiers, c.clicks);
        ASSERT_EQ (count(), c.pointsLeft);
        for (int i = 0; i < count(); ++i)
        {
            EXPECT_FLOAT_EQ (get (i, lineIds::lfo1), c.lfo1After[static_cast<size_t> (i)]) << i;
            EXPECT_FLOAT_EQ (get (i, lineIds::offset), 0.3f) << "only the selected amount is reset";
        }
        expectSnapshotFollowsTheTree();
    }
}

TEST_F (LineEditor, doubleClickAddsAPointWhoseAmountsLieBetweenItsNeighbours)
{
    // The fields after lockX are offset, random, lfo1 and lfo2. At x 0.25 the new point takes a
    // quarter of each change: offset 0.2 to 0.6 gives 0.3, random 0 to 1 gives 0.25, lfo1 -0.4 to
    // 0.4 gives -0.2, and lfo2 1 to -1 gives 0.5.
    const std::vector<Point> ends {{0, 0.5f, true, 0.2f, 0, -0.4f, 1}, {1, 0.5f, true, 0.6f, 1, 0.4f, -1}};

    // At linePixel (146, 30) of 584 x 100: x = 0.25 and y = 0.7 (the margin is ignored).
    open (feedbackLine, ends);
    mouse->doubleClick ({146, 30});
    ASSERT_EQ (count(), 3);
    EXPECT_FLOAT_EQ (get (1, lineIds::x), 0.25f);
    EXPECT_FLOAT_EQ (get (1, lineIds::y), 0.7f);
    EXPECT_FLOAT_EQ (get (1, lineIds::offset), 0.3f);
    EXPECT_FLOAT_EQ (get (1, lineIds::random), 0.25f);
    EXPECT_FLOAT_EQ (get (1, lineIds::lfo1), -0.2f);
    EXPECT_FLOAT_EQ (get (1, lineIds::lfo2), 0.5f);
    // An added point is always free in x.
    EXPECT_FALSE (line->tree.getChild (1).getProperty (lineIds::lockX));
    EXPECT_EQ (control->getHeldIndex(), -1) << "adding does not start a drag";
    expectSnapshotFollowsTheTree();

    open (feedbackLine, ends);
    // With Shift the point is still added, but every amount starts at 0 instead of between the
    // neighbours.
    mouse->doubleClick ({146, 30}, EditorMouse::shift);
    ASSERT_EQ (count(), 3);
    for (const auto& amount : {lineIds::offset, lineIds::random, lineIds::lfo1, lineIds::lfo2})
        EXPECT_EQ (get (1, amount), 0.0f) << amount.toString();
}

TEST_F (LineEditor, nothingIsAddedInTheColumnOfALastPointAtTheRightEnd)
{
    struct Case
    {
        float mouseX;
        int pointsAfter;
    } cases[] = {{578, 3}, {579, 2}, {583, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mouseX);
        open (feedbackLine, {{0, 0.5f, true}, {1, 0.5f, true}});
        mouse->doubleClick ({c.mouseX, 20});
        ASSERT_EQ (count(), c.pointsAfter);
        if (c.pointsAfter == 3)
        {
            EXPECT_FLOAT_EQ (get (1, lineIds::x), 578.0f / 584.0f);
        }
    }
}

TEST_F (LineEditor, doubleClickNextToANeighbourKeepsTheLineSorted)
{
    // Mouse x / width can lie beyond the neighbour whose pixel column is the mouse's: on the
    // default position line, mouse x 60 gives 0.1027, right of the next point at 0.1.
    struct Case
    {
        const char* what;
        std::vector<Point> points;
        juce::Point<float> at;
        int newIndex;
        float expectedX;
    } cases[] = {
        {"right of the right neighbour", {{0, 1, true}, {0.1f, 0, false, 0.4f}, {1, 0, true}}, {60, 60}, 1, 0.1f},
        {"left of the left neighbour", {{0, 0.5f, true}, {0.9f, 0.5f, false, 0.4f}, {1, 0.5f, true}}, {523, 20}, 2, 0.9f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        open (positionLine, c.points);
        mouse->doubleClick (c.at);
        ASSERT_EQ (count(), 4);
        EXPECT_FLOAT_EQ (get (c.newIndex, lineIds::x), c.expectedX);
        EXPECT_FLOAT_EQ (get (c.newIndex, lineIds::y), 1.0f - c.at.y / 100.0f);
        EXPECT_FLOAT_EQ (get (c.newIndex, lineIds::offset), 0.4f) << "the fraction is clamped to the neighbour";
        expectSnapshotFollowsTheTree();
    }
}

TEST_F (LineEditor, aDoubleClickOnAFullLineAddsNothingAndHoldsNothing)
{
    std::vector<Point> points;
    // Fills the line to maxPoints points spaced evenly from 0 to 1, locking the first point and
    // the one at index 127.
    for (int i = 0; i < ValueTreeControl::maxPoints; ++i)
        points.push_back ({static_cast<float> (i) / (ValueTreeControl::maxPoints - 1), 0.5f, i == 0 || i == 127});
    open (feedbackLine, points);

    // (300, 10) is far from the line at row 50, so only the full line stops a point from being
    // added.
    mouse->doubleClick ({300, 10});
    EXPECT_EQ (count(), ValueTreeControl::maxPoints);
    EXPECT_EQ (control->getHeldIndex(), -1);

    // A press with click count 2 followed by a drag must neither add a point nor move one, so
    // every y stays 0.5.
    mouse->press ({300, 10}, 0, 2);
    mouse->drag ({320, 40});
    mouse->release ({320, 40});
    for (int i = 0; i < count(); ++i)
        ASSERT_EQ (get (i, lineIds::y), 0.5f) << i;
}

TEST_F (LineEditor, dragsMoveAPointByHalfOrWithCtrlAFiftiethOfTheMouseDistance)
{
    // Without a modifier a drag moves a point at half the mouse distance, and with Ctrl at 0.02 of
    // it.
    for (const auto& [modifiers, speed] : {std::pair {0, 0.5f}, std::pair {int (EditorMouse::ctrl), 0.02f}})
    {
        SCOPED_TRACE (speed);
        open (positionLine);                           // (0, 1) locked, (0.1, 0), (1, 0) locked
        mouse->press (linePixel (0.1f, 0), modifiers); // (62.4, 95): the press counts as linePixel (62, 95)
        ASSERT_EQ (control->getHeldIndex(), 1);
        mouse->drag ({102, 75}, modifiers);
        mouse->drag ({162, 50}, modifiers);
        mouse->release ({162, 50}, modifiers);

        // Relative steps: 40 then 60 pixels right, 20 then 25 up.
        float x = 0.1f + speed * 40.0f / drawWidth;
        x = x + speed * 60.0f / drawWidth;
        // Line y grows upward, so a step of -20 pixels (upward) raises y; hence a negative pixel
        // step is subtracted.
        float y = 0.0f - speed * -20.0f / drawHeight;
        y = y - speed * -25.0f / drawHeight;
        EXPECT_FLOAT_EQ (get (1, lineIds::x), x);
        EXPECT_FLOAT_EQ (get (1, lineIds::y), y);
        // The locked first point keeps its y while its neighbour moves.
        EXPECT_FLOAT_EQ (get (0, lineIds::y), 1.0f);
        expectSnapshotFollowsTheTree();
    }
}

TEST_F (LineEditor, aDraggedPointStopsAtItsNeighboursAndMayShareTheirX)
{
    open (positionLine, {{0, 1, true}, {0.3f, 0.5f}, {0.5f, 0.2f}, {1, 0, true}});
    mouse->press (linePixel (0.3f, 0.5f));
    // 400 pixels at half speed would carry x well past 0.5, but it stops on the next point's x and
    // may equal it.
    mouse->drag (linePixel (0.3f, 0.5f) + juce::Point<float> (400, 0));
    EXPECT_EQ (get (1, lineIds::x), 0.5f);
    EXPECT_EQ (get (2, lineIds::x), 0.5f);
    // Dragged far left, the point stops on the locked first point's x of 0 and keeps its own y.
    mouse->drag (linePixel (0.3f, 0.5f) + juce::Point<float> (-800, 0));
    EXPECT_EQ (get (1, lineIds::x), 0.0f);
    EXPECT_FLOAT_EQ (get (1, lineIds::y), 0.5f);
    EXPECT_EQ (get (0, lineIds::x), 0.0f);
    expectSnapshotFollowsTheTree();
}

TEST_F (LineEditor, freeEndPointsMoveBothWaysWithinTheTimeline)
{
    // A restored line may have an end point without "lockX": it moves back and forth, and
    // stops at 0 and 1, instead of being caught at its own last position.
    open (feedbackLine, {{0.2f, 0.5f}, {0.6f, 0.5f}, {0.8f, 0.5f}});
    mouse->press (linePixel (0.2f, 0.5f));
    // The press counts at the rounded pixel, so the drags are measured from the rounded start to
    // give exact offsets.
    const auto start = juce::Point<float> (linePixel (0.2f, 0.5f).roundToInt().toFloat());
    mouse->drag (start + juce::Point<float> (20, 0));
    EXPECT_GT (get (0, lineIds::x), 0.2f);
    mouse->drag (start + juce::Point<float> (-20, 0));
    EXPECT_LT (get (0, lineIds::x), 0.2f);
    // Far to the left, x is clamped to 0.
    mouse->drag (start + juce::Point<float> (-2000, 0));
    EXPECT_EQ (get (0, lineIds::x), 0.0f);
    mouse->release ({0, 0});

    mouse->press (linePixel (0.8f, 0.5f));
    mouse->drag (linePixel (0.8f, 0.5f) + juce::Point<float> (2000, 0));
    EXPECT_EQ (get (2, lineIds::x), 1.0f);
    // After being clamped at 1, dragging back to the start pixel moves the point left again,
    // because motion is measured from the mouse and not from the clamped position.
    mouse->drag (linePixel (0.8f, 0.5f));
    EXPECT_LT (get (2, lineIds::x), 1.0f);
}

TEST_F (LineEditor, pitchMovesInSemitonesCountedFromTheUnsnappedValue)
{
    open (pitchLine);                       // flat at 0.5 (0 semitones)
    const auto start = linePixel (0, 0.5f); // (5, 50)
    mouse->press (start);

    // One pixel up is 0.5 / 90 of the range, a quarter of a semitone: three steps stay on the
    // semitone, the fourth passes the half-way mark.
    mouse->dragInSteps (start, {0, -3}, 3);
    EXPECT_FLOAT_EQ (get (0, lineIds::y), 0.5f);
    mouse->drag (start + juce::Point<float> (0, -4));
    // 13/24 is one semitone above 0.5, so a semitone is 1/24 of the range. Four pixels at 0.5 / 90
    // each pass half of that step, which makes the value snap up.
    EXPECT_FLOAT_EQ (get (0, lineIds::y), 13.0f / 24.0f);
    EXPECT_EQ (control->getPointLabelText(), "0.00s, 1st 0c");

    // With Ctrl the value moves freely, a fiftieth of the mouse distance.
    mouse->drag (start + juce::Point<float> (0, -5), EditorMouse::ctrl);
    // The Ctrl step adds 0.02 / 90 for the fifth pixel to the unsnapped value of four pixels, not
    // to the snapped 13/24, so the raw value is kept under the snapping.
    EXPECT_NEAR (get (0, lineIds::y), 0.5f + 4.0f * 0.5f / drawHeight + 0.02f / drawHeight, 1e-6f);
    EXPECT_EQ (get (0, lineIds::x), 0.0f);
}

TEST_F (LineEditor, aSegmentWithALockedEndMovesOnlyUpAndDown)
{
    // An 18-pixel rise at speed 0.5 lifts both ends by 0.1, and any sideways motion is ignored. In
    // the last case the segment's lower end already sits at 0, so a downward drag changes nothing.
    struct Case
    {
        const char* what;
        int lineIndex;
        std::vector<Point> points;
        juce::Point<float> grab, by;
        std::vector<float> xAfter, yAfter;
    } cases[] = {
        {"two locked end points",
         feedbackLine,
         {{0, 0.5f, true}, {1, 0.5f, true}},
         linePixel (0.5f, 0.5f),
         {40, -18},
         {0, 1},
         {0.6f, 0.6f}},
        {"free point before a locked end", positionLine, {}, linePixel (0.5f, 0), {-30, -18}, {0, 0.1f, 1}, {1, 0.1f, 0.1f}},
        {"locked start, a fall of the full range", positionLine, {}, linePixel (0.05f, 0.5f), {30, 9}, {0, 0.1f, 1}, {1, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        open (c.lineIndex, c.points);
        mouse->press (c.grab);
        ASSERT_TRUE (control->isHoldingSegment());
        // Steps are measured from the rounded press pixel, where the press actually counts.
        const auto from = c.grab.roundToInt().toFloat();
        mouse->dragInSteps (from, c.by, 3);
        mouse->release (from + c.by);
        for (int i = 0; i < count(); ++i)
        {
            EXPECT_FLOAT_EQ (get (i, lineIds::x), c.xAfter[static_cast<size_t> (i)]) << i;
            EXPECT_NEAR (get (i, lineIds::y), c.yAfter[static_cast<size_t> (i)], 1e-6f) << i;
        }
    }
}

TEST_F (LineEditor, aFreeSegmentMovesSidewaysUntilAnEndMeetsThePointOutsideIt)
{
    open (feedbackLine, {{0, 0.5f, true}, {0.3f, 0.4f}, {0.5f, 0.6f}, {0.8f, 0.5f}, {1, 0.5f, true}});
    const auto grab = linePixel (0.4f, 0.5f);
    mouse->press (grab);
    ASSERT_EQ (control->getHeldIndex(), 2);
    ASSERT_TRUE (control->isHoldingSegment());

    // Far right, the segment's right end (index 2) stops at the next point's x of 0.8, and the
    // left end keeps the 0.2 gap, ending at 0.6.
    mouse->drag (grab + juce::Point<float> (1000, 0));
    EXPECT_FLOAT_EQ (get (2, lineIds::x), 0.8f);
    EXPECT_NEAR (get (1, lineIds::x), 0.6f, 1e-6f);
    // Far left, the left end stops at 0 and the right end keeps the gap at 0.2. With no vertical
    // motion, both y values stay as they were.
    mouse->drag (grab + juce::Point<float> (-2000, 0));
    EXPECT_NEAR (get (1, lineIds::x), 0.0f, 1e-6f);
    EXPECT_NEAR (get (2, lineIds::x), 0.2f, 1e-6f);
    EXPECT_FLOAT_EQ (get (1, lineIds::y), 0.4f);
    EXPECT_FLOAT_EQ (get (2, lineIds::y), 0.6f);
    expectSnapshotFollowsTheTree();
}

TEST_F (LineEditor, aSegmentStopsWhenItsLowerEndReachesZeroOrItsUpperEndOne)
{
    open (feedbackLine, {{0, 0.5f, true}, {0.3f, 0.4f}, {0.5f, 0.7f}, {1, 0.5f, true}});
    const auto grab = linePixel (0.4f, 0.55f);
    mouse->press (grab);
    ASSERT_TRUE (control->isHoldingSegment());

    // Dragged up, the upper end stops at 1 and the lower end keeps the 0.3 difference at 0.7.
    // Dragged down, the lower end stops at 0 and the upper end sits at 0.3.
    mouse->drag (grab + juce::Point<float> (0, -1000));
    EXPECT_FLOAT_EQ (get (2, lineIds::y), 1.0f);
    EXPECT_NEAR (get (1, lineIds::y), 0.7f, 1e-6f);
    mouse->drag (grab + juce::Point<float> (0, 2000));
    EXPECT_NEAR (get (1, lineIds::y), 0.0f, 1e-6f);
    EXPECT_NEAR (get (2, lineIds::y), 0.3f, 1e-6f);
}

TEST_F (LineEditor, shiftDragEditsTheSelectedAmountWithinItsRange)
{
    struct Case
    {
        int lineIndex;
        const char* amount;
        float up; // pixels dragged upwards
        int modifiers;
        float expected;
    } cases[] = {
        {gainLine, "offset", 90, 0, 0.5f},  // a full drawing height at speed 0.5
        {gainLine, "offset", 360, 0, 1.0f}, // amounts stop at 1
        {gainLine, "lfo2", -360, 0, -1.0f}, // and at -1
        {gainLine, "lfo1", 90, EditorMouse::ctrl, 0.02f},
        {panLine, "random", -180, 0, 0.0f}, // from 0.5: "random" stops at 0
        {panLine, "random", 180, 0, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.amount) + " " + juce::String (c.up));
        open (c.lineIndex);
        control->amountProperty = c.amount;
        const float y = get (0, lineIds::y);
        const auto at = linePixel (0, y);
        mouse->press (at, EditorMouse::shift | c.modifiers);
        // Shift is held on the press and on every step, so the amount changes while the point's y
        // stays put. The label shows the amount's own text after the prefix.
        mouse->dragInSteps (at, {0, -c.up}, 6, EditorMouse::shift | c.modifiers);
        EXPECT_NEAR (get (0, c.amount), c.expected, 1e-5f);
        EXPECT_EQ (get (0, lineIds::y), y) << "the point stays put";
        EXPECT_EQ (control->getPointLabelText(), plusMinus + line->amountToText (get (0, c.amount)));
    }

    // On a segment both ends change; each label shows its own amount.
    open (gainLine);
    const auto grab = linePixel (0.5f, 0.5f);
    mouse->press (grab);
    // A 90-pixel rise with Shift sets offset 0.5 on both ends of the segment, and both labels show
    // the same amount text.
    mouse->drag (grab + juce::Point<float> (0, -90), EditorMouse::shift);
    EXPECT_FLOAT_EQ (get (0, lineIds::offset), 0.5f);
    EXPECT_FLOAT_EQ (get (1, lineIds::offset), 0.5f);
    EXPECT_EQ (control->getPointLabelText(), plusMinus + "25.0%");
    EXPECT_EQ (control->getNeighbourLabelText(), plusMinus + "25.0%");
}

TEST_F (LineEditor, underTheRandomTabPositionAndReverseShowNoBandAndShiftDragMovesThePoint)
{
    // Both points sit at y 0 with offset and random at 0.5.
    const std::vector<Point> low {{0, 0, true, 0.5f, 0.5f}, {1, 0, true, 0.5f, 0.5f}}; // band 72.5..117.5 px
    struct Case
    {
        int lineIndex;
        const char* amount;
        bool bandShown;
    } cases[] = {
        {reverseLine, "random", false},
        {positionLine, "random", false},
        {reverseLine, "offset", true},
        {gainLine, "random", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.lineIndex) + " " + c.amount);
        open (c.lineIndex, low);
        control->amountProperty = c.amount;
        // Called after the selection is changed directly, before rendering.
        control->pointMoved();
        EXPECT_TRUE (pixelIs (render(), 300, 85, c.bandShown ? band : clear)) << "inside the band";

        mouse->press (linePixel (0, 0), EditorMouse::shift);
        // An 18-pixel Shift rise at speed 0.5 adds 0.1. Where a band is shown, the amount goes
        // from 0.5 to 0.6. Otherwise the point itself rises to y 0.1 and random stays at 0.5.
        mouse->drag (linePixel (0, 0) + juce::Point<float> (0, -18), EditorMouse::shift);
        if (c.bandShown)
        {
            EXPECT_EQ (get (0, lineIds::y), 0.0f);
            EXPECT_FLOAT_EQ (get (0, c.amount), 0.6f);
        }
        else
        {
            EXPECT_FLOAT_EQ (get (0, lineIds::y), 0.1f);
            EXPECT_FLOAT_EQ (get (0, lineIds::random), 0.5f);
        }
    }
}

TEST_F (LineEditor, paintsTheLineItsPointsAndABandOfTheAmountClippedToTheMargin)
{
    struct Case
    {
        float amount;
        juce::uint32 at25, at40;
    } cases[] = {{0.4f, band, clear}, {-0.4f, band, clear}, {0, clear, clear}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.amount);
        // At y 0.9 (pixel row 14) an amount of 0.4 spans rows -4..32; the margin clips it at 5.
        open (feedbackLine, {{0, 0.9f, true, c.amount}, {1, 0.9f, true, c.amount}});
        const auto image = render();
        EXPECT_TRUE (pixelIs (image, 300, 25, c.at25)) << "band";
        EXPECT_TRUE (pixelIs (image, 300, 40, c.at40)) << "below the band";
        EXPECT_TRUE (pixelIs (image, 300, 3, clear)) << "margin";
        EXPECT_TRUE (pixelIs (image, 300, 14, white)) << "line";
        EXPECT_TRUE (pixelIs (image, 5, 14, black)) << "inside a point mark";
        EXPECT_TRUE (pixelIs (image, 5, 10, white)) << "the point mark's ring";
    }
}

TEST_F (LineEditor, labelsSitBesideTheHeldPointFlipNearTheEdgesAndStackWhenTheyMeet)
{
    auto textWidth = [] (const juce::String& text)
    { return static_cast<int> (std::ceil (juce::Font (11.0f).getStringWidthFloat (text))); };

    struct Case
    {
        const char* what;
        std::vector<Point> points;
        juce::Point<float> grab;
        const char* text;
        bool flipLeft, flipUp;
    } cases[] = {
        {"middle", flatWithMiddle, linePixel (0.5f, 0.5f), "5.00s, 0.0%", false, false},
        {"near the right edge",
         {{0, 0.5f, true}, {0.98f, 0.5f}, {1, 0.5f, true}},
         linePixel (0.98f, 0.5f),
         "9.80s, 0.0%",
         true,
         false},
        {"near the bottom",
         {{0, 0.5f, true}, {0.5f, 0.05f}, {1, 0.5f, true}},
         linePixel (0.5f, 0.05f),
         "5.00s, -89.1%",
         false,
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        open (feedbackLine, c.points);
        const auto p = c.grab;
        const int w = textWidth (c.text);
        // The label box sits 10 pixels right of and 5 below the point, with width text + 4 and
        // height 13. Flipped left, it starts 14 + width pixels left of the point; flipped up, it
        // starts 18 pixels above. For the point at y 0.05, row 5 + 90 * 0.95 = 90.5 is near the
        // bottom, so it flips up.
        const juce::Rectangle<int> expected (static_cast<int> (c.flipLeft ? p.x - 14 - static_cast<float> (w) : p.x + 10),
                                             static_cast<int> (c.flipUp ? p.y - 18 : p.y + 5), w + 4, 13);

        // Shown from the press on, then kept in place by a drag that moves nothing.
        mouse->press (c.grab);
        EXPECT_EQ (control->getPointLabelText(), c.text);
        EXPECT_EQ (control->getPointLabel(), expected);
        mouse->drag (c.grab.roundToInt().toFloat());
        EXPECT_EQ (control->getPointLabelText(), c.text);
        EXPECT_EQ (control->getPointLabel(), expected);

        // A dark box behind the text.
        EXPECT_TRUE (pixelIs (render(), expected.getX() + 1, expected.getY() + 1, 0xaa000000)) << "label box";
        // Released over the point, the label stays as the point's hover label until the mouse leaves.
        mouse->release (c.grab);
        EXPECT_TRUE (pixelIs (render(), expected.getX() + 1, expected.getY() + 1, 0xaa000000)) << "hovered once released";
        mouse->leave (c.grab);
        EXPECT_TRUE (pixelIs (render(), expected.getX() + 1, expected.getY() + 1, clear)) << "no label once the mouse left";
    }

    // A held segment labels both its ends; the label before it moves up 13 pixels to clear the
    // held point's label when they would meet.
    for (const float beforeX : {0.3f, 0.1f})
    {
        SCOPED_TRACE (beforeX);
        open (feedbackLine, {{0, 0.5f, true}, {beforeX, 0.5f}, {0.33f, 0.5f}, {1, 0.5f, true}});
        mouse->press (linePixel ((beforeX + 0.33f) / 2, 0.5f));
        ASSERT_TRUE (control->isHoldingSegment());
        const auto held = control->getPointLabel();
        const auto before = control->getNeighbourLabel();
        // The neighbour's label uses the same offset of 10 pixels right of its own point.
        EXPECT_EQ (before.getX(), static_cast<int> (linePixel (beforeX, 0.5f).x + 10));
        // At 0.3 the label before the segment would meet the held 0.33 point's label and rises 13
        // pixels; at 0.1 it is far enough away to stay level.
        EXPECT_EQ (before.getY(), beforeX == 0.3f ? held.getY() - 13 : held.getY());
        EXPECT_FALSE (before.intersects (held));
        // Times show x over a 10-second timeline with two decimals, for example 0.3 as 3.00s.
        EXPECT_EQ (control->getNeighbourLabelText(), juce::String (beforeX * 10, 2) + "s, 0.0%");
        torvane::testing::savePicture (torvane::testing::paint (*control, juce::Colour (0xff303030)),
                                       "line-editor-held-segment-" + juce::String (beforeX));
    }
}

TEST_F (LineEditor, timeTextsInSecondsOrInBarsAndBeatsOfTheHostTempo)
{
    open (feedbackLine, flatWithMiddle);
    EXPECT_EQ (control->getTime (0.25f), "2.50s, ");
    EXPECT_EQ (control->getTime (0.0f), "0.00s, ");

    // 60 beats per minute in 3/4: 10 beats over the timeline, 3 to the bar.
    torvane::testing::TestPlayHead playHead;
    processor.setPlayHead (&playHead);
    // One prepared and processed block lets the processor take the play head's tempo and time
    // signature, which getTime then uses.
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    auto playBlock = [&] (int numerator)
    {
        playHead.set (true, 60.0, 0.0, numerator, 4);
        buffer.clear();
        processor.processBlock (buffer, midi);
    };

    playBlock (3);
    control->showBeats = true;
    // x 0.5 is beat 5 of 10, counting from 0. With 3 beats to the bar that is bar 2, beat 3, since
    // x 0 shows as 1 : 1.000.
    EXPECT_EQ (control->getTime (0.5f), "2 : 3.000, ");
    EXPECT_EQ (control->getTime (0.0f), "1 : 1.000, ");
    mouse->press (linePixel (0.5f, 0.5f));
    EXPECT_EQ (control->getPointLabelText(), "2 : 3.000, 0.0%");
    mouse->release (linePixel (0.5f, 0.5f));

    // A time signature without beats cannot make bars: seconds instead.
    playBlock (0);
    EXPECT_EQ (control->getTime (0.5f), "5.00s, ");
    processor.setPlayHead (nullptr);
}

TEST_F (LineEditor, followsChangesMadeElsewhereOncePerBurst)
{
    open (feedbackLine, flatWithMiddle);
    EXPECT_TRUE (pixelIs (render(), 300, 50, white)) << "line before";

    // A restore replaces the points and a second edit follows: the drawing changes once,
    // when the change message arrives on the message thread.
    setPoints ({{0, 0.9f, true}, {1, 0.9f, true}});
    // Two edits in one burst: the points are replaced, then a property is changed. The drawing
    // follows only when dispatchPendingMessages delivers the pending change.
    line->tree.getChild (1).setProperty (lineIds::y, 0.9, nullptr);
    EXPECT_TRUE (pixelIs (render(), 300, 50, white)) << "still the old line until the message arrives";
    line->dispatchPendingMessages();
    const auto image = render();
    EXPECT_TRUE (pixelIs (image, 300, 50, clear)) << "old line gone";
    EXPECT_TRUE (pixelIs (image, 300, 14, white)) << "new line";
}

TEST_F (LineEditor, aHoldLostToARestoreEndsQuietly)
{
    open (feedbackLine, flatWithMiddle);
    mouse->press (linePixel (1, 0.5f));
    ASSERT_EQ (control->getHeldIndex(), 2);

    // The points are replaced while index 2 is held. Once the message is delivered the hold is
    // dropped, so the following drag changes no point.
    setPoints ({{0, 0.2f, true}, {1, 0.2f, true}});
    line->dispatchPendingMessages();
    EXPECT_EQ (control->getHeldIndex(), -1);
    mouse->drag (linePixel (1, 0.5f) + juce::Point<float> (0, -50));
    EXPECT_EQ (get (0, lineIds::y), 0.2f);
    EXPECT_EQ (get (1, lineIds::y), 0.2f);
}
