// The window's undo history, driven as a user drives it: mouse gestures on the line editor and
// the controls, then Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y on the window.

#include "EditorFixture.h"
#include "EditorMouse.h"
#include "editor/TorvaneAudioProcessorEditor.h"
#include "modulation/LineIds.h"
#include "processor/Parameters.h"
#include "processor/TorvaneAudioProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace torvane;
using torvane::testing::EditorMouse;

namespace
{
// JUCE's command modifier, which is Ctrl on Windows and Linux and Cmd on macOS.
constexpr auto command = juce::ModifierKeys::commandModifier;
const juce::KeyPress undoKey ('z', command, 0);
const juce::KeyPress redoKey ('z', command | juce::ModifierKeys::shiftModifier, 0);
// A second redo binding, which must behave exactly like Ctrl+Shift+Z.
const juce::KeyPress otherRedoKey ('y', command, 0);

using torvane::testing::linePixel;
using torvane::testing::settle;
using torvane::testing::textBoxOf;

// Each triple is x, y and the offset amount, and the random and LFO amounts are left at 0.
juce::ValueTree pointsOf (std::initializer_list<std::array<float, 3>> xyOffset)
{
    juce::ValueTree points ("points");
    for (const auto& p : xyOffset)
    {
        // Exact comparison, so only points written at exactly 0 or 1 are created locked.
        const bool end = p[0] == 0.0f || p[0] == 1.0f;
        points.appendChild (ValueTreeControl::createPoint (p[0], p[1], p[2], 0, 0, 0, end), nullptr);
    }
    return points;
}

// Sorted by x, with the first point locked at 0 and the last locked at 1.
::testing::AssertionResult isValidLine (const juce::ValueTree& line)
{
    const int n = line.getNumChildren();
    if (n < 2)
        return ::testing::AssertionFailure() << n << " points";
    auto x = [&] (int i) { return static_cast<double> (line.getChild (i)[lineIds::x]); };
    auto locked = [&] (int i) { return static_cast<bool> (line.getChild (i)[lineIds::lockX]); };
    // Equal x values pass, and only a point strictly left of the one before it fails.
    for (int i = 1; i < n; ++i)
        if (x (i) < x (i - 1))
            return ::testing::AssertionFailure() << "point " << i << " lies left of point " << i - 1;
    // Both ends must be locked and sit at exactly 0 and 1.
    if (x (0) != 0.0 || x (n - 1) != 1.0 || ! locked (0) || ! locked (n - 1))
        return ::testing::AssertionFailure() << "an end is free or away from the timeline's ends";
    return ::testing::AssertionSuccess();
}

struct Undo : ::testing::Test
{
    TorvaneAudioProcessor processor;
    std::unique_ptr<TorvaneAudioProcessorEditor> editor;
    ValueTreeControl& line = processor.getEngineView().line (0);

