#include "editor/LineControl.h"
#include "modulation/LineIds.h"
#include "tests/editor/EditorMouse.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace torvane;

namespace
{
juce::ValueTree flatLine (int numPoints, float y)
{
    juce::ValueTree points ("points");
    for (int i = 0; i < numPoints; ++i)
    {
        const bool end = i == 0 || i == numPoints - 1;
        const float x = static_cast<float> (i) / static_cast<float> (numPoints - 1);
        points.appendChild (ValueTreeControl::createPoint (x, y, 0.2f, 0, 0, 0, end), nullptr);
    }
    return points;
}
} // namespace

// A host may restore a saved state on its own thread while the user edits the same line: the
// editor's presses, drags, double-clicks and paints and the restores take turns on the line's
// edit lock, so neither meets the other half done (ThreadSanitizer watches this build), and
// the line the editor leaves behind is still sorted for the audio thread.
TEST (LineEditorAndRestore, editsPaintsAndRestoresOnTwoThreadsTakeTurns)
{
    TorvaneAudioProcessor processor;
    ValueTreeControl& line = processor.getEngineView().line (5);
    LineControl control (processor, line);
    control.setBounds (0, 0, 584, 100);
    torvane::testing::EditorMouse mouse (control);
    juce::Image image (juce::Image::ARGB, 584, 100, true);

    std::atomic<bool> done {false};
    std::atomic<int> restores {0};
    std::thread host (
        [&]
        {
            while (! done.load())
            {
                line.replacePoints (flatLine (3, 0.5f));
                line.replacePoints (flatLine (5, 0.4f));
                restores.fetch_add (2);
            }
        });

    const juce::Point<float> middle {292, 50}, between {150, 50}, above {200, 20};
    for (int i = 0; i < 500 || restores.load() < 100; ++i)
    {
        mouse.press (middle);
        mouse.drag (middle + juce::Point<float> (7, -3));
        mouse.drag (middle + juce::Point<float> (-9, 4), torvane::testing::EditorMouse::shift);
        mouse.release (middle);
        mouse.doubleClick (i % 2 == 0 ? between : above);
        mouse.press (between);
        mouse.drag (between + juce::Point<float> (5, 2));
        line.dispatchPendingMessages();
        juce::Graphics g (image);
        control.paintEntireComponent (g, false);
        mouse.release (between);
    }
    done = true;
    host.join();

    const ValueTreeControl::ScopedEdit edit (line.getEditLock());
    const ValueTreeControl::SnapshotReader snapshot (line);
    ASSERT_EQ (snapshot->numPoints, line.tree.getNumChildren());
    for (int i = 1; i < snapshot->numPoints; ++i)
        EXPECT_LE (snapshot->points[static_cast<size_t> (i - 1)].x, snapshot->points[static_cast<size_t> (i)].x) << i;
}
