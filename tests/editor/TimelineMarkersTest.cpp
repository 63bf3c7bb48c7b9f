#include "editor/TimelineMarkers.h"
#include "processor/TorvaneAudioProcessor.h"
#include "tests/editor/Pictures.h"

#include <cmath>
#include <limits>
#include <vector>

using namespace torvane;
using namespace torvane::testing;

namespace
{
struct Tick
{
    int x;
    bool isLong;
    bool operator== (const Tick& other) const { return x == other.x && isLong == other.isLong; }
};

std::ostream& operator<< (std::ostream& out, const Tick& tick) { return out << (tick.isLong ? "long@" : "short@") << tick.x; }

// The editor's markers: 576 x 6 in seconds or beats mode, with a host grid set on the engine.
struct Markers
{
    TorvaneAudioProcessor processor;
    TimelineMarkers markers {processor};

    Markers() { markers.setBounds (0, 0, 576, 6); }

    juce::Image draw (bool beats, int beatsPerBar = 4, float timelineBeats = 20.0f)
    {
        processor.getGranulator().beatsPerBar = beatsPerBar;
        processor.getGranulator().timelineBeats = timelineBeats;
        markers.showBeats = beats;
        return paint (markers);
    }

    // Column heights of opaque white from the top: 4 for a short tick, 6 for a long one
    // (2 columns wide). Anything else is a fault.
    static std::vector<int> heights (const juce::Image& image)
    {
        std::vector<int> result;
        for (int x = 0; x < image.getWidth(); ++x)
        {
            int h = 0;
            while (h < image.getHeight() && image.getPixelAt (x, h) == juce::Colours::white)
                ++h;
            for (int y = h; y < image.getHeight(); ++y)
                EXPECT_EQ (image.getPixelAt (x, y), juce::Colours::transparentBlack) << x << ", " << y;
            result.push_back (h);
        }
        return result;
    }

    // The ticks read back from the picture, for grids whose ticks lie 2 or more pixels apart.
    static std::vector<Tick> ticks (const juce::Image& image)
    {
        const auto h = heights (image);
        std::vector<Tick> result;
        for (int x = 0; x < static_cast<int> (h.size()); ++x)
        {
            if (h[size_t (x)] == 6)
            {
                EXPECT_EQ (h[size_t (x + 1)], 6) << "long ticks are 2 pixels wide, at " << x;
                result.push_back ({x++, true});
            }
            else if (h[size_t (x)] == 4)
                result.push_back ({x, false});
            else
                EXPECT_EQ (h[size_t (x)], 0) << x;
        }
        return result;
    }
};

// Tick i lies at i x (width - 2) / count, truncated, and is long every group ticks.
std::vector<Tick> expectedTicks (int count, float exactCount, int group)
{
    std::vector<Tick> result;
    const float spacing = 574.0f / exactCount;
    for (int i = 0; i <= count; ++i)
        result.push_back ({static_cast<int> (static_cast<float> (i) * spacing), i % group == 0});
    return result;
}
} // namespace

TEST (TimelineMarkers, TickCountsAndLongTicksPerGrid)
{
    struct Case
    {
        const char* name;
        bool beats;
        int beatsPerBar;
        float timelineBeats;
        int ticks, group, lastX;
    };
    const Case cases[] {
        {"seconds", false, 4, 20.0f, 51, 5, 574},
        {"120 bpm 4/4", true, 4, 20.0f, 21, 4, 574},
        {"90 bpm 6/8", true, 6, 30.0f, 31, 6, 574},
        {"fractional 12.5 beats", true, 4, 12.5f, 13, 4, 551}, // 12 / 12.5 of 574
    };
    Markers view;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto image = view.draw (c.beats, c.beatsPerBar, c.timelineBeats);
        savePicture (image, juce::String ("markers-") + c.name);
        const auto ticks = Markers::ticks (image);
        ASSERT_EQ (static_cast<int> (ticks.size()), c.ticks);
        EXPECT_EQ (ticks.front(), (Tick {0, true}));
        EXPECT_EQ (ticks.back().x, c.lastX);
        EXPECT_EQ (ticks, expectedTicks (c.ticks - 1, c.beats ? c.timelineBeats : 50.0f, c.group));
    }
}

TEST (TimelineMarkers, SecondsTicksAreElevenAndAHalfPixelsApart)
{
    Markers view;
    const auto ticks = Markers::ticks (view.draw (false));
    ASSERT_EQ (ticks.size(), 51u);
    EXPECT_EQ (ticks[1], (Tick {11, false}));
    EXPECT_EQ (ticks[5], (Tick {57, true}));
    EXPECT_EQ (ticks[50], (Tick {574, true}));
}

TEST (TimelineMarkers, BrokenHostGridShowsSeconds)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const std::pair<int, float> grids[] {{0, 20.0f}, {-3, 20.0f},   {4, 0.0f},     {4, -10.0f},
                                         {4, nan},   {4, infinity}, {4, -infinity}};
    Markers view;
    const auto seconds = Markers::ticks (view.draw (false));
    for (const auto& [beatsPerBar, timelineBeats] : grids)
    {
        SCOPED_TRACE (juce::String (beatsPerBar) + " per bar, " + juce::String (timelineBeats) + " beats");
        EXPECT_EQ (Markers::ticks (view.draw (true, beatsPerBar, timelineBeats)), seconds);
    }
}

// A fast tempo in a short note value gives more beats than pixels: the picture is the union of
// all ticks, as drawing them one by one would give.
TEST (TimelineMarkers, DenseGridDrawsTheSamePixelsAsEveryTick)
{
    Markers view;
    const int group = 16;
    const float beats = 1150.0f; // 0.499 pixels per beat, 7.98 per bar
    const auto image = view.draw (true, group, beats);
    savePicture (image, "markers-dense");

    std::vector<int> expected (576, 0);
    for (const auto& tick : expectedTicks (1150, beats, group))
    {
        expected[size_t (tick.x)] = std::max (expected[size_t (tick.x)], tick.isLong ? 6 : 4);
        if (tick.isLong)
            expected[size_t (tick.x + 1)] = 6;
    }
    EXPECT_EQ (Markers::heights (image), expected);
}

TEST (TimelineMarkers, HugeBeatCountsDrawABoundedSolidBand)
{
    Markers view;
    for (const float beats : {1.0e12f, 1.0e30f, std::numeric_limits<float>::max()})
    {
        SCOPED_TRACE (beats);
        const auto heights = Markers::heights (view.draw (true, 4, beats));
        EXPECT_EQ (heights, std::vector<int> (576, 6));
    }
    // Ten huge bars: the long ticks stay 57.4 pixels apart while the beats merge.
    const auto heights = Markers::heights (view.draw (true, 100000000, 1.0e9f));
    EXPECT_EQ (heights[0], 6);
    EXPECT_EQ (heights[1], 6);
    EXPECT_EQ (heights[300], 4);
}
