#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvane
{
class EngineView;
class TorvaneAudioProcessor;

// White tick marks along the top of the line area: every 0.2 s with a long tick each second, or
// every beat with a long tick each bar at the host's tempo and time signature. It has no timer:
// the waveform underneath repaints it every frame, which picks up tempo changes.
class TimelineMarkers : public juce::Component
{
public:
    explicit TimelineMarkers (TorvaneAudioProcessor& processor);

    // Bars and beats instead of seconds; set by the editor's Time button.
    bool showBeats = false;

    void paint (juce::Graphics&) override;
    void resized() override {}

private:
    EngineView& engine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimelineMarkers)
};
} // namespace torvane
