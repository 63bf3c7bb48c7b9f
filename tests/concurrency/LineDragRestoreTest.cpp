#include "editor/LineControl.h"
#include "modulation/LineIds.h"
#include "modulation/LineRules.h"
#include "tests/editor/EditorMouse.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace torvane;

namespace
{
// What the audio thread may rely on in every snapshot: two points or more within the cap, in
// ascending x from a locked point at 0 to a locked point at 1, every number within its range.
bool isValid (const LineSnapshot& s)
{
    if (s.numPoints < 2 || s.numPoints > LineSnapshot::maxPoints)
        return false;
    const auto& first = s.points[0];
    const auto& last = s.points[static_cast<size_t> (s.numPoints - 1)];
    if (first.x != 0.0f || last.x != 1.0f || ! first.lockX || ! last.lockX)
        return false;
    auto within = [] (float v, lineRules::Range r) { return v >= r.low && v <= r.high; };
    for (int i = 0; i < s.numPoints; ++i)
    {
        const auto& p = s.points[static_cast<size_t> (i)];
        if ((i > 0 && p.x < s.points[static_cast<size_t> (i - 1)].x) || ! within (p.y, lineRules::yRange) ||
            ! within (p.offset, lineRules::amountRange (lineIds::offset)) ||
            ! within (p.random, lineRules::amountRange (lineIds::random)) ||
            ! within (p.lfo1, lineRules::amountRange (lineIds::lfo1)) ||
            ! within (p.lfo2, lineRules::amountRange (lineIds::lfo2)))
            return false;
    }
    return true;
}

// A valid line of evenly spread points whose inner points are free.
juce::ValueTree evenLine (int numPoints, float y)
{
    std::vector<PointRecord> points;
    for (int i = 0; i < numPoints; ++i)
        points.push_back ({static_cast<double> (i) / (numPoints - 1), y, 0.2, 0.1, 0, 0, false});
    return lineRules::valid (lineIds::feedback, points);
}
} // namespace

// The user drags points and segments fast both ways while the host restores the line on its own
// thread and the audio thread reads it: every snapshot the audio thread gets is a valid line,
// never one caught between two writes of a drag or with a press left over from before a restore.
TEST (LineDragAndRestore, everySnapshotTheAudioThreadSeesIsValid)
{
    TorvaneAudioProcessor processor; // not processing: the reader below is the line's one audio thread
    ValueTreeControl& line = processor.getEngineView().line (5);
    line.replacePoints (evenLine (6, 0.5f));
    LineControl control (processor, line);
    control.setBounds (0, 0, 584, 100);
    torvane::testing::EditorMouse mouse (control);

    std::atomic<bool> done {false};
    std::atomic<int> restores {0}, reads {0}, invalid {0};
    std::thread host (
        [&]
        {
            for (int i = 0; ! done.load(); ++i)
            {
                line.replacePoints (evenLine (3 + i % 5, 0.3f + 0.1f * static_cast<float> (i % 4)));
                restores.fetch_add (1);
                std::this_thread::yield();
            }
        });
    std::thread audio (
        [&]
        {
            while (! done.load())
            {
                const ValueTreeControl::SnapshotReader snapshot (line);
                if (! isValid (*snapshot))
                    invalid.fetch_add (1);
                reads.fetch_add (1);
            }
        });

    // Presses at the heights of the restored lines hit points and segments of whichever is there.
    for (int i = 0; i < 400 || restores.load() < 200; ++i)
    {
        const juce::Point<float> at {30.0f + static_cast<float> ((i * 37) % 520), 32.0f + 9.0f * static_cast<float> (i % 3)};
        const float way = i % 2 == 0 ? 1.0f : -1.0f;
        mouse.press (at);
        for (int step = 1; step <= 4; ++step)
            mouse.drag (at + juce::Point<float> (way * 45.0f * static_cast<float> (step), way * 6.0f * static_cast<float> (step)),
                        step == 3 ? torvane::testing::EditorMouse::shift : 0);
        mouse.release (at);
    }
    done = true;
    host.join();
    audio.join();

    EXPECT_GT (reads.load(), 0);
    EXPECT_EQ (invalid.load(), 0) << "of " << reads.load() << " snapshots read";
}
