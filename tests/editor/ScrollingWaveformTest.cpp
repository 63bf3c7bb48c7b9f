#include "editor/ScrollingWaveform.h"
#include "processor/TorvaneAudioProcessor.h"
#include "tests/editor/AllocationCount.h"
#include "tests/editor/HeadlessWindow.h"
#include "tests/editor/Pictures.h"

#include <limits>

using namespace torvane;
using namespace torvane::testing;

namespace
{
const juce::Colour red (0xffff0000);
const juce::Colour green (0xff00ff00);

// The editor's waveform, 588 x 104, over a processor that has been fed a steady input.
struct Waveform
{
    static constexpr int blockSize = 480;
    TorvaneAudioProcessor processor;
    ScrollingWaveform view {processor};
    juce::AudioBuffer<float> block {2, blockSize};
    juce::MidiBuffer midi;

    Waveform()
    {
        processor.prepareToPlay (48000.0, blockSize);
        view.setBounds (0, 0, 588, 104);
        view.waveformColour = red;
    }

    // 0.12 s of constant levels: unless frozen, the newest 0.1 s of the history then peaks at
    // exactly these.
    void feed (float left, float right, bool recorded = true)
    {
        for (int i = 0; i < 12; ++i)
        {
            juce::FloatVectorOperations::fill (block.getWritePointer (0), left, blockSize);
            juce::FloatVectorOperations::fill (block.getWritePointer (1), right, blockSize);
            processor.processBlock (block, midi);
        }
        if (! recorded)
            return;
        ASSERT_FLOAT_EQ (processor.getEngineView().getLastPeak (0.0f, 0), left);
        ASSERT_FLOAT_EQ (processor.getEngineView().getLastPeak (0.0f, 1), right);
    }

    void tick (int count = 1)
    {
        for (int i = 0; i < count; ++i)
            view.timerCallback();
    }

    void setFreeze (bool on) { processor.getValueTreeState().getParameter ("freeze")->setValueNotifyingHost (on ? 1.0f : 0.0f); }

    juce::Image picture() { return paint (view); }

    // The right-most column of the inner area that shows the outline on a given row.
    int outlineEnd (int row)
    {
        const auto image = picture();
        int end = -1;
        for (int x = 2; x < 586; ++x)
            if (image.getPixelAt (x, row).getRed() > 0)
                end = x;
        return end;
    }
};
} // namespace

TEST (ScrollingWaveform, PanelIsBlackWithRoundedBottomCornersAndEmptyBeforeTheFirstRebuild)
{
    Waveform waveform;
    waveform.feed (0.5f, 0.25f);
    waveform.tick (2);
    EXPECT_TRUE (waveform.view.getOutline().isEmpty());
    const auto image = waveform.picture();
    savePicture (image, "waveform-empty");
    for (const auto& p : {juce::Point<int> {0, 0}, {587, 0}, {0, 5}, {300, 50}, {6, 103}, {581, 103}})
        EXPECT_TRUE (pixelIs (image, p.x, p.y, black)) << p.toString();
    EXPECT_TRUE (pixelIs (image, 0, 103, juce::Colours::transparentBlack));
    EXPECT_TRUE (pixelIs (image, 587, 103, juce::Colours::transparentBlack));
}

// Every third tick adds a peak pair and rebuilds; the ticks between slide 1.5 and then 3 pixels.
TEST (ScrollingWaveform, RebuildAndSlideCycle)
{
    Waveform waveform;
    waveform.feed (0.5f, 0.25f);
    waveform.tick (3);
    ASSERT_EQ (waveform.view.getPeaks().size(), 1);
    EXPECT_EQ (waveform.view.getOutline().getBounds().getX(), -6.0f);
    EXPECT_EQ (waveform.view.getOutline().getBounds().getRight(), 2.0f);
    EXPECT_EQ (waveform.outlineEnd (40), -1) << "x -6..2 lies outside the inner area";

    waveform.tick();
    EXPECT_EQ (waveform.view.getOutline().getBounds().getRight(), 3.5f);
    EXPECT_EQ (waveform.outlineEnd (40), 3);
    waveform.tick();
    EXPECT_EQ (waveform.view.getOutline().getBounds().getRight(), 6.5f);
    EXPECT_EQ (waveform.outlineEnd (40), 6);
    EXPECT_EQ (waveform.view.getPeaks().size(), 1);

    // Second rebuild: the older pair moves to x(1) = 584 / 99 + 2.
    waveform.tick();
    ASSERT_EQ (waveform.view.getPeaks().size(), 2);
    EXPECT_FLOAT_EQ (waveform.view.getOutline().getBounds().getRight(), 584.0f / 99.0f + 2.0f);
    EXPECT_EQ (waveform.outlineEnd (40), 7);

    // Contours at (H - 4) x (0.5 -/+ 0.5 x peak): y 25 above for 0.5, y 62.5 below for 0.25.
    const auto image = waveform.picture();
    savePicture (image, "waveform-two-peaks");
    EXPECT_TRUE (pixelIs (image, 4, 25, red));
    EXPECT_TRUE (pixelIs (image, 4, 24, black));
    EXPECT_TRUE (pixelIs (image, 4, 61, red));
    EXPECT_TRUE (pixelIs (image, 4, 62, red.overlaidWith (black).interpolatedWith (red, 0.5f), 2));
    EXPECT_TRUE (pixelIs (image, 4, 63, black));
}

