/*
 * Checks the timeline text and the EngineView facade over a Granulator. timelineText::format turns
 * a fraction of the timeline into seconds or a bar and beat counted from one. EngineView reads the
 * engine's published bar length, timeline length, peaks and line models, and
 * takeTransportRestarted consumes the engine's restart flag.
 */
#include "processor/view/EngineView.h"
#include "modulation/TimelineText.h"
#include "processor/engine/Granulator.h"

#include <gtest/gtest.h>

#include <limits>

using namespace torvane;

TEST (TimelineText, secondsOrBarsAndBeatsCountedFromOne)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float x;
        bool showBeats;
        int beatsPerBar;
        float timelineBeats;
        const char* expected;
    };
    // Worked case: 0.5 of 10 beats is beat 5. With 3 beats per bar, that is one full bar plus 2
    // beats, printed from one as "2 : 3.000". In seconds, 0.25 reads 2.50s and 0.5 reads 5.00s.
    const Case table[] {
        {0.25f, false, 4, 40.0f, "2.50s, "},
        {0.0f, true, 4, 40.0f, "1 : 1.000, "},
        {0.5f, true, 3, 10.0f, "2 : 3.000, "},
        {1.0f, true, 6, 40.0f, "7 : 5.000, "},
        {0.33f, true, 7, 35.0f, "2 : 5.550, "},
        // No usable grid: seconds instead of a division by zero or a broken number.
        {0.5f, true, 0, 40.0f, "5.00s, "},
        {0.5f, true, -3, 40.0f, "5.00s, "},
        {0.5f, true, 4, 0.0f, "5.00s, "},
        {0.5f, true, 4, -8.0f, "5.00s, "},
        {0.5f, true, 4, std::nanf (""), "5.00s, "},
        {0.5f, true, 4, inf, "5.00s, "},
    };
    for (const auto& c : table)
        EXPECT_EQ (timelineText::format (c.x, c.showBeats, c.beatsPerBar, c.timelineBeats), c.expected)
            << c.x << " " << c.beatsPerBar << " " << c.timelineBeats;

    // A timeline far longer than any host gives still reads as a number, not an overflow.
    EXPECT_TRUE (timelineText::format (1.0f, true, 1, 3.0e38f).startsWith ("1000000001 : "));
}

TEST (EngineView, showsThePublishedValuesAndHandsOverTheTransportFlagOnce)
{
    Granulator engine;
    EngineView view (engine);
    EXPECT_EQ (view.beatsPerBar(), 5);
    EXPECT_EQ (view.timelineBeats(), 50.0f);
    EXPECT_EQ (view.getLastPeak (0.0f, 0), 0.0f); // before playback

    engine.beatsPerBar = 7;
    engine.timelineBeats = 35.0f;
    EXPECT_EQ (view.beatsPerBar(), 7);
    EXPECT_EQ (view.timelineBeats(), 35.0f);

    // Each take reads and clears the engine's atomic flag, so a second take sees false and the
    // engine's own flag is false again.
    EXPECT_FALSE (view.takeTransportRestarted());
    engine.transportRestarted = true;
    EXPECT_TRUE (view.takeTransportRestarted());
    EXPECT_FALSE (view.takeTransportRestarted()); // taken
    EXPECT_FALSE (engine.transportRestarted.load());

    // The six line models in the engine's order; an index out of range is clamped.
    const auto all = engine.lines();
    // Indices 0 to numLines - 1 match engine.lines() by address; -1 gives the first line and 6
    // gives the last.
    for (int i = 0; i < EngineView::numLines; ++i)
        EXPECT_EQ (&view.line (i), all[static_cast<size_t> (i)]) << i;
    EXPECT_EQ (&view.line (-1), &engine.positionLine);
    EXPECT_EQ (&view.line (6), &engine.feedbackLine);
    EXPECT_EQ (EngineView::historySeconds, 10.0f);
}

TEST (EngineView, peaksFollowTheNewestInput)
{
    Granulator engine;
    engine.prepare (44100.0, 512);
    EngineView view (engine);
    juce::AudioBuffer<float> buffer (2, 512);
    for (int i = 0; i < 512; ++i)
    {
        // Peaks are magnitudes of the newest block. Channel 0 has one 0.8 sample among 0.1s, and
        // channel 1 is a steady -0.3, read back as 0.3.
        buffer.setSample (0, i, i == 100 ? 0.8f : 0.1f);
        buffer.setSample (1, i, -0.3f);
    }
    engine.process (buffer, 2, {});
    EXPECT_FLOAT_EQ (view.getLastPeak (0.0f, 0), 0.8f);
    EXPECT_FLOAT_EQ (view.getLastPeak (0.0f, 1), 0.3f);
}
