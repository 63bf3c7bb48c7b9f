// Alt-dragging a point snaps it to the ticks the timeline markers show: 0.2 s or whole seconds in
// seconds mode; in beats mode beats, or bars when beats lie closer than 4 pixels, with the host's
// tempo and time signature taken from the processor's last block. With the window's Snap on, a
// plain drag snaps and Alt moves the point freely.

#include "EditorMouse.h"
#include "TestLines.h"
#include "editor/LineControl.h"
#include "modulation/LineIds.h"
#include "tests/TestHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace torvane;
using namespace torvane::testing;

namespace
{
struct TempoSnap : ::testing::Test
{
    TorvaneAudioProcessor processor;
    TestPlayHead playHead;
    ValueTreeControl& line = processor.getEngineView().line (feedbackLine);
    std::unique_ptr<LineControl> control;
    std::unique_ptr<EditorMouse> mouse;

    void SetUp() override
    {
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (48000.0, 256);
    }

    void TearDown() override { processor.setPlayHead (nullptr); }

    // One block with the host playing at this tempo and time signature.
    void playAt (double bpm, int numerator, int denominator)
    {
        playHead.set (true, bpm, 0.0, numerator, denominator);
        juce::AudioBuffer<float> buffer (2, 256);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    // A line editor of the given width (a drawing width 10 less) over a line at height 0.5.
    void open (int width, const std::vector<float>& xs, bool showBeats = true)
    {
        mouse.reset();
        control.reset();
        std::vector<TestPoint> points;
        for (size_t i = 0; i < xs.size(); ++i)
            points.push_back ({xs[i], 0.5f, i == 0 || i + 1 == xs.size()});
        line.replacePoints (lineOf ("points", points));
        control = std::make_unique<LineControl> (processor, line);
        control->setBounds (0, 0, width, 100);
        control->showBeats = showBeats;
        mouse = std::make_unique<EditorMouse> (*control);
    }

    juce::Point<float> pixel (float x) const { return {x * static_cast<float> (control->getWidth() - 10) + 5.0f, 50.0f}; }

    float x (int index) const { return static_cast<float> (static_cast<double> (line.tree.getChild (index)[lineIds::x])); }

    // Presses at timeline position from, drags dx pixels sideways in one move, lets go.
    void drag (float from, int dx, int modifiers)
    {
        mouse->press (pixel (from));
        mouse->drag (pixel (from) + juce::Point<float> (static_cast<float> (dx), 0), modifiers);
        mouse->release (pixel (from) + juce::Point<float> (static_cast<float> (dx), 0), modifiers);
    }
};

constexpr int alt = EditorMouse::alt;
} // namespace

TEST_F (TempoSnap, altSnapsToBeatsOrBarsByHowFarApartTheyAreDrawn)
{
    // A drag moves the point by half the mouse distance: dx pixels take it to
    // 0.5 + dx / 2 / drawWidth before snapping.
    struct Case
    {
        const char* name;
        double bpm;
        int numerator, denominator;
        int width, dx, modifiers;
        float start, expected;
        bool showBeats = true;
        bool snapOn = false;
    } cases[] = {
        // 60 bpm in 3/4: 10 beats over the timeline, 57.4 px apart; 0.5 - 40 / 574 = 0.4303.
        {"3/4, beats", 60, 3, 4, 584, -80, alt, 0.5f, 0.4f},
        {"3/4, no Alt", 60, 3, 4, 584, -80, 0, 0.5f, 0.5f - 40.0f / 574.0f},
        // Seconds: ticks every 0.2 s, 11.5 px apart; 0.4303 is 4.30 s, nearest 4.4 s.
        {"seconds mode", 60, 3, 4, 584, -80, alt, 0.5f, 0.44f, false},
        {"seconds mode, no Alt", 60, 3, 4, 584, -80, 0, 0.5f, 0.5f - 40.0f / 574.0f, false},
        {"no beats in a bar: the seconds the timeline shows", 60, 0, 4, 584, -80, alt, 0.5f, 0.44f},
        // A drawing width of 60: 0.2 s ticks 1.2 px apart, seconds 6; 0.5 - 7 / 60 = 0.383 -> 4 s.
        {"seconds mode, whole seconds", 60, 3, 4, 70, -14, alt, 0.5f, 0.4f, false},
        // 20: seconds 2 px apart; 0.5 - 1.5 / 20 = 0.425 stays.
        {"seconds closer than 4 px", 60, 3, 4, 30, -3, alt, 0.5f, 0.425f, false},
        {"Snap on: a plain drag snaps", 60, 3, 4, 584, -80, 0, 0.5f, 0.44f, false, true},
        {"Snap on: Alt moves freely", 60, 3, 4, 584, -80, alt, 0.5f, 0.5f - 40.0f / 574.0f, false, true},
        {"Snap on in beats mode", 60, 3, 4, 584, -80, 0, 0.5f, 0.4f, true, true},
        // 50 bpm in 3/4: 8.33 beats, the last tick (8) at 0.96, short of the right end.
        {"3/4, fractional count", 50, 3, 4, 584, 80, alt, 0.9f, 0.96f},
        // 120 bpm in 7/8: 40 beats over the timeline, 14.35 px apart; 0.4303 x 40 = 17.2 beats.
        {"7/8, beats", 120, 7, 8, 584, -80, alt, 0.5f, 17.0f / 40.0f},
        // A drawing width of 160: beats exactly 4 px apart still snap to beats (12.25 beats).
        {"7/8, beats 4 px apart", 120, 7, 8, 170, -62, alt, 0.5f, 12.0f / 40.0f},
        // 159: beats 3.98 px apart, bars 27.8; 0.5 - 31 / 159 = 0.305 is 1.74 bars of 7/40.
        {"7/8, bars", 120, 7, 8, 169, -62, alt, 0.5f, 14.0f / 40.0f},
        {"7/8, bars, no Alt", 120, 7, 8, 169, -62, 0, 0.5f, 0.5f - 31.0f / 159.0f},
        // 20: bars 3.5 px apart too, a grid too fine to aim at: the point moves freely.
        {"7/8, bars closer than 4 px", 120, 7, 8, 30, -4, alt, 0.5f, 0.4f},
    };
    for (const auto& c : cases)
    {
        playAt (c.bpm, c.numerator, c.denominator);
        processor.getLineViewSettings().set ({true, c.snapOn});
        open (c.width, {0.0f, c.start, 1.0f}, c.showBeats);
        drag (c.start, c.dx, c.modifiers);
        EXPECT_NEAR (x (1), c.expected, 1.0e-6f) << c.name;
    }
}

TEST_F (TempoSnap, aSnappedPointStopsAtItsNeighboursAndLockedEndsStay)
{
    playAt (60, 3, 4); // ticks every 0.1
    struct Case
    {
        const char* name;
        float from;
        int dx;
        int moved;
        float expected;
    } cases[] = {
        {"stays on its tick for a short move", 0.5f, 40, 2, 0.5f},         // 0.535
        {"the right neighbour comes before the tick", 0.5f, 60, 2, 0.58f}, // 0.552 -> 0.6
        {"the left neighbour comes before the tick", 0.5f, -60, 2, 0.42f}, // 0.448 -> 0.4
        {"a locked end keeps its x", 0.0f, 120, 0, 0.0f},
        {"a locked end keeps its x", 1.0f, -120, 4, 1.0f},
    };
    for (const auto& c : cases)
    {
        open (584, {0.0f, 0.42f, 0.5f, 0.58f, 1.0f});
        drag (c.from, c.dx, alt);
        EXPECT_NEAR (x (c.moved), c.expected, 1.0e-6f) << c.name;
    }

    // A segment: the held (right) point snaps and the one before keeps the segment's width.
    open (584, {0.0f, 0.3f, 0.45f, 1.0f});
    drag (0.375f, 60, alt); // the held point goes to 0.45 + 30 / 574 = 0.502 -> 0.5
    EXPECT_NEAR (x (2), 0.5f, 1.0e-6f);
    EXPECT_NEAR (x (1), 0.35f, 1.0e-6f);
}

TEST_F (TempoSnap, aSlowAltDragStepsFromTickToTickAndWithoutAltFollowsTheHand)
{
    playAt (120, 7, 8); // 40 beats, 7 to the bar
    open (584, {0.0f, 0.5f, 1.0f});
    mouse->press (pixel (0.5f));

    // One pixel at a time: the unsnapped position still travels, so the point leaves its tick.
    const juce::Point<float> right (100, 0);
    for (int i = 1; i <= 100; ++i)
    {
        mouse->drag (pixel (0.5f) + right * static_cast<float> (i) / 100.0f, alt);
        const float beats = x (1) * 40.0f;
        ASSERT_NEAR (beats, std::round (beats), 1.0e-4f) << "step " << i;
    }
    // 0.5 + 50 / 574 = 0.587 is 23.5 beats: beat 23, the third bar's second beat counted from 0.
    EXPECT_NEAR (x (1), 23.0f / 40.0f, 1.0e-6f);
    EXPECT_EQ (control->getPointLabelText(), "4 : 3.000, 0.0%");

    // Alt let go: the point goes where the hand is.
    mouse->drag (pixel (0.5f) + right);
    EXPECT_NEAR (x (1), 0.5f + 50.0f / 574.0f, 1.0e-5f); // summed in 100 steps
    mouse->release (pixel (0.5f) + right);
}
