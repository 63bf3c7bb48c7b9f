#include "processor/engine/GrainDisplay.h"
#include "processor/engine/Granulator.h"
#include "processor/view/EngineView.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace torvane;

namespace
{
Grain playingGrain (int readStart, int elapsed, float rate, float gain, float pan)
{
    Grain grain;
    grain.length = 4410;
    grain.readStart = readStart;
    grain.elapsed = elapsed;
    grain.rate = rate;
    grain.gain = gain;
    grain.panLeft = std::sin (pan * 1.5707964f);
    grain.panRight = std::cos (pan * 1.5707964f);
    grain.active = true;
    return grain;
}

void expectMark (const GrainMark& mark, float position, float gain, float pan, bool reversed, int index)
{
    EXPECT_NEAR (mark.position, position, 1.0e-6f) << index;
    EXPECT_EQ (mark.gain, gain) << index;
    EXPECT_NEAR (mark.pan, pan, 1.0e-6f) << index;
    EXPECT_EQ (mark.reversed, reversed) << index;
}
} // namespace

// A ring of 1000 samples whose next write goes to index 400: the newest input is 0 samples back
// at index 400, and a grain reading index i lies (400 - i) mod 1000 samples back.
TEST (GrainDisplay, placesEveryActiveGrainOnTheTimelineInPoolOrder)
{
    struct Case
    {
        int readStart, elapsed;
        float rate, gain, pan;
        float position;
        bool reversed;
    };
    const Case table[] {
        {100, 0, 1.0f, 0.5f, 0.5f, 0.3f, false},     // not started reading yet
        {100, 100, 2.0f, 1.0f, 1.0f, 0.1f, false},   // an octave up has moved 200 samples on
        {350, 50, 1.0f, 0.25f, 0.0f, 0.0f, false},   // has reached the newest input
        {50, 100, -1.0f, 0.75f, 0.25f, 0.45f, true}, // backwards past index 0: wraps to the ring's end
        {900, 200, 1.0f, 0.0f, 0.75f, 0.3f, false},  // forwards past the ring's end: wraps to its start
        {600, 100, -0.5f, 0.125f, 0.6f, 0.85f, true},
    };

    GrainPool pool {};
    std::vector<size_t> slots;
    for (size_t i = 0; i < std::size (table); ++i)
    {
        const auto& c = table[i];
        slots.push_back (i * 13 + 2); // spread over the pool, with idle slots between
        pool[slots.back()] = playingGrain (c.readStart, c.elapsed, c.rate, c.gain, c.pan);
    }
    pool[1] = playingGrain (10, 0, 1.0f, 1.0f, 0.5f);
    pool[1].active = false; // a finished grain is not shown

    GrainDisplay display;
    display.publish (pool, 1000, 400);
    GrainDisplay::Marks marks;
    ASSERT_EQ (display.read (marks), static_cast<int> (std::size (table)));
    for (size_t i = 0; i < std::size (table); ++i)
        expectMark (marks[i], table[i].position, table[i].gain, table[i].pan, table[i].reversed, static_cast<int> (i));
}

TEST (GrainDisplay, readsTheNewestFrameAgainUntilAnotherIsPublished)
{
    GrainDisplay display;
    GrainDisplay::Marks marks;
    EXPECT_EQ (display.read (marks), 0); // nothing published yet

    const GrainMark first[] {{0.25f, 0.5f, 0.0f, false}, {0.75f, 1.0f, 1.0f, true}};
    display.publish (first, 2);
    for (int reading = 0; reading < 3; ++reading)
    {
        std::uint32_t frame = 0;
        ASSERT_EQ (display.read (marks, &frame), 2);
        expectMark (marks[1], 0.75f, 1.0f, 1.0f, true, reading);
        EXPECT_EQ (frame, 1u); // the same frame each time
    }

    // Frames published between two reads: only the newest is seen.
    const GrainMark second[] {{0.5f, 0.2f, 0.5f, false}};
    display.publish (first, 2);
    display.publish (second, 1);
    std::uint32_t frame = 0;
    ASSERT_EQ (display.read (marks, &frame), 1);
    expectMark (marks[0], 0.5f, 0.2f, 0.5f, false, 0);
    EXPECT_EQ (frame, 3u);

    // No grains playing empties the display; a full pool fills it, more never overflow it.
    display.publish (second, 0);
    EXPECT_EQ (display.read (marks), 0);

    std::array<GrainMark, GrainDisplay::capacity + 5> many {};
    for (size_t i = 0; i < many.size(); ++i)
        many[i].position = static_cast<float> (i) / 200.0f;
    display.publish (many.data(), static_cast<int> (many.size()));
    ASSERT_EQ (display.read (marks), GrainDisplay::capacity);
    EXPECT_EQ (marks.back().position, static_cast<float> (GrainDisplay::capacity - 1) / 200.0f);
}

TEST (GrainDisplay, theEngineShowsItsPlayingGrainsThroughTheViewOncePerBlock)
{
    Granulator engine;
    EngineView view (engine);
    engine.setRandomSeed (5);
    engine.prepare (44100.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);

    GrainDisplay::Marks marks;
    int blocksWithGrains = 0;
    for (int block = 0; block < 400; ++block)
    {
        buffer.clear();
        engine.process (buffer, 2, {});

        // The view's marks are the pool's active grains at the end of the block, in pool order.
        const int count = view.readGrains (marks);
        const auto& history = engine.getHistory();
        const auto length = static_cast<float> (history.getLength());
        int index = 0;
        for (const auto& grain : engine.getGrains())
        {
            if (! grain.active)
                continue;
            ASSERT_LT (index, count);
            const auto& mark = marks[static_cast<size_t> (index++)];
            float delay = static_cast<float> (history.getWritePosition()) - grain.readStart - grain.rate * grain.elapsed;
            delay -= length * std::floor (delay / length);
            EXPECT_NEAR (mark.position, delay / length, 1.0e-6f);
            EXPECT_EQ (mark.gain, grain.gain);
            EXPECT_EQ (mark.reversed, grain.rate < 0.0f);
        }
        ASSERT_EQ (index, count) << block;
        blocksWithGrains += count > 0 ? 1 : 0;
    }
    EXPECT_GT (blocksWithGrains, 300);

    // Switched off, the engine leaves the last frame as it was.
    engine.publishingGrains = false;
    const int lastCount = view.readGrains (marks);
    for (int block = 0; block < 50; ++block)
        engine.process (buffer, 2, {});
    EXPECT_EQ (view.readGrains (marks), lastCount);
}
