#pragma once

#include "editor/PeakHistory.h"
#include "editor/ShowingWatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>

namespace torvane
{
class EngineView;
class TorvaneAudioProcessor;

// The level of the recent input as a mirrored outline (channel 0 up, channel 1 down) moving
// from left to right behind the line editors. Every third tick takes a new pair of peaks and
// rebuilds the outline; the two ticks between slide it, so it moves smoothly. It holds still
// while frozen and empties when the host transport starts. A history that arrives whole (a loaded
// file, a restored project) or is held when the window opens shows whole at once. Its repaint every tick also redraws
// the transparent views that lie over it. The timer runs only while the view is showing.
class ScrollingWaveform : public juce::Component, private juce::Timer
{
public:
    static constexpr int timerIntervalMs = 33;
    static constexpr int ticksPerPeak = 3;
    static constexpr float slidePerTick = 1.5f;

    explicit ScrollingWaveform (TorvaneAudioProcessor& processor);
    ~ScrollingWaveform() override;

    // Fill of the outline; the editor sets it when the modulation tab changes, and the next tick
    // shows it.
    juce::Colour waveformColour {0x00000000};

    void paint (juce::Graphics&) override;
    void resized() override {}

    // One frame: poll the engine, rebuild or slide the outline, repaint. Public so that tests and
    // benchmarks can step the view without waiting for the clock.
    void timerCallback() override;

    bool isRunning() const noexcept { return isTimerRunning(); }
    const juce::Path& getOutline() const noexcept { return waveformPath; }
    const PeakHistory& getPeaks() const noexcept { return peaks; }

private:
    void followShowing();
    void rebuildOutline();
    void showWholeHistoryIfNew();

    EngineView& engine;
    const std::atomic<float>& freeze;
    int tickCounter = 0;
    bool lookedAtHistory = false;
    std::uint32_t historyLoadsShown = 0;
    PeakHistory peaks;
    juce::Path waveformPath;
    ShowingWatcher showingWatcher {*this, [this] { followShowing(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScrollingWaveform)
};
} // namespace torvane