TEST (ScrollingWaveform, FullScalePeakIsClippedAtTheInnerTopAndSilenceLiesOnTheCentreLine)
{
    Waveform waveform;
    waveform.feed (1.0f, 0.0f);
    waveform.tick (3 * 10);
    const auto image = waveform.picture();
    savePicture (image, "waveform-full-scale");
    EXPECT_TRUE (pixelIs (image, 20, 2, red));
    EXPECT_TRUE (pixelIs (image, 20, 1, black));
    // Channel 1 is silent: the lower contour lies on y 50, two pixels above the inner centre.
    EXPECT_TRUE (pixelIs (image, 20, 49, red));
    EXPECT_TRUE (pixelIs (image, 20, 50, black));

    Waveform silent;
    silent.feed (0.0f, 0.0f);
    silent.tick (3 * 10);
    EXPECT_EQ (silent.outlineEnd (50), -1);
    EXPECT_EQ (silent.outlineEnd (49), -1);
}

TEST (ScrollingWaveform, HundredPeaksFillTheInnerWidthAndOlderOnesDropOff)
{
    Waveform waveform;
    waveform.feed (0.5f, 0.5f);
    waveform.tick (3 * 20);
    waveform.feed (0.25f, 0.25f);
    waveform.tick (3 * 100);
    EXPECT_EQ (waveform.view.getPeaks().size(), 100);
    EXPECT_FLOAT_EQ (waveform.view.getOutline().getBounds().getRight(), 586.0f);

    const auto image = waveform.picture();
    savePicture (image, "waveform-full");
    EXPECT_TRUE (pixelIs (image, 585, 40, red, 2)); // the edge at x 586, rasterised to 0.99
    EXPECT_TRUE (pixelIs (image, 586, 40, black));
    // Only the newer, quieter peaks remain: nothing reaches y 25 anywhere.
    for (const int x : {3, 300, 584})
    {
        EXPECT_TRUE (pixelIs (image, x, 38, red)) << x; // 0.25 reaches y 37.5
        EXPECT_TRUE (pixelIs (image, x, 30, black)) << x;
    }
}

TEST (ScrollingWaveform, FreezeHoldsThePictureAndTheCycleResumesWhereItStopped)
{
    Waveform waveform;
    waveform.feed (0.5f, 0.5f);
    waveform.tick (3 * 4 + 1); // four rebuilds and one slide
    const auto before = waveform.view.getOutline();
    const auto pictureBefore = waveform.picture();

    waveform.setFreeze (true);
    waveform.feed (0.25f, 0.25f, false); // the frozen history keeps its peaks; nothing may be added
    waveform.tick (30);
    EXPECT_EQ (waveform.view.getPeaks().size(), 4);
    EXPECT_EQ (waveform.view.getOutline(), before);

    // A new tab colour shows although frozen, at the same place.
    waveform.view.waveformColour = green;
    const auto recoloured = waveform.picture();
    for (int x = 2; x < 40; ++x)
        ASSERT_EQ (recoloured.getPixelAt (x, 40).getGreen(), pictureBefore.getPixelAt (x, 40).getRed()) << x;

    waveform.setFreeze (false);
    waveform.tick();
    EXPECT_EQ (waveform.view.getPeaks().size(), 4) << "the second slide comes first";
    waveform.tick();
    EXPECT_EQ (waveform.view.getPeaks().size(), 5);
}

