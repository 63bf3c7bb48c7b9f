// Message-thread cost of the editor's small views: one frame of the scrolling waveform (its tick
// and the repaint of its 588 x 104 area with the timeline markers over it) and one full paint of
// each view, drawn with the software renderer that Linux windows use.
#include "editor/ScrollingWaveform.h"
#include "editor/TimelineMarkers.h"
#include "editor/WindowShape.h"
#include "lookandfeel/CustomDial.h"
#include "lookandfeel/TabStyle.h"
#include "processor/TorvaneAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace torvane;

namespace
{
// Components need the framework's message manager; one for the whole run.
void startFramework() { static juce::ScopedJuceInitialiser_GUI framework; }

// A processor whose history holds a steady stereo input, as while the host plays.
std::unique_ptr<TorvaneAudioProcessor> playingProcessor()
{
    auto processor = std::make_unique<TorvaneAudioProcessor>();
    processor->prepareToPlay (48000.0, 480);
    juce::AudioBuffer<float> block (2, 480);
    juce::MidiBuffer midi;
    for (int i = 0; i < 12; ++i)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int s = 0; s < 480; ++s)
                block.setSample (ch, s, 0.5f * std::sin (0.05f * static_cast<float> (s + 480 * i + 7 * ch)));
        processor->processBlock (block, midi);
    }
    return processor;
}

// Paints the component and its children into an image of its size, as its window would.
void paintLoop (benchmark::State& state, juce::Component& component, const std::function<void()>& beforePaint = {})
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        if (beforePaint)
            beforePaint();
        juce::Graphics g (image);
        component.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (0, 0));
    }
}

// The waveform with the markers over it, placed as in the editor window.
struct WaveformArea : juce::Component
{
    explicit WaveformArea (TorvaneAudioProcessor& processor) : waveform (processor), markers (processor)
    {
        setBounds (0, 0, 588, 104);
        waveform.setBounds (getLocalBounds());
        markers.setBounds (6, 2, 576, 6);
        waveform.waveformColour = juce::Colour (0xff13c4f7).darker (0.1f);
        addAndMakeVisible (waveform);
        addAndMakeVisible (markers);
        for (int i = 0; i < 3 * 100; ++i) // all 100 peaks held
            waveform.timerCallback();
    }

    ScrollingWaveform waveform;
    TimelineMarkers markers;
};
} // namespace

// The tick alone: two in three slide the outline, one in three rebuilds it from 100 peaks.
static void waveformTick (benchmark::State& state)
{
    startFramework();
    auto processor = playingProcessor();
    WaveformArea area (*processor);
    for (auto _ : state)
        area.waveform.timerCallback();
}
BENCHMARK (waveformTick);

// One frame every 33 ms: the tick and the repaint of the whole 588 x 104 area it marks dirty.
static void waveformFrame (benchmark::State& state)
{
    startFramework();
    auto processor = playingProcessor();
    WaveformArea area (*processor);
    paintLoop (state, area, [&] { area.waveform.timerCallback(); });
}
BENCHMARK (waveformFrame);

static void paintWaveform (benchmark::State& state)
{
    startFramework();
    auto processor = playingProcessor();
    WaveformArea area (*processor);
    paintLoop (state, area.waveform);
}
BENCHMARK (paintWaveform);

static void paintTimelineMarkers (benchmark::State& state)
{
    startFramework();
    auto processor = playingProcessor();
    TimelineMarkers markers (*processor);
    markers.setBounds (0, 0, 576, 6);
    markers.showBeats = state.range (0) != 0;
    paintLoop (state, markers);
}
BENCHMARK (paintTimelineMarkers)->ArgName ("beats")->Arg (0)->Arg (1);

static void paintWindowShape (benchmark::State& state)
{
    startFramework();
    WindowShape view;
    view.setBounds (0, 0, 90, 60);
    view.shapePath.startNewSubPath (6.0f, 54.0f);
    for (int i = 0; i < 90; ++i)
    {
        const float f = static_cast<float> (i) / 90.0f;
        view.shapePath.lineTo (6.0f + f * 78.0f, 6.0f + (0.5f + 0.5f * std::cos (juce::MathConstants<float>::twoPi * f)) * 48.0f);
    }
    view.shapePath.lineTo (84.0f, 54.0f);
    paintLoop (state, view);
}
BENCHMARK (paintWindowShape);

static void paintDial (benchmark::State& state)
{
    startFramework();
    CustomDial lookAndFeel;
    juce::Slider dial (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow);
    dial.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, 18);
    dial.setLookAndFeel (&lookAndFeel);
    dial.setRange (0.0, 1.0);
    dial.setValue (0.3);
    dial.setBounds (0, 0, 80, 98);
    paintLoop (state, dial);
    dial.setLookAndFeel (nullptr);
}
BENCHMARK (paintDial);

static void paintOffsetSlider (benchmark::State& state)
{
    startFramework();
    CustomDial lookAndFeel;
    juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&lookAndFeel);
    slider.setValue (0.7);
    slider.setBounds (0, 0, 16, 108);
    paintLoop (state, slider);
    slider.setLookAndFeel (nullptr);
}
BENCHMARK (paintOffsetSlider);

static void paintComboBox (benchmark::State& state)
{
    startFramework();
    CustomDial lookAndFeel;
    juce::ComboBox box;
    box.setLookAndFeel (&lookAndFeel);
    box.addItemList ({"Hanning", "Triangle", "Ramp Up", "Ramp Down", "Square"}, 1);
    box.setSelectedId (1);
    box.setBounds (0, 0, 100, 24);
    paintLoop (state, box);
    box.setLookAndFeel (nullptr);
}
BENCHMARK (paintComboBox);

namespace
{
void paintTabBar (benchmark::State& state, juce::LookAndFeel& lookAndFeel, juce::Rectangle<int> bounds,
                  std::initializer_list<std::pair<const char*, juce::uint32>> tabs)
{
    juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtTop);
    bar.setLookAndFeel (&lookAndFeel);
    bar.setBounds (bounds);
    for (const auto& [name, colour] : tabs)
        bar.addTab (name, juce::Colour (colour), -1);
    paintLoop (state, bar);
    bar.setLookAndFeel (nullptr);
}
} // namespace

static void paintPropertyTabs (benchmark::State& state)
{
    startFramework();
    CustomDial lookAndFeel;
    paintTabBar (state, lookAndFeel, {570, 28},
                 {{"Position", 0xff181818},
                  {"Gain", 0xff181818},
                  {"Pan", 0xff181818},
                  {"Reverse", 0xff181818},
                  {"Pitch", 0xff181818},
                  {"Feedback", 0xff181818}});
}
BENCHMARK (paintPropertyTabs);

static void paintModulationTabs (benchmark::State& state)
{
    startFramework();
    TabStyle lookAndFeel;
    paintTabBar (state, lookAndFeel, {400, 24},
                 {{"Offset", 0xff13c4f7}, {"Random", 0xff07d4cb}, {"LFO 1", 0xff07dca6}, {"LFO 2", 0xff08e485}});
}
BENCHMARK (paintModulationTabs);
