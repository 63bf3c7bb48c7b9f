/*
 * Checks the grain scheduler from its pure helpers up to the running engine. timingFor turns the
 * length and density dials into sample counts, readStartFor places a grain in the history ring,
 * and PositionDistribution draws grain positions from a line read as a density. The fixture tests
 * then run whole blocks through the processor and inspect the grain pool: the start counter, the
 * surplus left after the interval shrinks, pool overflow, and how each grain samples the lines at
 * its drawn position.
 */
#include "processor/engine/GrainScheduler.h"
#include "EngineFixture.h"
#include "processor/engine/PositionDistribution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace torvane;
using torvane::testing::EngineFixture;

// The rows imply a length of 10 to 500 ms and a density of 1 to 100, both linear in the dial, with
// interval = length / density rounded. At 48 kHz, 24/49 gives 250 ms = 12000 samples and 49/99
// gives 50, so 12000 / 50 = 240.
TEST (GrainTiming, lengthDensityAndInterval)
{
    struct Case
    {
        float length, density;
        int sampleRate, expectedLength;
        float expectedDensity;
        int expectedInterval;
    };
    // In the last row, 10 ms at a 1 Hz rate is a hundredth of a sample, yet the expected length is
    // 1, so the length is held above zero.
    const Case table[] {
        {0.0f, 0.0f, 44100, 441, 1.0f, 441},     // 10 ms, one grain at a time
        {1.0f, 1.0f, 44100, 22050, 100.0f, 221}, // 220.5 rounds away from zero
        {24.0f / 49.0f, 49.0f / 99.0f, 48000, 12000, 50.0f, 240},
        {0.0f, 1.0f, 4000, 40, 100.0f, 1}, // below 5 kHz the interval is raised to 1
        {0.0f, 1.0f, 1, 1, 100.0f, 1},
    };
    for (const auto& c : table)
    {
        const auto timing = GrainScheduler::timingFor (c.length, c.density, c.sampleRate);
        EXPECT_EQ (timing.length, c.expectedLength);
        EXPECT_FLOAT_EQ (timing.density, c.expectedDensity);
        EXPECT_EQ (timing.interval, c.expectedInterval);
    }
}

// The newest end keeps the grain from overtaking the writer, and the oldest end keeps the writer
// from overwriting unread samples, so the margin depends on rate. At position 1 and rate 0.5, a
// 440-sample grain reads 220 samples while 440 are written, which needs 220 more than rate 1.
TEST (GrainReadStart, staysBetweenTheNewestInputAndTheOldestThatLastsTheGrain)
{
    GrainScheduler::Block block;
    block.numSamples = 512;
    block.historyLength = 441000;
    block.writePosition = 1000;
    const int h = block.historyLength;
    // Adding h before the second modulo keeps the result in [0, h), since C++ % keeps the sign of
    // a negative dividend.
    auto delayOf = [&] (int readStart) { return ((block.writePosition - readStart) % h + h) % h; };

    struct Case
    {
        float position, rate, freeze;
        int length, expectedDelay;
    };
    const Case table[] {
        {0.0f, 1.0f, 0.0f, 441, 512},       // newest: one block back
        {0.0f, 2.0f, 0.0f, 441, 441 + 512}, // reading ahead needs the extra samples
        {0.5f, 1.0f, 0.0f, 441, 220500},
        {1.0f, 1.0f, 0.0f, 441, h - 512},        // oldest, with a block's margin
        {1.0f, 0.5f, 0.0f, 440, h - 512 - 220},  // slower grains read fewer samples
        {1.0f, -1.0f, 0.0f, 441, h - 512 - 882}, // backwards
        {0.0f, 1.0f, 1.0f, 441, 441 + 512},      // frozen: the whole grain lies behind
        {1.0f, 1.0f, 1.0f, 441, h},              // frozen: nothing moves, no margin needed
    };
    for (const auto& c : table)
    {
        block.freeze = c.freeze;
        const int start = GrainScheduler::readStartFor (c.position, c.rate, c.length, block);
        EXPECT_GE (start, 0);
        EXPECT_LT (start, h);
        // A delay of 0 and a delay of h are the same ring index, so a start equal to the write
        // position is counted as h, as the frozen-oldest row expects.
        EXPECT_EQ (delayOf (start) == 0 ? h : delayOf (start), c.expectedDelay) << c.position << " " << c.rate << " " << c.freeze;
    }

    // With the writer at 0, the start 512 samples back must land at h - 512.
    block.writePosition = 0; // the index wraps to the ring's end, never below zero
    block.freeze = 0.0f;
    EXPECT_EQ (GrainScheduler::readStartFor (0.0f, 1.0f, 441, block), h - 512);
}

