// Resting the mouse on a point highlights it and shows the label a drag shows: its time (seconds
// or bars and beats, as the timeline reads) and its value, at the same place.

#include "EditorMouse.h"
#include "Pictures.h"
#include "TestLines.h"
#include "editor/LineControl.h"
#include "tests/TestHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace torvane;
using namespace torvane::testing;

namespace
{
// A 584 x 100 line editor on the feedback line: a 574 x 90 drawing area inside a 5-pixel margin.
struct PointHover : ::testing::Test
{
    // The processor is declared first so that it exists when `line` is bound to one of its engine
    // view's lines in the next member.
    TorvaneAudioProcessor processor;
    ValueTreeControl& line = processor.getEngineView().line (feedbackLine);
    std::unique_ptr<LineControl> control;
    std::unique_ptr<EditorMouse> mouse;

    void open (const std::vector<TestPoint>& points)
    {
        // The mouse is reset before the control because it was built on `*control`; destroying the
        // control first would leave it holding a dead component.
        mouse.reset();
        control.reset();
        // The points are replaced before the control is built, so the new control starts from this
        // shape.
        line.replacePoints (lineOf ("points", points));
        control = std::make_unique<LineControl> (processor, line);
        control->setBounds (0, 0, 584, 100);
        control->setVisible (true);
        // The hover test below expects the hovered mark filled with this colour at full alpha,
        // 0xff07dca6.
        control->bandColour = juce::Colour (0x8007dca6);
        mouse = std::make_unique<EditorMouse> (*control);
    }

    juce::Image render() const { return paint (*control); }
};

// The first and last points are locked; point 2 sits near the bottom and point 3 near the right
// edge, which moves their labels.
const std::vector<TestPoint> fivePoints {{0, 0.5f, true}, {0.25f, 0.9f}, {0.5f, 0.05f}, {0.98f, 0.5f}, {1, 0.2f, true}};
// Black at alpha 0xaa, which the tests blend over the unhovered picture to predict the label's
// box.
const juce::Colour labelBox {0xaa000000};
} // namespace

TEST_F (PointHover, eachPointShowsTheLabelADragShowsAtTheSamePlace)
{
    struct Case
    {
        const char* what;
        int index;
        juce::Point<float> offset; // from the point's centre, within the 6-pixel catch
        bool beats;
        const char* text;
    } cases[] = {
        {"a locked first point", 0, {0, 0}, false, "0.00s, 0.0%"},
        {"high up", 1, {5, -5}, false, "2.50s, 79.2%"},
        {"near the bottom: the label above", 2, {-6, 5}, false, "5.00s, -89.1%"},
        {"near the right edge: the label to the left", 3, {0, 3}, false, "9.80s, 0.0%"},
        {"the last point", 4, {3, 0}, false, "10.00s, -59.4%"},
        {"in bars and beats", 1, {0, 0}, true, "1 : 3.500, 79.2%"},
    };
    // 60 beats per minute in 3/4: 10 beats over the timeline.
    TestPlayHead playHead;
    // One processed block lets the processor read the play head's tempo and metre. At 60 bpm a
    // 10-second timeline is 10 beats, so point 1 at x 0.25 lies at 2.5 s, which is 2.5 beats in:
    // bar 1, beat 3.500.
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (48000.0, 256);
    playHead.set (true, 60.0, 0.0, 3, 4);
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Reopened for every case so that no hover or press state carries over.
        open (fivePoints);
        control->showBeats = c.beats;
        const auto& p = fivePoints[static_cast<size_t> (c.index)];
        const auto at = linePixel (p.x, p.y) + c.offset;

        mouse->move (at);
        ASSERT_EQ (control->getHoveredIndex(), c.index);
        EXPECT_EQ (control->getHoverLabelText(), c.text);
        const auto hovered = control->getHoverLabel();
        const auto image = render();
        mouse->leave (at);
        // Rendered after the mouse leaves, this is the unhovered picture that the dark box is
        // blended over.
        const auto plain = render();

        // A press on the same point shows the same label in the same place.
        mouse->press (linePixel (p.x, p.y));
        EXPECT_EQ (control->getPointLabelText(), c.text);
        EXPECT_EQ (control->getPointLabel(), hovered);
        // A press clears the hover index.
        EXPECT_EQ (control->getHoveredIndex(), -1) << "the press's label takes over";
        mouse->release (linePixel (p.x, p.y));

        // One pixel inside the label's top-left corner, away from its anti-aliased edge.
        const juce::Point<int> inBox (hovered.getX() + 1, hovered.getY() + 1);
        EXPECT_TRUE (pixelIs (image, inBox.x, inBox.y, plain.getPixelAt (inBox.x, inBox.y).overlaidWith (labelBox), 2))
            << "the label's dark box";
        // The label is shrunk by 2 pixels so that only its inside is searched; a red channel above
        // 200 needs white text.
        EXPECT_GT (brightest (image, hovered.reduced (2), [] (juce::Colour colour) { return colour.getRed(); }), 200)
            << "white text";
    }
    // The play head is a local of this test, so the processor must not keep its pointer past the
    // test.
    processor.setPlayHead (nullptr);
}

