#include "Pictures.h"
#include "editor/LineControl.h"
#include "modulation/LineIds.h"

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

    // A pixel inside a mark of 7 pixels or more, just above the 2-pixel line drawn over it.
    static juce::Point<int> aboveLine (juce::Point<int> centre) { return centre.translated (0, -3); }
};

constexpr juce::uint32 leftOrange = 0xffff9020, rightCyan = 0xff20c8ff;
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
        {{0.1f, 1.0f, 1.0f, false}, 0.3f, 11.0f, leftOrange},        // 0 dB, hard left, forward
        {{0.3f, 0.1f, 0.0f, true}, 0.3f, 7.0f, rightCyan},           // -20 dB, hard right, reversed
        {{0.6f, 1.0e-4f, 0.5f, false}, 0.5f, 3.0f, white.getARGB()}, // -80 dB, centre, on the climb
        {{0.85f, 0.0f, 0.0f, true}, 0.7f, 3.0f, rightCyan},          // silent, still shown at the smallest size
        {{0.9f, 1.0f, 0.0f, true}, 0.7f, 11.0f, rightCyan},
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
        // The line lies over the mark; the larger marks show around it.
        EXPECT_TRUE (pixelIs (image, centre.x, centre.y, juce::Colour (white), 2));
        if (c.diameter >= 7.0f)
        {
            EXPECT_TRUE (pixelIs (image, aboveLine (centre).x, aboveLine (centre).y, juce::Colour (c.colour), 2));
        }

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
    const auto first = aboveLine (centreOf (0.2f, 0.3f));
    EXPECT_TRUE (pixelIs (image, first.x, first.y, juce::Colour (leftOrange), 2));

    // The grain has moved on: the old place shows the plain line again, nothing above it.
    image = showGrains ({{0.4f, 1.0f, 1.0f, false}});
    EXPECT_TRUE (pixelIs (image, first.x, first.y, juce::Colours::transparentBlack));
    const auto second = aboveLine (centreOf (0.4f, 0.3f));
    EXPECT_TRUE (pixelIs (image, second.x, second.y, juce::Colour (leftOrange), 2));

    image = showGrains ({});
    EXPECT_TRUE (pixelIs (image, second.x, second.y, juce::Colours::transparentBlack));
    EXPECT_EQ (control->getNumDrawnGrains(), 0);
}

TEST_F (LineGrains, theMarksVanishWhenTheEngineStopsPublishingAndReturnWithTheNextBlock)
{
    const auto centre = aboveLine (centreOf (0.2f, 0.3f));
    auto image = showGrains ({{0.2f, 1.0f, 1.0f, false}});
    EXPECT_TRUE (pixelIs (image, centre.x, centre.y, juce::Colour (leftOrange), 2));

    // The host stops calling the processor: after a quarter of a second the grains are gone.
    juce::Thread::sleep (static_cast<int> (LineControl::staleGrainsMs) + 100);
    image = paint (*control);
    EXPECT_TRUE (pixelIs (image, centre.x, centre.y, juce::Colours::transparentBlack));
    EXPECT_EQ (control->getNumDrawnGrains(), 0);

    image = showGrains ({{0.2f, 1.0f, 1.0f, false}});
    EXPECT_TRUE (pixelIs (image, centre.x, centre.y, juce::Colour (leftOrange), 2));
}

TEST_F (LineGrains, theEditedLineAndItsPointsLieOverTheGrainMarksAndTheBandUnderThem)
{
    // A loud grain on each of the points at x 0.5 and 0.7, one on the flat line at 0.2, and an
    // LFO 1 band around the line.
    for (int i = 0; i < line.tree.getNumChildren(); ++i)
        line.tree.getChild (i).setProperty (lineIds::lfo1, 0.4, nullptr);
    control->amountProperty = lineIds::lfo1.toString();
    control->bandColour = juce::Colour (0x8007dca6);
    control->pointMoved();
    const auto withoutGrains = showGrains ({});
    const auto withGrains = showGrains ({{0.5f, 1.0f, 1.0f, false}, {0.7f, 1.0f, 0.0f, true}, {0.2f, 1.0f, 1.0f, false}});
    savePicture (withGrains, "line-over-grains");
    ASSERT_EQ (control->getNumDrawnGrains(), 3);

    // Every pixel that a point's mark (an 8-pixel disc: black inside a white ring) covers whole
    // is as it is without grains, and so is the line's core.
    int covered = 0;
    for (const auto point : {juce::Point<float> (0.5f * 574.0f + 5.0f, 0.7f * 90.0f + 5.0f),
                             juce::Point<float> (0.7f * 574.0f + 5.0f, 0.3f * 90.0f + 5.0f)})
        for (int y = 0; y < withGrains.getHeight(); ++y)
            for (int x = 0; x < withGrains.getWidth(); ++x)
                if (point.getDistanceFrom ({static_cast<float> (x) + 0.5f, static_cast<float> (y) + 0.5f}) <= 4.2f)
                {
                    ++covered;
                    ASSERT_EQ (withGrains.getPixelAt (x, y), withoutGrains.getPixelAt (x, y)) << x << ", " << y;
                }
    EXPECT_GT (covered, 2 * 40);
    const auto onLine = centreOf (0.2f, 0.3f);
    EXPECT_TRUE (pixelIs (withGrains, onLine.x, onLine.y, juce::Colour (white)));
    EXPECT_TRUE (pixelIs (withGrains, onLine.x, onLine.y - 1, juce::Colour (white)));

    // Beside the point the grain shows over the band: the band's colour is gone there.
    const auto beside = aboveLine (centreOf (0.2f, 0.3f));
    EXPECT_TRUE (pixelIs (withGrains, beside.x, beside.y, juce::Colour (leftOrange), 2));
    EXPECT_FALSE (pixelIs (withoutGrains, beside.x, beside.y, juce::Colour (leftOrange), 40));
    EXPECT_GT (withoutGrains.getPixelAt (beside.x, beside.y).getAlpha(), 100); // the band was there
}