// The points at 0.3, 0.5 and 0.8 are multiples of 1/40, so no bin straddles a kink and Simpson's
// rule per bin gives exact areas.
TEST (PositionDraw, followsTheLineReadAsADensity)
{
    // Density is the straight-line interpolation of the points' values.
    LineSnapshot line;
    const std::pair<float, float> points[] {{0.0f, 0.2f}, {0.3f, 1.0f}, {0.5f, 0.0f}, {0.8f, 0.6f}, {1.0f, 0.1f}};
    for (auto [x, y] : points)
        line.points[static_cast<size_t> (line.numPoints++)] = {x, y, 0, 0, 0, 0, false};
    auto density = [&] (float x)
    {
        for (int i = 1; i < line.numPoints; ++i)
        {
            const auto& a = line.points[static_cast<size_t> (i - 1)];
            const auto& b = line.points[static_cast<size_t> (i)];
            if (x <= b.x)
                return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
        }
        return 0.0f;
    };

    constexpr int bins = 40, draws = 400000;
    std::vector<int> counts (bins, 0);
    PositionDistribution distribution;
    // A fixed seed gives the same counts, and so the same statistic, on every run.
    RandomSource random (99);
    for (int i = 0; i < draws; ++i)
    {
        float position = -1.0f;
        ASSERT_TRUE (distribution.draw (line, {}, random, position));
        ASSERT_GE (position, 0.0f);
        ASSERT_LE (position, 1.0f);
        // A position of exactly 1.0 would index bin 40, so it goes into the last bin.
        ++counts[static_cast<size_t> (std::min (bins - 1, static_cast<int> (position * bins)))];
    }

    // Expected share of each bin by integrating the density (Simpson's rule is exact for lines).
    std::vector<double> expected (bins);
    double total = 0.0;
    for (int b = 0; b < bins; ++b)
    {
        const float lo = b / float (bins), hi = (b + 1) / float (bins), mid = (lo + hi) / 2;
        expected[static_cast<size_t> (b)] = (density (lo) + 4 * density (mid) + density (hi)) / 6.0 * (hi - lo);
        total += expected[static_cast<size_t> (b)];
    }
    double chiSquare = 0.0;
    for (int b = 0; b < bins; ++b)
    {
        // Dividing by the total area (0.44 for this line) turns areas into shares of the draws, so
        // the density need not integrate to 1.
        const double e = expected[static_cast<size_t> (b)] / total * draws;
        chiSquare += (counts[static_cast<size_t> (b)] - e) * (counts[static_cast<size_t> (b)] - e) / e;
    }
    EXPECT_LT (chiSquare, 72.0) << "39 degrees of freedom, p = 0.001";
}

TEST (PositionDraw, aLineAtZeroDrawsNothingAndTheDefaultStaysNearTheNewestInput)
{
    PositionDistribution distribution;
    RandomSource random (5);
    LineSnapshot flat;
    flat.numPoints = 2;
    flat.points[1].x = 1.0f;
    float position = 0.0f;
    // A line with no area leaves nothing to draw, so draw returns false.
    EXPECT_FALSE (distribution.draw (flat, {}, random, position));

    LineSnapshot defaults;
    defaults.numPoints = 3;
    defaults.points[0] = {0.0f, 1.0f, 0, 0, 0, 0, true};
    defaults.points[1] = {0.1f, 0.0f, 0, 0, 0, 0, false};
    defaults.points[2] = {1.0f, 0.0f, 0, 0, 0, 0, true};
    // The density is zero beyond x = 0.1, so every one of the 10 000 draws must land in [0, 0.1].
    for (int i = 0; i < 10000; ++i)
    {
        ASSERT_TRUE (distribution.draw (defaults, {}, random, position));
        ASSERT_LE (position, 0.1f);
    }
    EXPECT_FLOAT_EQ (distribution.getWidth (0), 0.1f);
    EXPECT_FLOAT_EQ (distribution.getArea (1), 0.0f);
    EXPECT_FLOAT_EQ (distribution.getTotalArea(), 0.1f);

    // The offset dial moves the weights by the point's offset amount.
    defaults.points[2].offset = 1.0f;
    // Only the recomputed areas are checked, so the drawn position and the return value are not
    // used.
    distribution.draw (defaults, {1.0f, 0.0f, 0.0f}, random, position);
    EXPECT_FLOAT_EQ (distribution.getArea (2), 0.9f * 0.5f);
}