TEST (ScrollingWaveform, TransportStartEmptiesThePeaksButLeavesTheOutlineUntilTheNextRebuild)
{
    Waveform waveform;
    waveform.feed (0.5f, 0.5f);
    waveform.tick (3 * 5);
    auto& restarted = waveform.processor.getGranulator().transportRestarted;

    restarted = true;
    waveform.tick();
    EXPECT_FALSE (restarted.load()) << "the tick takes the flag";
    EXPECT_EQ (waveform.view.getPeaks().size(), 0);
    EXPECT_NE (waveform.outlineEnd (40), -1) << "the old outline stays on screen";
    waveform.tick (2);
    EXPECT_EQ (waveform.view.getPeaks().size(), 1);
    EXPECT_EQ (waveform.outlineEnd (40), -1) << "rebuilt from the single new peak";

    // While frozen the lists empty too, and the last outline stays until freeze goes off.
    waveform.tick (3 * 5);
    waveform.setFreeze (true);
    restarted = true;
    waveform.tick (3);
    EXPECT_EQ (waveform.view.getPeaks().size(), 0);
    EXPECT_NE (waveform.outlineEnd (40), -1);
    waveform.setFreeze (false);
    waveform.tick (3);
    EXPECT_EQ (waveform.view.getPeaks().size(), 1);
}

TEST (ScrollingWaveform, BrokenPeaksAreDrawnAsZeroOrClampedToTwo)
{
    PeakHistory peaks;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const std::pair<float, float> cases[][2] {
        {{nan, -infinity}, {0.0f, 0.0f}}, {{infinity, -1.0f}, {0.0f, 0.0f}}, {{7.0f, 0.5f}, {2.0f, 0.5f}}};
    for (const auto& [in, out] : cases)
    {
        peaks.addNewest (in.first, in.second);
        EXPECT_EQ (peaks.upper (0), out.first);
        EXPECT_EQ (peaks.lower (0), out.second);
    }

    // A loud input reaches far beyond the panel; the outline stays within twice full scale: its
    // hidden start at H x (0.5 -/+ 1).
    Waveform waveform;
    waveform.feed (5.0f, 5.0f);
    waveform.tick (3 * 3);
    const auto bounds = waveform.view.getOutline().getBounds();
    EXPECT_FLOAT_EQ (bounds.getY(), 104.0f * (0.5f - 1.0f));
    EXPECT_FLOAT_EQ (bounds.getBottom(), 104.0f * (0.5f + 1.0f));
}

TEST (ScrollingWaveform, PeakRingKeepsTheNewestHundredInOrder)
{
    PeakHistory peaks;
    for (int i = 0; i < 250; ++i)
        peaks.addNewest (static_cast<float> (i) / 1000.0f, static_cast<float> (i) / 500.0f);
    ASSERT_EQ (peaks.size(), PeakHistory::capacity);
    for (int i = 0; i < PeakHistory::capacity; ++i)
    {
        EXPECT_FLOAT_EQ (peaks.upper (i), static_cast<float> (249 - i) / 1000.0f) << i;
        EXPECT_FLOAT_EQ (peaks.lower (i), static_cast<float> (249 - i) / 500.0f) << i;
    }
    peaks.clear();
    EXPECT_EQ (peaks.size(), 0);
}

TEST (ScrollingWaveform, TicksAllocateNothingAfterConstruction)
{
    Waveform waveform;
    waveform.feed (0.5f, 0.5f);
    auto& restarted = waveform.processor.getGranulator().transportRestarted;
    const int allocations = allocationsDuring (
        [&]
        {
            waveform.tick (3 * 120); // the rings fill and wrap, the outline reaches its largest
            restarted = true;
            waveform.tick (3 * 10);
        });
    EXPECT_EQ (allocations, 0);
}

TEST (ScrollingWaveform, TimerRunsOnlyWhileShowing)
{
    Waveform waveform;
    waveform.view.setVisible (true);
    EXPECT_FALSE (waveform.view.isRunning()) << "not in a window";

    HeadlessWindow window;
    window.setBounds (0, 0, 640, 480);
    window.addChildComponent (waveform.view);
    EXPECT_FALSE (waveform.view.isRunning()) << "the window is not open";
    window.open();
    EXPECT_TRUE (waveform.view.isRunning());

    waveform.view.setVisible (false);
    EXPECT_FALSE (waveform.view.isRunning());
    waveform.view.setVisible (true);
    EXPECT_TRUE (waveform.view.isRunning());

    // A parent hidden or the window closed stops it too.
    window.setVisible (false);
    EXPECT_FALSE (waveform.view.isRunning());
    window.setVisible (true);
    EXPECT_TRUE (waveform.view.isRunning());
    // Closing the window sends no message: the next tick notices and stops the clock.
    window.removeFromDesktop();
    waveform.tick();
    EXPECT_FALSE (waveform.view.isRunning());
    window.open();
    EXPECT_TRUE (waveform.view.isRunning());
    window.removeChildComponent (&waveform.view);
}
