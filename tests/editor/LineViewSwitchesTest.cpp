// The window's Grains and Snap buttons: they switch the grain marks and snapping on every line,
// tell the host that the state changed, and come back with a saved state; a state saved before
// they existed shows the marks and does not snap.

#include "EditorFixture.h"
#include "EditorMouse.h"
#include "Pictures.h"
#include "TestLines.h"
#include "modulation/LineIds.h"
#include "tests/editor/HeadlessWindow.h"

#include <thread>

using namespace torvane;
using namespace torvane::testing;

namespace
{
// Counts what the processor tells its host, as a format wrapper hears it.
struct HostEar : juce::AudioProcessorListener
{
    // Counts only notifications flagged as non-parameter state changes. Parameter changes are
    // ignored.
    int stateChanges = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        stateChanges += details.nonParameterStateChanged ? 1 : 0;
    }
};

juce::MemoryBlock stateOf (TorvaneAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

struct LineViewSwitches : EditorFixture
{
    HeadlessWindow host;
    HostEar ear;

    // Registered on construction and removed on destruction, so the processor never keeps a
    // pointer to a destroyed listener.
    LineViewSwitches() { processor.addListener (&ear); }
    ~LineViewSwitches() override { processor.removeListener (&ear); }

    // Puts the editor in a 640 x 480 host window with a peer, so PeerInput clicks arrive as real
    // mouse events.
    TorvaneAudioProcessorEditor& openInHost()
    {
        auto& window = open();
        host.setBounds (0, 0, 640, 480);
        host.addAndMakeVisible (window);
        host.open();
        return window;
    }

    // A loud grain on the position line's flat start, as the audio thread would publish it.
    juce::Image positionLineWithAGrain()
    {
        const GrainMark grain {0.3f, 1.0f, 1.0f, false};
        processor.getGranulator().grainDisplay.publish (&grain, 1);
        // The tests read getNumDrawnGrains after this paint.
        return paint (editor->getLineControl (positionLine));
    }
};
} // namespace

TEST_F (LineViewSwitches, grainsHidesTheMarksOnEveryLineTellsTheHostAndComesBackWithTheState)
{
    auto& window = openInHost();
    PeerInput input {*host.getPeer()};
    auto& grains = window.getGrainMarksButton();
    EXPECT_TRUE (grains.getToggleState());
    positionLineWithAGrain();
    EXPECT_EQ (window.getLineControl (positionLine).getNumDrawnGrains(), 1);
    settle();
    // Zeroed after settling, so only changes caused by the click below are counted.
    ear.stateChanges = 0;

    input.click (grains, {20, 10});
    settle();
    EXPECT_FALSE (grains.getToggleState());
    EXPECT_FALSE (processor.getLineViewSettings().get().showGrainMarks);
    // One click is exactly one state change reported to the host.
    EXPECT_EQ (ear.stateChanges, 1);
    for (int i = 0; i < TorvaneAudioProcessorEditor::numLines; ++i)
        EXPECT_FALSE (window.getLineControl (i).showsGrainMarks()) << i;
    // The line is drawn as if no grain played.
    const auto hidden = positionLineWithAGrain();
    EXPECT_EQ (window.getLineControl (positionLine).getNumDrawnGrains(), 0);
    // Empty frame. The count is 0, so the vector's data pointer is never read.
    processor.getGranulator().grainDisplay.publish (std::vector<GrainMark>().data(), 0);
    const auto none = paint (window.getLineControl (positionLine));
    // Every pixel must match: with marks switched off, a published grain leaves the picture
    // exactly as an empty frame does.
    for (int y = 0; y < none.getHeight(); ++y)
        for (int x = 0; x < none.getWidth(); ++x)
            ASSERT_EQ (hidden.getPixelAt (x, y), none.getPixelAt (x, y)) << x << ", " << y;

    // Saved, and restored into a new processor: its window opens with the marks hidden.
    const auto saved = stateOf (processor);
    TorvaneAudioProcessor reopened;
    reopened.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    EXPECT_FALSE (reopened.getLineViewSettings().get().showGrainMarks);
    {
        // Scoped so that this second editor is destroyed before the test goes on with the first
        // window.
        std::unique_ptr<TorvaneAudioProcessorEditor> second (
            dynamic_cast<TorvaneAudioProcessorEditor*> (reopened.createEditorIfNeeded()));
        ASSERT_NE (second, nullptr);
        settle();
        EXPECT_FALSE (second->getGrainMarksButton().getToggleState());
        EXPECT_FALSE (second->getLineControl (positionLine).showsGrainMarks());
    }

    // A state from before the switch, restored while the window is open: the marks come back.
    auto tree = stateReader::fromBinary (saved.getData(), static_cast<int> (saved.getSize())).tree;
    // Removing the property makes this look like a state saved before the switch existed.
    // Restoring it must switch the marks back on.
    tree.removeProperty ("showGrainMarks", nullptr);
    juce::MemoryBlock before;
    juce::AudioProcessor::copyXmlToBinary (*tree.createXml(), before);
    processor.setStateInformation (before.getData(), static_cast<int> (before.getSize()));
    EXPECT_TRUE (grains.getToggleState());
    EXPECT_TRUE (window.getLineControl (positionLine).showsGrainMarks());
    // Still 0 because nothing has been painted since the restore. The paint below then draws the
    // grain.
    EXPECT_EQ (window.getLineControl (positionLine).getNumDrawnGrains(), 0);
    positionLineWithAGrain();
    EXPECT_EQ (window.getLineControl (positionLine).getNumDrawnGrains(), 1);
}