struct SchedulerFixture : EngineFixture
{
    std::vector<int> startOffsetsOfNewGrains()
    {
        std::vector<int> offsets;
        for (const auto& g : engine().getGrains())
            if (g.active && g.elapsed == 0)
                offsets.push_back (g.startOffset);
        std::sort (offsets.begin(), offsets.end());
        return offsets;
    }
};

TEST_F (SchedulerFixture, startsAGrainEachIntervalAtTheCountersOffset)
{
    setParameter ("grainLength", 0.0f);  // 441 samples
    setParameter ("grainDensity", 0.0f); // interval 441
    processor.prepareToPlay (44100.0, 512);

    int counter = 0, grainsSeen = 0;
    for (int block = 0; block < 30; ++block)
    {
        process (512);
        counter += 512;
        int lastStart = -1;
        // This models the scheduler's counter: each block adds 512, each full 441 taken out is a
        // start, and the leftover is the offset k of the block's last start. Block 0 leaves 71,
        // which is not above 71, so that grain has ended; block 1 reaches 583 and leaves 142, so a
        // grain with 370 elapsed samples must exist.
        while (counter >= 441)
        {
            counter -= 441;
            if (counter <= 512)
                lastStart = counter;
        }
        ASSERT_EQ (engine().getScheduler().getGrainCounter(), counter) << "block " << block;

        // A grain that started at offset k has rendered 512 - k samples; one that started at or
        // before 71 has already finished its 441.
        if (lastStart > 512 - 441)
        {
            const auto& grains = engine().getGrains();
            const bool found =
                std::any_of (grains.begin(), grains.end(),
                             [&] (const Grain& g) { return g.active && g.elapsed == 512 - lastStart && g.length == 441; });
            EXPECT_TRUE (found) << "block " << block << " start " << lastStart;
            grainsSeen += found ? 1 : 0;
        }
    }
    EXPECT_GT (grainsSeen, 20);
    EXPECT_NEAR (engine().getScheduler().getDensityGain(), 1.0f, 1e-6);
}

TEST_F (SchedulerFixture, aShrinkingIntervalUsesUpTheSurplusWithoutABurst)
{
    setParameter ("grainLength", 1.0f);  // 22 050 samples
    setParameter ("grainDensity", 0.0f); // interval 22 050
    processor.prepareToPlay (44100.0, 512);
    for (int block = 0; block < 40; ++block) // 20 480 samples counted, no grain due yet
        process (512);
    ASSERT_EQ (engine().getScheduler().getGrainCounter(), 40 * 512);
    // Grains already sounding are counted first, so that only the new starts are measured.
    const int before = activeGrains();

    setParameter ("grainDensity", 1.0f); // interval 221
    // At interval 221, the 20 992 counted samples would cover about 94 starts. At most the two or
    // three falling inside this 512-sample block may start, and less than one interval may carry
    // forward.
    process (512);
    // 20 992 counted samples: only the starts that fall within this block sound.
    EXPECT_LE (activeGrains() - before, 3);
    EXPECT_LT (engine().getScheduler().getGrainCounter(), 221);
}

TEST_F (SchedulerFixture, aFullPoolDropsGrains)
{
    setParameter ("grainLength", 1.0f);
    setParameter ("grainDensity", 1.0f);
    processor.prepareToPlay (44100.0, 512);
    // A 22 050-sample grain every 221 samples means about 99.8 overlapping grains, so the pool,
    // expected to hold at most 100, fills and later starts are dropped.
    int most = 0;
    for (int block = 0; block < 200; ++block)
    {
        process (512);
        most = std::max (most, activeGrains());
    }
    EXPECT_GE (most, 99); // counted after the render stage has freed the grains that ended
    EXPECT_LE (most, 100);
    EXPECT_GT (engine().getScheduler().getDroppedGrains(), 0);
}