TEST_F (PointHover, theHoveredPointIsDrawnLargerInTheBandColourUntilTheMouseLeavesIt)
{
    open (fivePoints);
    const auto centre = linePixel (0.25f, 0.9f).roundToInt();
    const auto plain = render();
    EXPECT_TRUE (pixelIs (plain, centre.x, centre.y, juce::Colours::black));
    // The unhovered mark is 8 pixels wide, reaching 4 from the centre, so x + 5 lies just outside
    // it.
    EXPECT_LT (plain.getPixelAt (centre.x + 5, centre.y).getAlpha(), 0x80) << "the 8-pixel mark's edge";

    mouse->move (linePixel (0.25f, 0.9f) + juce::Point<float> (4, 4));
    auto image = render();
    savePicture (paint (*control, juce::Colour (0xff203040)), "point-hover");
    EXPECT_TRUE (pixelIs (image, centre.x, centre.y, juce::Colour (0xff07dca6))) << "filled with the band's colour";
    // The hovered 10-pixel mark reaches 5 from the centre, so its ring lies at x + 5.
    EXPECT_TRUE (pixelIs (image, centre.x + 5, centre.y, juce::Colours::white, 10)) << "the ring of the 10-pixel mark";
    EXPECT_TRUE (control->getTooltip().isEmpty()) << "the area's tooltip waits while the label shows";

    struct Away
    {
        const char* what;
        std::function<void()> act;
    } aways[] = {
        {"moved off the point", [&] { mouse->move (linePixel (0.25f, 0.9f) + juce::Point<float> (6, 0)); }},
        {"left the component", [&] { mouse->leave (linePixel (0.25f, 0.9f)); }},
        {"the point was deleted elsewhere",
         [&]
         {
             line.replacePoints (lineOf ("points", {{0, 0.5f, true}, {1, 0.2f, true}}));
             // The message loop runs for 30 ms so the control can see the replaced points and drop
             // the hover on a point that no longer exists.
             juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
         }},
        {"the line was hidden", [&] { control->setVisible (false); }},
    };
    for (const auto& away : aways)
    {
        SCOPED_TRACE (away.what);
        open (fivePoints);
        // A tooltip is set before hovering so the test can check that it is hidden and then
        // restored.
        control->setTooltip ("the line area");
        mouse->move (linePixel (0.25f, 0.9f));
        // The label's area is kept from while it showed, to compare that area afterwards.
        const auto label = control->getHoverLabel();
        ASSERT_EQ (control->getHoveredIndex(), 1);
        away.act();
        EXPECT_EQ (control->getHoveredIndex(), -1);
        EXPECT_EQ (control->getTooltip(), "the line area");

        // Drawn as a line editor that was never hovered draws the same line.
        image = render();
        // A control built fresh on the same line, with the same bounds and colour, gives the
        // never-hovered picture.
        LineControl fresh (processor, line);
        fresh.setBounds (control->getBounds());
        fresh.bandColour = control->bandColour;
        const auto reference = paint (fresh);
        // The label's area and a 14 x 14 square around the point, wider than the 10-pixel mark,
        // must match pixel for pixel.
        for (const auto& area : {label, juce::Rectangle<int> (centre.x - 7, centre.y - 7, 14, 14)})
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    ASSERT_EQ (image.getPixelAt (x, y), reference.getPixelAt (x, y)) << x << ", " << y;
    }
}