TEST_F (LineViewSwitches, snapMakesAPlainDragSnapToTheSecondsTicksAndAltFreesIt)
{
    auto& window = openInHost();
    PeerInput input {*host.getPeer()};
    auto& line = processor.getEngineView().line (feedbackLine);
    auto& control = window.getLineControl (feedbackLine);
    EditorMouse mouse (control);
    auto dragMiddlePoint = [&] (int modifiers)
    {
        line.replacePoints (lineOf (lineIds::feedback, {{0, 0.5f, true}, {0.5f, 0.5f}, {1, 0.5f, true}}));
        // The middle point's pixel. x is 0.5 * 574 + 5 = 292, and y is (1 - 0.5) * 90 + 5 = 50.
        const juce::Point<float> from (0.5f * 574.0f + 5.0f, 50.0f);
        mouse.press (from);
        mouse.drag (from + juce::Point<float> (-80, 0), modifiers); // to 0.5 - 40 / 574 = 4.30 s unsnapped
        mouse.release (from + juce::Point<float> (-80, 0), modifiers);
        return static_cast<float> (static_cast<double> (line.tree.getChild (1)[lineIds::x]));
    };

    // Snap off: a plain drag lands unsnapped at 0.5 - 40 / 574, about 0.4303, and Alt snaps to
    // 0.44. Turning Snap on swaps the two.
    EXPECT_NEAR (dragMiddlePoint (0), 0.5f - 40.0f / 574.0f, 1.0e-6f);
    EXPECT_NEAR (dragMiddlePoint (EditorMouse::alt), 0.44f, 1.0e-6f);
    input.click (window.getSnapButton(), {10, 10});
    settle();
    ASSERT_TRUE (processor.getLineViewSettings().get().snapToTicks);
    EXPECT_NEAR (dragMiddlePoint (0), 0.44f, 1.0e-6f);
    EXPECT_NEAR (dragMiddlePoint (EditorMouse::alt), 0.5f - 40.0f / 574.0f, 1.0e-6f);
}

TEST_F (LineViewSwitches, restingTheMouseOnAPointInTheWindowShowsItsLabel)
{
    auto& window = openInHost();
    PeerInput input {*host.getPeer()};
    auto& control = window.getLineControl (positionLine);
    ASSERT_TRUE (control.isVisible());
    auto& line = processor.getEngineView().line (positionLine);
    float y = 0.0f;
    {
        // The edit lock is held while reading the point's y from the tree.
        const ValueTreeControl::ScopedEdit edit (line.getEditLock());
        y = static_cast<float> (static_cast<double> (line.tree.getChild (0)[lineIds::y]));
    }
    // x 5 is where x 0 lies inside the margin. y follows the same mapping, so a y of 0.3 gives row
    // 68.
    const juce::Point<int> onPoint (5, juce::roundToInt ((1.0f - y) * 90.0f + 5.0f));

    input.move (control, onPoint.translated (200, 0));
    EXPECT_EQ (control.getHoveredIndex(), -1);
    // 2 px right and 1 px down of the point is still close enough to hover it. 200 px away is not.
    input.move (control, onPoint.translated (2, 1));
    EXPECT_EQ (control.getHoveredIndex(), 0);
    EXPECT_TRUE (control.getHoverLabelText().startsWith ("0.00s, "));
    // Moving into another component clears the hover.
    input.move (window.getFreezeButton(), {10, 10});
    EXPECT_EQ (control.getHoveredIndex(), -1);
}

TEST_F (LineViewSwitches, aRestoreOnTheHostsThreadReachesTheOpenWindowOnTheMessageThread)
{
    auto& window = open();
    TorvaneAudioProcessor other;
    // Grain marks off and snapping on, as the button checks below confirm.
    other.getLineViewSettings().set ({false, true});
    const auto saved = stateOf (other);

    std::thread restore ([&] { processor.setStateInformation (saved.getData(), static_cast<int> (saved.getSize())); });
    restore.join();
    // The settings change at once on the restoring thread. The buttons only follow once settle
    // lets the message thread run.
    EXPECT_EQ (processor.getLineViewSettings().get(), (LineViewOptions {false, true}));
    settle();
    EXPECT_FALSE (window.getGrainMarksButton().getToggleState());
    EXPECT_TRUE (window.getSnapButton().getToggleState());
    EXPECT_FALSE (window.getLineControl (positionLine).showsGrainMarks());
    // A restore from the host must not be reported back to it as a state change.
    EXPECT_EQ (ear.stateChanges, 0) << "a restore is no edit";
}