TEST_F (SchedulerFixture, grainsTakeTheirPropertiesFromTheLinesAtTheirPosition)
{
    // Every line is flat, so all grains get the same values: gain 0.5 reads as 0.1, pitch 1 with
    // reverse 1 gives rate -2, and 11 025 samples is the default 250 ms at 44.1 kHz.
    processor.prepareToPlay (44100.0, 512);
    auto& e = engine();
    setPoints (e.gainLine, {{0.0f, 0.5f}, {1.0f, 0.5f}});     // -20 dB
    setPoints (e.panLine, {{0.0f, 1.0f}, {1.0f, 1.0f}});      // left only
    setPoints (e.reverseLine, {{0.0f, 1.0f}, {1.0f, 1.0f}});  // always backwards
    setPoints (e.pitchLine, {{0.0f, 1.0f}, {1.0f, 1.0f}});    // an octave up
    setPoints (e.feedbackLine, {{0.0f, 1.0f}, {1.0f, 1.0f}}); // full positive feedback
    setParameter ("grainWindow", 4.0f);

    for (int block = 0; block < 20; ++block)
        process (512);
    ASSERT_GT (activeGrains(), 0);
    for (const auto& g : e.getGrains())
    {
        if (! g.active)
            continue;
        EXPECT_NEAR (g.gain, 0.1f, 1e-5);
        EXPECT_NEAR (g.panLeft, 1.0f, 1e-6);
        EXPECT_NEAR (g.panRight, 0.0f, 1e-6);
        EXPECT_FLOAT_EQ (g.rate, -2.0f);
        EXPECT_EQ (g.window, 4);
        // The expected feedback scales with the square root of 1/50; 50 is the density the default
        // grainDensity gives in the timing table.
        EXPECT_NEAR (g.feedbackGain, 0.5f * 2.0f * std::sqrt (1.0f / 50.0f), 1e-6);
        EXPECT_EQ (g.length, 11025);
        // The window advances by 1/length per sample, so it spans the grain exactly once.
        EXPECT_FLOAT_EQ (g.windowIncrement, 1.0f / 11025.0f);
    }
}

TEST_F (SchedulerFixture, eachGrainReadsASlopedLineWhereItsPositionLies)
{
    processor.prepareToPlay (44100.0, 512);
    auto& e = engine();
    // The position line is zero outside 0.3 to 0.7, so no grain may come from outside that band;
    // inside it, the gain and pitch values show where each grain read.
    setPoints (e.positionLine, {{0.0f, 0.0f}, {0.3f, 0.0f}, {0.35f, 1.0f}, {0.65f, 1.0f}, {0.7f, 0.0f}, {1.0f, 0.0f}});
    setPoints (e.gainLine, {{0.0f, 0.0f}, {1.0f, 1.0f}});  // gain value = position
    setPoints (e.pitchLine, {{0.0f, 1.0f}, {1.0f, 0.0f}}); // pitch value = 1 - position
    const int h = e.getHistory().getLength();

    int checked = 0;
    for (int block = 0; block < 40; ++block)
    {
        process (512);
        const int writePosition = e.getHistory().getWritePosition();
        for (const auto& g : e.getGrains())
        {
            if (! g.active || g.elapsed >= 512)
                continue;
            // A grain started in this block (and played since): its distance behind the newest
            // input when it started is its position.
            const float position = static_cast<float> ((writePosition - g.readStart + h) % h) / static_cast<float> (h);
            ASSERT_GT (position, 0.29f);
            ASSERT_LT (position, 0.71f);
            EXPECT_NEAR (g.gain, normalisedToGain (position), 1e-4f) << position;
            // A pitch value v maps to rate 2^(2v - 1): 1 gives 2, 0.5 gives 1, and 0 gives 0.5.
            EXPECT_NEAR (g.rate, std::exp2 (2.0f * (1.0f - position) - 1.0f), 1e-4f) << position;
            ++checked;
        }
    }
    EXPECT_GT (checked, 50);
}

TEST_F (SchedulerFixture, theDefaultLinesGiveCentredPanUnchangedPitchAndNoFeedback)
{
    processor.prepareToPlay (44100.0, 512);
    engine().panLine.tree.getChild (0).setProperty ("random", 0.0, nullptr); // the default spread aside
    engine().panLine.tree.getChild (1).setProperty ("random", 0.0, nullptr);
    for (int block = 0; block < 20; ++block)
        process (512);
    ASSERT_GT (activeGrains(), 0);
    for (const auto& g : engine().getGrains())
    {
        if (! g.active)
            continue;
        EXPECT_NEAR (g.panLeft, 0.7071068f, 1e-6f); // equal power at the centre
        EXPECT_NEAR (g.panRight, 0.7071068f, 1e-6f);
        EXPECT_EQ (g.rate, 1.0f);
        EXPECT_EQ (g.feedbackGain, 0.0f);
    }
}