    // Run once by the framework and again for each case in the looping tests, so every case starts
    // from the same three-point line and a new window.
    void SetUp() override
    {
        // A flat line at 0.5 with a free middle point whose offset amount is 0.5.
        line.replacePoints (pointsOf ({{0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, {1, 0.5f, 0}}));
        editor.reset(); // the processor hands out its open editor again
        // The cast gives null if the processor's editor is some other type, and ASSERT_NE then
        // ends SetUp.
        editor.reset (dynamic_cast<TorvaneAudioProcessorEditor*> (processor.createEditorIfNeeded()));
        ASSERT_NE (editor, nullptr);
        settle();
    }

    // The looping tests call this themselves before each next SetUp, so no two windows exist at
    // once.
    void TearDown() override { editor.reset(); }

    // Takes a deep copy while inside a ScopedEdit on the line's edit lock, so later edits cannot
    // change a state that a test has kept for comparison.
    juce::ValueTree points() const
    {
        const ValueTreeControl::ScopedEdit edit (line.getEditLock());
        return line.tree.createCopy();
    }

    // Returns whether the window took the key, which the tests use to tell consumed keys from
    // ignored ones.
    bool key (const juce::KeyPress& k) { return editor->keyPressed (k); }

    EditHistory& history() { return editor->getEditHistory(); }
};

struct LineGesture
{
    const char* name;
    std::function<void (EditorMouse&)> perform;
};

const LineGesture lineGestures[] {
    {"a point dragged in 20 events",
     [] (EditorMouse& m)
     {
         m.press (linePixel (0.5f, 0.5f));
         m.dragInSteps (linePixel (0.5f, 0.5f), {120.0f, -40.0f}, 20);
         // Released at the moved position, so the gesture ends with the point still away from
         // where it started.
         m.release (linePixel (0.5f, 0.5f) + juce::Point<float> (120.0f, -40.0f));
     }},
    {"a segment dragged",
     [] (EditorMouse& m)
     {
         // Grabs the line at 0.75, between the middle point and the right end, where no point
         // sits.
         m.press (linePixel (0.75f, 0.5f));
         m.dragInSteps (linePixel (0.75f, 0.5f), {-60.0f, 30.0f}, 10);
         m.release (linePixel (0.75f, 0.5f));
     }},
    {"a double-click that adds a point", [] (EditorMouse& m) { m.doubleClick (linePixel (0.25f, 0.9f)); }},
    {"a double-click that deletes a point", [] (EditorMouse& m) { m.doubleClick (linePixel (0.5f, 0.5f)); }},
    {"a shift-drag of the amount",
     [] (EditorMouse& m)
     {
         // With Shift held, the vertical drag changes the middle point's amount rather than its
         // position.
         m.press (linePixel (0.5f, 0.5f), EditorMouse::shift);
         m.dragInSteps (linePixel (0.5f, 0.5f), {0.0f, -50.0f}, 10, EditorMouse::shift);
         m.release (linePixel (0.5f, 0.5f), EditorMouse::shift);
     }},
    {"a shift-double-click that clears the amount",
     [] (EditorMouse& m) { m.doubleClick (linePixel (0.5f, 0.5f), EditorMouse::shift); }},
};

TEST_F (Undo, everyLineGestureIsOneStepThatTheKeysUndoAndRedoExactly)
{
    for (const auto& gesture : lineGestures)
    {
        SCOPED_TRACE (gesture.name);
        // Each gesture gets a fresh line and window, so one gesture's history never affects the
        // next.
        SetUp();
        const auto before = points();
        EditorMouse mouse (editor->getLineControl (0));
        gesture.perform (mouse);
        const auto after = points();
        // Fails the whole test if a gesture changes nothing, since an undo of it would then prove
        // nothing.
        ASSERT_FALSE (after.isEquivalentTo (before));

        EXPECT_TRUE (key (undoKey));
        EXPECT_TRUE (points().isEquivalentTo (before));
        // The history starts empty, so having no step left after one undo shows the entire gesture
        // was recorded as one step.
        EXPECT_FALSE (history().canUndo()); // the whole gesture was one step

        EXPECT_TRUE (key (redoKey));
        EXPECT_TRUE (points().isEquivalentTo (after));
        // Undoes again so that Ctrl+Y has something to redo.
        key (undoKey);
        EXPECT_TRUE (key (otherRedoKey));
        EXPECT_TRUE (points().isEquivalentTo (after));
        EXPECT_TRUE (isValidLine (points()));
        TearDown();
    }
}

TEST_F (Undo, pressesThatChangeNothingAndOtherKeysMakeNoStep)
{
    EditorMouse mouse (editor->getLineControl (0));
    mouse.click (linePixel (0.5f, 0.5f));  // holds the point, moves nothing
    mouse.click (linePixel (0.25f, 0.9f)); // a single click in empty space
    // A right-button press with the popup-menu flag set, which must also leave no step.
    mouse.press (linePixel (0.5f, 0.5f), juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::popupMenuClickModifier);
    EXPECT_FALSE (history().canUndo());

    EXPECT_FALSE (key (juce::KeyPress ('z', 0, 0)));
    EXPECT_FALSE (key (juce::KeyPress ('x', command, 0)));
    // Reported as taken even when nothing can be undone.
    EXPECT_TRUE (key (undoKey)); // taken even with nothing to undo, so the host doesn't act on it
}

TEST_F (Undo, aLongHistoryOfEditsUndoesBackToTheStartAndRedoesToTheEnd)
{
    const auto start = points();
    EditorMouse mouse (editor->getLineControl (0));
    std::vector<juce::ValueTree> states {start};
    // Each round adds two steps, a point added by a double-click and a drag of that point, so
    // states ends up with 1 + 16 = 17 entries.
    for (int i = 0; i < 8; ++i)
    {
        const float x = 0.1f + 0.1f * static_cast<float> (i);
        mouse.doubleClick (linePixel (x, 0.2f));
        states.push_back (points());
        mouse.press (linePixel (x, 0.2f));
        mouse.dragInSteps (linePixel (x, 0.2f), {i % 2 == 0 ? 300.0f : -300.0f, -20.0f}, 6); // stops at the neighbours
        mouse.release (linePixel (x, 0.2f));
        states.push_back (points());
        ASSERT_TRUE (isValidLine (points()));
    }

    // Starts one back from the newest state, because each undo should land on the state before the
    // current one.
    for (auto it = states.rbegin() + 1; it != states.rend(); ++it)
    {
        key (undoKey);
        ASSERT_TRUE (points().isEquivalentTo (*it));
    }
    EXPECT_TRUE (points().isEquivalentTo (start));
    key (undoKey); // nothing left: nothing changes
    EXPECT_TRUE (points().isEquivalentTo (start));
    // Sixteen Ctrl+Y presses, one for each step undone.
    for (size_t i = 1; i < states.size(); ++i)
        key (otherRedoKey);
    EXPECT_TRUE (points().isEquivalentTo (states.back()));
}

TEST_F (Undo, anUndoInTheMiddleOfADragEndsTheDragAndUndoesItAsAStepOfItsOwn)
{
    EditorMouse mouse (editor->getLineControl (0));
    mouse.doubleClick (linePixel (0.8f, 0.9f)); // a fourth point, right of the middle one
    const auto withFour = points();

    mouse.press (linePixel (0.8f, 0.9f));
    mouse.dragInSteps (linePixel (0.8f, 0.9f), {-20.0f, 10.0f}, 4);
    const auto dragged = points();
    ASSERT_FALSE (dragged.isEquivalentTo (withFour));

    key (undoKey);
    EXPECT_TRUE (points().isEquivalentTo (withFour));
    // -1 means the line editor no longer holds a point.
    EXPECT_EQ (editor->getLineControl (0).getHeldIndex(), -1);
    mouse.dragInSteps (linePixel (0.8f, 0.9f), {-40.0f, 20.0f}, 4); // the hand goes on: nothing moves
    mouse.release (linePixel (0.8f, 0.9f));
    EXPECT_TRUE (points().isEquivalentTo (withFour));

    // The part of the drag made before the undo was kept as a step of its own, and redo brings it
    // back.
    key (redoKey);
    EXPECT_TRUE (points().isEquivalentTo (dragged));
    key (undoKey);
    // The second undo removes the added point, leaving the three points from SetUp.
    key (undoKey);
    EXPECT_EQ (points().getNumChildren(), 3);
    EXPECT_TRUE (isValidLine (points()));
}

struct ControlGesture
{
    const char* name;
    const char* parameterId;
    std::function<void (TorvaneAudioProcessorEditor&)> perform;
};

// Presses at the control's centre and moves in 8 events straight up or down, where a negative by
// moves up; it ends with a release at the final position.
void dragVertically (juce::Component& control, float by)
{
    EditorMouse mouse (control);
    const auto centre = control.getLocalBounds().getCentre().toFloat();
    mouse.press (centre);
    mouse.dragInSteps (centre, {0.0f, by}, 8);
    mouse.release (centre + juce::Point<float> (0.0f, by));
}

const ControlGesture controlGestures[] {
    {"a dial dragged", ids::grainLength, [] (auto& w) { dragVertically (w.getGrainLengthSlider(), -60.0f); }},
    {"an offset slider dragged", ids::positionOffset, [] (auto& w) { dragVertically (w.getOffsetSlider (0), -30.0f); }},
    {"a value typed into a dial's box", ids::dryGain,
     [] (auto& w) { textBoxOf (w.getDryGainSlider())->setText ("-12", juce::sendNotificationSync); }},
    {"a window chosen", ids::grainWindow,
     [] (auto& w) { w.getWindowBox().setSelectedItemIndex (3, juce::sendNotificationSync); }},
    {"Freeze clicked", ids::freeze,
     [] (auto& w)
     {
         EditorMouse mouse (w.getFreezeButton());
         mouse.click (w.getFreezeButton().getLocalBounds().getCentre().toFloat());
     }},
};

TEST_F (Undo, everyParameterGestureInTheWindowIsOneStep)
{
    for (const auto& gesture : controlGestures)
    {
        SCOPED_TRACE (gesture.name);
        SetUp();
        // getValue gives the parameter's normalised value, so before and after are compared on the
        // 0 to 1 scale.
        auto* parameter = processor.getValueTreeState().getParameter (gesture.parameterId);
        const float before = parameter->getValue();
        gesture.perform (*editor);
        // Lets pending updates arrive before the new value is read.
        settle();
        const float after = parameter->getValue();
        ASSERT_NE (after, before);

        key (undoKey);
        EXPECT_FLOAT_EQ (parameter->getValue(), before);
        // Nothing is left to undo after one undo, so the control gesture was a single step.
        EXPECT_FALSE (history().canUndo());
        key (redoKey);
        EXPECT_FLOAT_EQ (parameter->getValue(), after);
        TearDown();
    }
}

TEST_F (Undo, stepsOfLinesAndParametersUndoInTheOrderTheyWereMade)
{
    auto* length = processor.getValueTreeState().getParameter (ids::grainLength);
    const float lengthBefore = length->getValue();
    const auto linesBefore = points();

    // The dial step comes first and the line step second, so undo must revert them in the reverse
    // order.
    dragVertically (editor->getGrainLengthSlider(), -40.0f);
    EditorMouse mouse (editor->getLineControl (0));
    mouse.doubleClick (linePixel (0.25f, 0.9f));
    const float lengthAfter = length->getValue();

    key (undoKey);
    EXPECT_TRUE (points().isEquivalentTo (linesBefore));
    // The first undo reverts only the line and leaves the dial value as the drag set it.
    EXPECT_FLOAT_EQ (length->getValue(), lengthAfter);
    key (undoKey);
    EXPECT_FLOAT_EQ (length->getValue(), lengthBefore);
}

TEST_F (Undo, recordingAGestureDoesNotRepeatItToTheHost)
{
    // A host records automation between a gesture's start and end: a dial drag is one gesture,
    // and its undo one more.
    struct GestureCount : juce::AudioProcessorParameter::Listener
    {
        int starts = 0, ends = 0;
        void parameterValueChanged (int, float) override {}
        // Chooses the counter by reference: a start increments starts, and an end increments ends.
        void parameterGestureChanged (int, bool starting) override { ++(starting ? starts : ends); }
    } count;
    auto* parameter = processor.getValueTreeState().getParameter (ids::grainLength);
    parameter->addListener (&count);

    dragVertically (editor->getGrainLengthSlider(), -40.0f);
    EXPECT_EQ (count.starts, 1);
    EXPECT_EQ (count.ends, 1);
    key (undoKey);
    // The undo adds exactly one more start and end pair, so the host records it as one change.
    EXPECT_EQ (count.starts, 2);
    EXPECT_EQ (count.ends, 2);
    // The listener is a local object, so it is removed before it goes out of scope while the
    // parameter lives on.
    parameter->removeListener (&count);
}

TEST_F (Undo, automationFromTheHostIsNotAStep)
{
    auto* parameter = processor.getValueTreeState().getParameter (ids::grainDensity);
    // Changes the parameter the way host automation does, without any window gesture.
    parameter->setValueNotifyingHost (0.9f);
    settle();
    EXPECT_FALSE (history().canUndo());
}

TEST_F (Undo, aRestoredStateStartsTheHistoryAfresh)
{
    EditorMouse mouse (editor->getLineControl (0));
    mouse.doubleClick (linePixel (0.25f, 0.9f));
    dragVertically (editor->getGrainLengthSlider(), -40.0f);

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    // Changes the line directly through the model before the saved state is loaded back.
    line.replacePoints (pointsOf ({{0, 0.1f, 0}, {1, 0.1f, 0}}));
    processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    const auto restored = points();
    const float length = processor.getValueTreeState().getParameter (ids::grainLength)->getValue();

    // After the restore this undo changes nothing, because the history was emptied.
    key (undoKey);
    EXPECT_TRUE (points().isEquivalentTo (restored));
    EXPECT_FLOAT_EQ (processor.getValueTreeState().getParameter (ids::grainLength)->getValue(), length);
    EXPECT_FALSE (history().canUndo());

    // A drag that began before a restore and ended after it is not a step either.
    mouse.press (linePixel (0.5f, 0.5f));
    mouse.dragInSteps (linePixel (0.5f, 0.5f), {40.0f, 0.0f}, 3);
    // A restore in the middle of the drag, so this drag has to leave no step behind.
    processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    mouse.dragInSteps (linePixel (0.5f, 0.5f), {60.0f, 0.0f}, 3);
    mouse.release (linePixel (0.5f, 0.5f));
    EXPECT_FALSE (history().canUndo());
}

TEST_F (Undo, theHistoryIsBoundedButKeepsTheNewestSteps)
{
    // Lines of 128 points alternately at two heights: each step holds 257 units.
    auto fullLine = [] (float y)
    {
        juce::ValueTree points ("points");
        for (int i = 0; i < ValueTreeControl::maxPoints; ++i)
        {
            // Spaces the points evenly from exactly 0 to exactly 1, with the ends locked, so each
            // step is a valid full line.
            const float x = static_cast<float> (i) / static_cast<float> (ValueTreeControl::maxPoints - 1);
            points.appendChild (ValueTreeControl::createPoint (x, y, 0, 0, 0, 0, i == 0 || i == ValueTreeControl::maxPoints - 1),
                                nullptr);
        }
        return points;
    };
    constexpr int steps = 100;
    // Alternating heights make every apply an actual change, so each one records a step.
    for (int i = 0; i < steps; ++i)
        editor->getLineControl (0).applyPoints (fullLine (i % 2 == 0 ? 0.25f : 0.75f));

    int undone = 0;
    // Calls the history directly, and undo returns false once no step is left.
    while (history().undo())
        ++undone;
    EXPECT_GE (undone, EditHistory::minSteps);
    EXPECT_LT (undone, steps);
    // The steps that were kept must fit within the unit limit at 257 units each.
    EXPECT_LE (undone * 257, EditHistory::maxUnits);
    EXPECT_TRUE (isValidLine (points()));
}

TEST_F (Undo, eachWindowHasItsOwnHistory)
{
    EditorMouse mouse (editor->getLineControl (0));
    mouse.doubleClick (linePixel (0.25f, 0.9f));
    ASSERT_TRUE (history().canUndo());

    // Closing the window discards its history, and the new window starts with an empty one.
    editor.reset();
    editor.reset (dynamic_cast<TorvaneAudioProcessorEditor*> (processor.createEditorIfNeeded()));
    EXPECT_FALSE (history().canUndo());
}
} // namespace
