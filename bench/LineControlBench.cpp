#include "editor/LineControl.h"
#include "modulation/LineIds.h"
#include "tests/editor/EditorMouse.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

using namespace torvane;

namespace
{
// A 584 x 100 line editor over a line of numPoints points in a zigzag, every point with an
// offset amount; at the 128-point cap the band, the line and the marks have their most work.
struct LineEditorRig
{
    juce::ScopedJuceInitialiser_GUI framework;
    TorvaneAudioProcessor processor;
    ValueTreeControl& line {processor.getEngineView().line (5)};
    LineControl control {processor, line};
    juce::Image image {juce::Image::ARGB, 584, 100, true};

    explicit LineEditorRig (int numPoints)
    {
        juce::ValueTree points ("points");
        for (int i = 0; i < numPoints; ++i)
        {
            const bool end = i == 0 || i == numPoints - 1;
            const float x = static_cast<float> (i) / (numPoints - 1);
            const float y = i % 2 == 0 ? 0.3f : 0.7f;
            points.appendChild (ValueTreeControl::createPoint (x, y, 0.4f, 0.2f, 0.1f, -0.1f, end), nullptr);
        }
        line.replacePoints (points);
        control.setBounds (0, 0, 584, 100);
    }

    void paint()
    {
        juce::Graphics g (image);
        control.paintEntireComponent (g, false);
    }

    juce::Point<float> pixelOf (int index) const
    {
        const auto point = line.tree.getChild (index);
        return {static_cast<float> (point["x"]) * 574.0f + 5.0f, (1.0f - static_cast<float> (point["y"])) * 90.0f + 5.0f};
    }
};
} // namespace

// One full paint of the editor: band, polyline, point marks.
static void lineEditorPaint (benchmark::State& state)
{
    LineEditorRig editor (static_cast<int> (state.range (0)));
    for (auto _ : state)
        editor.paint();
}
BENCHMARK (lineEditorPaint)->Arg (3)->Arg (16)->Arg (ValueTreeControl::maxPoints)->Unit (benchmark::kMicrosecond);

// The same paint (16 points) with a full pool of grains to show: 100 marks with tails along the line, in
// all sizes, colours and both directions, as the engine publishes them.
static void lineEditorPaintWithGrains (benchmark::State& state)
{
    LineEditorRig editor (16);
    std::array<GrainMark, GrainDisplay::capacity> marks {};
    for (size_t i = 0; i < marks.size(); ++i)
    {
        const float step = static_cast<float> (i) / static_cast<float> (marks.size());
        marks[i] = {step, std::fmod (step * 7.0f, 1.0f), std::fmod (step * 3.0f, 1.0f), i % 2 == 1};
    }
    // A new frame before each paint, as the engine keeps publishing while audio runs (marks of
    // a frame older than 250 ms are not drawn); publishing adds well under a microsecond.
    auto& display = editor.processor.getGranulator().grainDisplay;
    for (auto _ : state)
    {
        display.publish (marks.data(), static_cast<int> (marks.size()));
        editor.paint();
    }
    state.counters["grains"] = editor.control.getNumDrawnGrains();
}
BENCHMARK (lineEditorPaintWithGrains)->Unit (benchmark::kMicrosecond);

// Drag steps of the held middle point: one pixel up and right, then back, so every step does
// the same work. Each step is the mouse event (tree edits, the audio thread's snapshot, the
// rebuilt paths) and, when painting, the paint of the area it marks dirty: the whole editor.
static void dragSteps (benchmark::State& state, bool paint)
{
    LineEditorRig editor (static_cast<int> (state.range (0)));
    torvane::testing::EditorMouse mouse (editor.control);
    const auto start = editor.pixelOf (static_cast<int> (state.range (0)) / 2).roundToInt().toFloat();
    mouse.press (start);
    float step = 2.0f;
    for (auto _ : state)
    {
        mouse.drag (start + juce::Point<float> (step, -step));
        if (paint)
            editor.paint();
        step = 2.0f - step;
    }
    mouse.release (start);
}

static void lineEditorDragStep (benchmark::State& state) { dragSteps (state, true); }
BENCHMARK (lineEditorDragStep)->Arg (3)->Arg (16)->Arg (ValueTreeControl::maxPoints)->Unit (benchmark::kMicrosecond);

// The mouse event alone.
static void lineEditorDragEventOnly (benchmark::State& state) { dragSteps (state, false); }
BENCHMARK (lineEditorDragEventOnly)->Arg (3)->Arg (16)->Arg (ValueTreeControl::maxPoints)->Unit (benchmark::kMicrosecond);
