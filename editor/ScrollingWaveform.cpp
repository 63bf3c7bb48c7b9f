#include "editor/ScrollingWaveform.h"

#include "processor/Parameters.h"
#include "processor/TorvaneAudioProcessor.h"

namespace torvane
{
namespace
{
    // The outline starts this far left of the view, so its left end is never seen.
    constexpr float hiddenStartX = -6.0f;
    constexpr float panelCorner = 6.0f;
    constexpr float inset = 2.0f;

    // Two points per peak pair and three more: start, its repeat and the closing corner.
    constexpr int outlinePoints = 2 * PeakHistory::capacity + 3;
    constexpr int floatsPerLine = 3; // a marker and x, y

    static_assert (HistoryPicture::columns == PeakHistory::capacity, "a whole history fills the view");
} // namespace

ScrollingWaveform::ScrollingWaveform (TorvaneAudioProcessor& processor)
    : engine (processor.getEngineView()), freeze (*processor.getValueTreeState().getRawParameterValue (ids::freeze))
{
    setInterceptsMouseClicks (false, false);
    // Clearing a path keeps its storage: with room for the largest outline, the frames that
    // follow never allocate.
    waveformPath.preallocateSpace (outlinePoints * floatsPerLine + 1);
}

ScrollingWaveform::~ScrollingWaveform() { stopTimer(); }

// A hidden or closed view costs nothing: the timer runs only while the view is on screen.
void ScrollingWaveform::followShowing()
{
    if (isShowing())
    {
        if (! isTimerRunning())
            startTimer (timerIntervalMs);
    }
    else
    {
        stopTimer();
    }
}

void ScrollingWaveform::timerCallback()
{
    // A window taken off the screen without notice (its peer deleted) stops the clock at the next
    // tick; the watcher starts it again when the view is back in a window.
    if (isTimerRunning() && getPeer() == nullptr)
    {
        stopTimer();
        return;
    }

    // Taken in one exchange, so that a start raised in between is not lost.
    if (engine.takeTransportRestarted())
        peaks.clear();
    showWholeHistoryIfNew();

    if (freeze.load (std::memory_order_relaxed) == 0.0f)
    {
        tickCounter = (tickCounter + 1) % ticksPerPeak;
        if (tickCounter == 0)
        {
            peaks.addNewest (engine.getLastPeak (0.0f, 0), engine.getLastPeak (0.0f, 1));
            rebuildOutline();
        }
        waveformPath.applyTransform (juce::AffineTransform::translation (slidePerTick * static_cast<float> (tickCounter), 0.0f));
    }
    repaint();
}

// The picture of a whole frozen history replaces the peaks gathered so far: the first time the
// view looks (a window opened on a held texture) and whenever a history is loaded.
void ScrollingWaveform::showWholeHistoryIfNew()
{
    const auto loads = engine.historyLoads();
    if (lookedAtHistory && loads == historyLoadsShown)
        return;
    lookedAtHistory = true;
    historyLoadsShown = loads;
    const auto picture = engine.frozenHistoryPicture();
    if (! picture.has_value())
        return;
    peaks.clear();
    for (int i = HistoryPicture::columns; --i >= 0;)
        peaks.addNewest (picture->upper[static_cast<size_t> (i)], picture->lower[static_cast<size_t> (i)]);
    tickCounter = 0;
    rebuildOutline();
}

void ScrollingWaveform::rebuildOutline()
{
    const int n = peaks.size();
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const float innerHeight = height - 2.0f * inset;
    const auto x = [&] (int i)
    { return (width - 2.0f * inset) * (static_cast<float> (i) / static_cast<float> (PeakHistory::capacity - 1)) + inset; };

    waveformPath.clear();
    if (n == 0)
        return;
    const juce::Point<float> start (hiddenStartX, height * (0.5f - 0.5f * peaks.upper (0)));
    waveformPath.startNewSubPath (start);
    waveformPath.lineTo (start);
    for (int i = 0; i < n; ++i)
        waveformPath.lineTo (x (i), innerHeight * (0.5f - 0.5f * peaks.upper (i)));
    for (int i = n - 1; i >= 0; --i)
        waveformPath.lineTo (x (i), innerHeight * (0.5f + 0.5f * peaks.lower (i)));
    waveformPath.lineTo (hiddenStartX, height * (0.5f + 0.5f * peaks.lower (0)));
    waveformPath.closeSubPath();
}

void ScrollingWaveform::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    // Black panel: square top corners, rounded bottom corners.
    g.setColour (juce::Colours::black);
    g.fillRect (bounds.withHeight (panelCorner));
    g.fillRoundedRectangle (bounds, panelCorner);

    g.reduceClipRegion (getLocalBounds().reduced (static_cast<int> (inset)));
    g.setColour (waveformColour);
    g.fillPath (waveformPath);
}
} // namespace torvane
