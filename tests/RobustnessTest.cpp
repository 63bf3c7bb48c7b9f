/*
 * Feeds the processor host behaviour that is legal but awkward: blocks longer than prepared and
 * empty blocks, NaN and infinite input under full feedback, a new sample rate while many grains
 * play, and tempo and metre values that make no musical sense. Each test prepares the processor
 * first, then drives it through the fixture's process helper and checks that the output stays
 * finite and that engine state (the history's write position, the grain counter, the first LFO's
 * value) stays consistent.
 */
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <limits>

using namespace torvane;
using torvane::testing::EngineFixture;

TEST_F (EngineFixture, blocksLongerThanPreparedAreProcessedInChunksAndEmptyOnesChangeNothing)
{
    setParameter ("grainDensity", 1.0f);
    processor.prepareToPlay (44100.0, 256);
    process (256);
    // A 256-sample block runs first, so the write position read here already reflects a normal
    // block.
    const int before = engine().getHistory().getWritePosition();
    // 3000 is not a multiple of the prepared 256 (11 × 256 + 184), so a last partial chunk is
    // covered as well.
    const auto& out = process (3000); // hosts do send these
    EXPECT_TRUE (allFinite (out));
    EXPECT_EQ (engine().getHistory().getWritePosition(), before + 3000);
    // Samples 2900 to 2999 must still carry sound, so grains do not stop after the first
    // prepared-sized part of the block.
    EXPECT_GT (out.getMagnitude (2900, 100), 0.0f); // grains sound to the block's end

    const int counter = engine().getScheduler().getGrainCounter();
    // An empty block must neither write to the history nor start a grain.
    process (0);
    EXPECT_EQ (engine().getHistory().getWritePosition(), before + 3000);
    EXPECT_EQ (engine().getScheduler().getGrainCounter(), counter);
}

TEST_F (EngineFixture, nonFiniteInputNeverReachesTheHistoryOrTheFeedback)
{
    // With feedback at full strength across the whole timeline, any non-finite value let into the
    // history would be fed back and spread; the 20 blocks that follow fill the history first.
    setPoints (engine().feedbackLine, {{0.0f, 1.0f}, {1.0f, 1.0f}}); // strong feedback
    processor.prepareToPlay (44100.0, 512);
    for (int block = 0; block < 20; ++block)
        process (512);

    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()})
    {
        buffer.setSize (2, 512, false, false, true);
        for (int i = 0; i < 512; ++i)
            buffer.setSample (i % 2, i, i % 7 == 0 ? bad : 0.1f);
        processor.processBlock (buffer, midi);
    }
    // The whole history, both channels, is scanned, not only the part just written.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < engine().getHistory().getLength(); ++i)
            ASSERT_TRUE (std::isfinite (engine().getHistory().getSample (ch, i))) << ch << ":" << i;

    for (int block = 0; block < 100; ++block) // and the output recovers at once
        ASSERT_TRUE (allFinite (process (512))) << block;
}

TEST_F (EngineFixture, aNewSampleRateWhileGrainsPlayKeepsEverythingInRange)
{
    setParameter ("grainLength", 1.0f);
    setParameter ("grainDensity", 1.0f);
    setPoints (engine().positionLine, {{0.0f, 1.0f}, {1.0f, 1.0f}});
    setPoints (engine().reverseLine, {{0.0f, 0.5f}, {1.0f, 0.5f}});
    setPoints (engine().pitchLine, {{0.0f, 0.0f}, {1.0f, 1.0f}});
    processor.prepareToPlay (96000.0, 512);
    // 1800 blocks of 512 samples is 921,600 samples, 9.6 s at 96 kHz.
    for (int block = 0; block < 1800; ++block) // past one trip round the ring
        process (512);
    // More than 50 grains must be playing, so the rate changes below land on grains in mid-play.
    ASSERT_GT (activeGrains(), 50);

    // The rate drops in steps down to 1 kHz and then returns to 44.1 kHz, each time with smaller
    // 128-sample blocks; after each prepare, the write position must still lie inside the history.
    for (double rate : {8000.0, 4000.0, 1000.0, 44100.0})
    {
        processor.prepareToPlay (rate, 128);
        const auto& history = engine().getHistory();
        ASSERT_LT (history.getWritePosition(), history.getLength()) << rate;
        EXPECT_TRUE (std::isfinite (engine().getLastPeak (0.0f, 0)));
        for (int block = 0; block < 400; ++block)
            ASSERT_TRUE (allFinite (process (128))) << rate << " block " << block;
    }
}

TEST_F (EngineFixture, oddHostPositionsGiveFiniteOutput)
{
    setParameter ("lfo1sync", 1.0f);
    setParameter ("lfo1syncRate", 0.0f); // bar-based division
    engine().gainLine.addPoint (1, 0.05f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, false);
    processor.prepareToPlay (44100.0, 512);
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double bpm, ppq;
        int numerator, denominator;
    };
    for (const auto& c : {Case {0, 0, 4, 4}, Case {-120, -3.5, 4, 4}, Case {nan, nan, 0, 0}, Case {inf, -inf, -3, 0},
                          Case {1e300, 1e300, 7, 8}, Case {120, 1e15, 4, 4}})
    {
        // The transport is set to playing with the case's tempo, position and metre, and it stays
        // that way for 20 blocks.
        playHead.set (true, c.bpm, c.ppq, c.numerator, c.denominator);
        for (int block = 0; block < 20; ++block)
            ASSERT_TRUE (allFinite (process (512))) << c.bpm << " " << c.ppq;
        // For every case, the bar-synced LFO's value stays within ±0.5.
        EXPECT_GE (engine().lfo1.value, -0.5f);
        EXPECT_LE (engine().lfo1.value, 0.5f);
    }
}
