#include "Pictures.h"
#include "editor/LineControl.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace torvane;
using namespace torvane::testing;

namespace
{
// A 584 x 100 line editor (574 x 90 drawing area inside a 5-pixel margin) over a line that is
// flat at 0.3 up to x 0.5, climbs to 0.7 at x 0.7 and stays there. The engine's grain display
// is given a known set of grains, as the audio thread would publish them.
struct LineGrains : ::testing::Test
{
    TorvaneAudioProcessor processor;
    ValueTreeControl& line {processor.getEngineView().line (5)};
    std::unique_ptr<LineControl> control;

    void SetUp() override
    {
        juce::ValueTree points ("points");
        for (auto [x, y, locked] : {std::tuple {0.0f, 0.3f, true}, {0.5f, 0.3f, false}, {0.7f, 0.7f, false}, {1.0f, 0.7f, true}})
            points.appendChild (ValueTreeControl::createPoint (x, y, 0.0f, 0.0f, 0.0f, 0.0f, locked), nullptr);
        line.replacePoints (points);
        control = std::make_unique<LineControl> (processor, line);
        control->setBounds (0, 0, 584, 100);
    }

    juce::Image showGrains (const std::vector<GrainMark>& marks)
    {
        processor.getGranulator().grainDisplay.publish (marks.data(), static_cast<int> (marks.size()));
        return paint (*control);
    }

    static juce::Point<int> centreOf (float x, float y)
    {
        return {static_cast<int> (x * 574.0f + 5.0f), static_cast<int> ((1.0f - y) * 90.0f + 5.0f)};
    }
};

constexpr juce::uint32 orange = 0xffff9020, cyan = 0xff20c8ff, white = 0xffffffff;
} // namespace

TEST_F (LineGrains, eachGrainIsAMarkOnTheLineSizedByGainColouredByPanWithATailAwayFromItsReading)
{
    struct Case
    {
        GrainMark mark;
        float lineY;         // the line's value at the mark's position
        float diameter;      // 3 px at -40 dB and below, 11 px at 0 dB
        juce::uint32 colour; // white centre, orange left, cyan right
    };
    const Case table[] {
        {{0.1f, 1.0f, 1.0f, false}, 0.3f, 11.0f, orange},  // 0 dB, hard left, forward
        {{0.3f, 0.1f, 0.0f, true}, 0.3f, 7.0f, cyan},      // -20 dB, hard right, reversed
        {{0.6f, 1.0e-4f, 0.5f, false}, 0.5f, 3.0f, white}, // -80 dB, centre, on the climb
        {{0.85f, 0.0f, 0.0f, true}, 0.7f, 3.0f, cyan},     // silent, still shown at the smallest size
        {{0.9f, 1.0f, 0.0f, true}, 0.7f, 11.0f, cyan},
    };
    std::vector<GrainMark> marks;
    for (const auto& c : table)
        marks.push_back (c.mark);
    const auto image = showGrains (marks);
    savePicture (paint (*control, juce::Colour (0xff203040)), "line-grains"); // dark, to show the white line
    ASSERT_EQ (control->getNumDrawnGrains(), static_cast<int> (std::size (table)));

    for (size_t i = 0; i < std::size (table); ++i)
    {
        const auto& c = table[i];
        SCOPED_TRACE (i);
        const auto centre = centreOf (c.mark.position, c.lineY);
        EXPECT_TRUE (pixelIs (image, centre.x, centre.y, juce::Colour (c.colour), 2));

        // Its height in the column through its centre: the disc, with the 2-pixel line inside it.
        const auto rows = inkRows (image, {centre.x, 0, 1, 100}, juce::Colours::transparentBlack);
        EXPECT_GE (rows.getLength(), static_cast<int> (c.diameter));
        EXPECT_LE (rows.getLength(), static_cast<int> (c.diameter) + 2);
        EXPECT_NEAR (rows.getStart() + rows.getLength() * 0.5f, centre.y + 0.5f, 1.0f);

        // The tail lies on the side the grain reads away from, in the grain's colour at half
        // strength; beyond the disc on the other side there is nothing. Only the larger marks
        // have a tail thicker than the line beneath it.
        if (c.diameter < 7.0f)
            continue;
        const int tailSide = c.mark.reversed ? -1 : 1;
        const int reach = static_cast<int> (c.diameter * 0.5f) + 3;
        const auto tail = image.getPixelAt (centre.x + tailSide * reach, centre.y - 2);
        const auto ahead = image.getPixelAt (centre.x - tailSide * reach, centre.y - 2);
        EXPECT_GT (tail.getAlpha(), 60);
        EXPECT_LT (tail.getAlpha(), 200);
        EXPECT_EQ (ahead.getAlpha(), 0);
        const auto expected = juce::Colour (c.colour);
        EXPECT_NEAR (tail.getRed(), expected.getRed(), 3);
        EXPECT_NEAR (tail.getBlue(), expected.getBlue(), 3);
    }

    // The drawn geometry agrees with what the picture shows.
    const auto big = control->getDrawnGrain (0);
    EXPECT_FLOAT_EQ (big.diameter, 11.0f);
    EXPECT_NEAR (big.centre.x, 0.1f * 574.0f + 5.0f, 1.0e-3f);
    EXPECT_NEAR (big.centre.y, 0.7f * 90.0f + 5.0f, 1.0e-3f);
}

TEST_F (LineGrains, theMarksFollowEachNewFrameAndVanishWhenNoGrainPlays)
{
    auto image = showGrains ({{0.2f, 1.0f, 1.0f, false}});
    const auto first = centreOf (0.2f, 0.3f);
    EXPECT_TRUE (pixelIs (image, first.x, first.y, juce::Colour (orange), 2));

    // The grain has moved on: the old place shows the plain white line again.
    image = showGrains ({{0.4f, 1.0f, 1.0f, false}});
    EXPECT_TRUE (pixelIs (image, first.x, first.y, juce::Colour (white), 2));
    const auto second = centreOf (0.4f, 0.3f);
    EXPECT_TRUE (pixelIs (image, second.x, second.y, juce::Colour (orange), 2));

    image = showGrains ({});
    EXPECT_TRUE (pixelIs (image, second.x, second.y, juce::Colour (white), 2));
    EXPECT_EQ (control->getNumDrawnGrains(), 0);
}

TEST_F (LineGrains, theMarksVanishWhenTheEngineStopsPublishingAndReturnWithTheNextBlock)
{
    const auto centre = centreOf (0.2f, 0.3f);
    auto image = showGrains ({{0.2f, 1.0f, 1.0f, false}});
    EXPECT_TRUE (pixelIs (image, centre.x, centre.y, juce::Colour (orange), 2));

    // The host stops calling the processor: after a quarter of a second the grains are gone.
    juce::Thread::sleep (static_cast<int> (LineControl::staleGrainsMs) + 100);
    image = paint (*control);
    EXPECT_TRUE (pixelIs (image, centre.x, centre.y, juce::Colour (white), 2));
    EXPECT_EQ (control->getNumDrawnGrains(), 0);

    image = showGrains ({{0.2f, 1.0f, 1.0f, false}});
    EXPECT_TRUE (pixelIs (image, centre.x, centre.y, juce::Colour (orange), 2));
}
