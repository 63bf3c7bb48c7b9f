#include "modulation/LFO.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>

using namespace torvane;

namespace
{
constexpr float sine = 0.0f, triangle = 0.25f, square = 0.5f, saw = 0.75f, randomSteps = 1.0f;
constexpr float quarterNote = 0.5f, oneBar = 5.0f / 16.0f, sixtyFourth = 1.0f; // sync-rate values
constexpr std::uint64_t seed = 1234;

// One LFO on its own parameter values, in free mode with no phase shift to begin with.
struct LfoRig
{
    std::atomic<float> rate {0.0f}, syncRate {quarterNote}, sync {0.0f}, phaseShift {0.5f}, waveform {sine};
    RandomSource random {seed};
    LFO lfo {random};
    HostPosition host;

    explicit LfoRig (double sampleRate = 48000.0)
    {
        lfo.setParameters ({&rate, 0.2126644f}, {&syncRate, 0.0f}, {&sync, 0.0f}, {&phaseShift, 0.5f}, {&waveform, 0.0f});
        lfo.setSampleRate (sampleRate);
        host.isPlaying = false;
    }

    // Synced to "1/4" with the transport stopped, the block-start phase is the position's fraction.
    float outputAtPhase (float waveformValue, double p)
    {
        waveform = waveformValue;
        sync = 1.0f;
        syncRate = quarterNote;
        host.ppqPosition = p;
        lfo.update (512, host);
        return lfo.setOffset (0.0f);
    }

    void expectOutputsInRange (int numSamples)
    {
        for (int x = 0; x <= numSamples; x += std::max (1, numSamples / 64))
        {
            const float v = lfo.setOffset (static_cast<float> (x));
            ASSERT_TRUE (std::isfinite (v)) << "at sample " << x;
            ASSERT_LE (std::abs (v), 0.5f) << "at sample " << x;
            ASSERT_EQ (v, lfo.value);
        }
    }
};

float firstDraws (int n)
{
    RandomSource reference {seed};
    float draw = 0.0f;
    for (int i = 0; i < n; ++i)
        draw = 2.0f * reference.nextFloat() - 1.0f;
    return draw;
}
} // namespace

TEST (LfoWaveform, valuesAtPhases)
{
    struct Case
    {
        float waveform;
        double phase;
        float expected;
    };
    const Case cases[] = {
        {sine, 0.0, 0.0f},
        {sine, 0.125, 0.3535534f},
        {sine, 0.25, 0.5f},
        {sine, 0.5, 0.0f},
        {sine, 0.75, -0.5f},
        {triangle, 0.0, 0.0f},
        {triangle, 0.125, 0.25f},
        {triangle, 0.25, 0.5f},
        {triangle, 0.5, 0.0f},
        {triangle, 0.75, -0.5f},
        {triangle, 0.875, -0.25f},
        {square, 0.0, -0.5f},
        {square, 0.4999, -0.5f},
        {square, 0.5, 0.5f},
        {square, 0.9, 0.5f},
        {saw, 0.0, 0.0f},
        {saw, 0.25, 0.25f},
        {saw, 0.4999, 0.4999f},
        {saw, 0.5, -0.5f},
        {saw, 0.75, -0.25f},
        // Both held random values start at 0 and nothing has renewed them yet.
        {randomSteps, 0.25, 0.0f},
        {randomSteps, 0.75, 0.0f},
        // The index is the waveform value times 4, rounded; outside 0..4 there is no output.
        {0.3f, 0.25, 0.5f},
        {0.37f, 0.25, 0.5f},
        {2.0f, 0.25, 0.0f},
        {-0.2f, 0.25, 0.0f},
    };

    for (const auto& c : cases)
    {
        LfoRig rig;
        EXPECT_NEAR (rig.outputAtPhase (c.waveform, c.phase), c.expected, 2.0e-5f)
            << "waveform " << c.waveform << " at phase " << c.phase;
    }
}

TEST (LfoFreeRate, phaseShiftAndPositionInTheBlock)
{
    // Rate 0 is 0.1 Hz: 1000 samples at 400 Hz advance a quarter cycle from a transport start.
    struct Case
    {
        float phaseShift;
        float atBlockStart, atHalfBlock;
    };
    const Case cases[] = {
        {0.5f, 0.0f, 0.3535534f},    // no shift: sin (pi / 4) half way
        {0.0f, 0.0f, -0.3535534f},   // 0 and 1 both shift by half a cycle
        {1.0f, 0.0f, -0.3535534f},   //
        {0.25f, -0.5f, -0.3535534f}, // a quarter cycle back
        {0.75f, 0.5f, 0.3535534f},   // a quarter cycle on
    };

    for (const auto& c : cases)
    {
        LfoRig rig (400.0);
        rig.phaseShift = c.phaseShift;
        rig.host.isPlaying = true;
        rig.lfo.update (1000, rig.host);

        SCOPED_TRACE (c.phaseShift);
        EXPECT_FLOAT_EQ (rig.lfo.phaseIncrement, 0.25f);
        EXPECT_NEAR (rig.lfo.setOffset (0.0f), c.atBlockStart, 1.0e-5f);
        EXPECT_NEAR (rig.lfo.setOffset (500.0f), c.atHalfBlock, 1.0e-5f);
    }

    // The first half cycle after a shift of half a cycle is negative throughout.
    LfoRig rig (400.0);
    rig.phaseShift = 0.0f;
    rig.host.isPlaying = true;
    rig.lfo.update (2000, rig.host);
    for (float x = 1.0f; x < 2000.0f; x += 50.0f)
        EXPECT_LT (rig.lfo.setOffset (x), 0.0f) << x;
}

TEST (LfoFreeRate, rateSpansPointOneToTwentyHertzAndPhaseRunsOn)
{
    struct Case
    {
        float rate;
        float hz;
    };
    const Case cases[] = {{0.0f, 0.1f}, {0.2126644f, 1.0f}, {1.0f, 20.0f}};

    for (const auto& c : cases)
    {
        LfoRig rig (48000.0);
        rig.rate = c.rate;
        rig.lfo.update (4800, rig.host); // a tenth of a second
        SCOPED_TRACE (c.rate);
        EXPECT_NEAR (rig.lfo.phaseIncrement, c.hz * 0.1f, 1.0e-5f);

        // Free-running: the phase carries on across blocks with the transport stopped.
        const float afterOne = rig.lfo.phase;
        rig.lfo.update (4800, rig.host);
        const float expected = std::fmod (afterOne + rig.lfo.phaseIncrement, 1.0f);
        EXPECT_NEAR (rig.lfo.phase, expected, 1.0e-5f);
    }
}

TEST (LfoFreeRate, transportStartResetsThePhase)
{
    LfoRig rig (1000.0); // rate 0, 2000 samples: a fifth of a cycle per block
    for (int i = 0; i < 3; ++i)
        rig.lfo.update (2000, rig.host);
    EXPECT_NEAR (rig.lfo.phase, 0.6f, 1.0e-5f);

    rig.host.isPlaying = true;
    rig.lfo.update (2000, rig.host);
    EXPECT_NEAR (rig.lfo.phase, 0.2f, 1.0e-5f) << "a start begins the block at phase 0";
    rig.lfo.update (2000, rig.host);
    EXPECT_NEAR (rig.lfo.phase, 0.4f, 1.0e-5f) << "playing on is no new start";

    rig.host.isPlaying = false;
    rig.lfo.update (2000, rig.host);
    rig.host.isPlaying = true;
    rig.lfo.update (2000, rig.host);
    EXPECT_NEAR (rig.lfo.phase, 0.2f, 1.0e-5f);
}

TEST (LfoSync, blockStartPhaseFollowsTheMusicalPosition)
{
    struct Case
    {
        const char* division;
        float syncRate;
        int numerator, denominator;
        double ppq;
        float phase;
    };
    const Case cases[] = {
        {"1/4", quarterNote, 4, 4, 2.25, 0.25f},
        {"2 bars in 3/4 last 6 beats", 4.0f / 16.0f, 3, 4, 9.0, 0.5f},
        {"1 bar", oneBar, 4, 4, 3.0, 0.75f},
        {"1 bar in 6/8 lasts 3 beats", oneBar, 6, 8, 1.5, 0.5f},
        {"8 bars", 0.0f, 4, 4, 16.0, 0.5f},
        {"1/16", 12.0f / 16.0f, 4, 4, 0.3125, 0.25f},
        {"1/64", sixtyFourth, 4, 4, 0.03125, 0.5f},
        {"1/3 is 1.33333 beats", 7.0f / 16.0f, 4, 4, 2.0, 0.5000038f},
        {"no time signature counts as 4/4", oneBar, 0, 0, 2.0, 0.5f},
        {"zero denominator counts as 4/4", oneBar, 3, 0, 2.0, 0.5f},
        {"negative numerator counts as 4/4", oneBar, -3, 4, 2.0, 0.5f},
        {"beat divisions ignore the time signature", quarterNote, 0, 0, 2.25, 0.25f},
    };

    for (const auto& c : cases)
    {
        LfoRig rig;
        rig.sync = 1.0f;
        rig.syncRate = c.syncRate;
        rig.host.timeSigNumerator = c.numerator;
        rig.host.timeSigDenominator = c.denominator;
        rig.host.ppqPosition = c.ppq;
        rig.lfo.update (512, rig.host);

        SCOPED_TRACE (c.division);
        EXPECT_EQ (rig.lfo.phaseIncrement, 0.0f) << "stopped: no advance within the block";
        EXPECT_NEAR (rig.lfo.phase, c.phase, 2.0e-6f);
    }
}

TEST (LfoSync, advanceWithinThePlayingBlock)
{
    struct Case
    {
        const char* division;
        float syncRate;
        double bpm;
        float blockStart, increment;
    };
    // From position 2.25, 12000 samples at 48 kHz: a quarter second.
    const Case cases[] = {
        {"1/4 at 120 bpm", quarterNote, 120.0, 0.25f, 0.5f},
        {"1 bar at 120 bpm", oneBar, 120.0, 0.5625f, 0.125f},
        {"1/64 at 60 bpm", sixtyFourth, 60.0, 0.0f, 4.0f},
        {"tempo 0", quarterNote, 0.0, 0.25f, 0.0f},
    };

    for (const auto& c : cases)
    {
        LfoRig rig;
        rig.sync = 1.0f;
        rig.syncRate = c.syncRate;
        rig.host.isPlaying = true;
        rig.host.bpm = c.bpm;
        rig.host.ppqPosition = 2.25;
        rig.lfo.update (12000, rig.host);

        SCOPED_TRACE (c.division);
        EXPECT_NEAR (rig.lfo.phaseIncrement, c.increment, 1.0e-6f);
        EXPECT_NEAR (rig.lfo.phase, std::fmod (c.blockStart + c.increment, 1.0f), 1.0e-5f) << "the phase at the end of the block";
    }
}

TEST (LfoSync, stoppedTransportHoldsTheOutput)
{
    LfoRig rig;
    rig.sync = 1.0f;
    rig.waveform = triangle;
    rig.host.ppqPosition = 5.1;

    rig.lfo.update (512, rig.host);
    const float held = rig.lfo.setOffset (0.0f);
    EXPECT_NE (held, 0.0f);
    for (int block = 0; block < 4; ++block)
    {
        rig.lfo.update (512, rig.host);
        EXPECT_EQ (rig.lfo.setOffset (0.0f), held);
        EXPECT_EQ (rig.lfo.setOffset (512.0f), held);
    }

    // With no musical position at all (position 0, tempo 0) it holds phase 0 plus its shift.
    rig.waveform = sine;
    rig.phaseShift = 0.75f;
    rig.host = {};
    rig.host.bpm = 0.0;
    rig.host.isPlaying = true;
    for (int block = 0; block < 3; ++block)
    {
        rig.lfo.update (512, rig.host);
        EXPECT_NEAR (rig.lfo.setOffset (256.0f), 0.5f, 1.0e-6f);
    }
}

TEST (LfoRandomSteps, heldValuesRenewAfterTheirHalfHasPassed)
{
    // A fifth of a cycle per block; the phase is set just before each block.
    struct Case
    {
        float blockStart;
        bool renewsFirstHalf, renewsSecondHalf;
    };
    const Case cases[] = {
        {0.0f, false, true},                        // a wrap: the second half comes next
        {0.1f, false, true},  {0.6f, true, false},  // 0.5 was crossed in the previous block
        {0.3f, false, false}, {0.5f, false, false}, // reached 0.5 exactly, not passed it
        {0.9f, false, false},
    };
    constexpr float untouched = 5.0f;

    for (const auto& c : cases)
    {
        LfoRig rig (1000.0);
        rig.lfo.phase = c.blockStart;
        rig.lfo.firstHalfValue = rig.lfo.secondHalfValue = untouched;
        rig.lfo.update (2000, rig.host);

        SCOPED_TRACE (c.blockStart);
        EXPECT_EQ (rig.lfo.firstHalfValue, c.renewsFirstHalf ? firstDraws (1) : untouched);
        EXPECT_EQ (rig.lfo.secondHalfValue, c.renewsSecondHalf ? firstDraws (1) : untouched);
    }
}

TEST (LfoRandomSteps, outputsTheValueHeldForItsHalf)
{
    // 0.3 cycles per block from a transport start; one draw from the engine's source per block.
    LfoRig rig (1000.0);
    rig.waveform = randomSteps;
    rig.host.isPlaying = true;
    EXPECT_EQ (rig.lfo.value, 0.0f) << "the output before the first evaluation";

    struct Block
    {
        float start;
        float output; // at the block's first sample
    };
    const Block blocks[] = {
        {0.0f, 0.0f},                  // renews the second half with draw 1; first half still 0
        {0.3f, 0.0f},                  //
        {0.6f, 0.5f * firstDraws (1)}, // renews the first half with draw 3
        {0.9f, 0.5f * firstDraws (1)}, //
        {0.2f, 0.5f * firstDraws (3)}, // wrapped: renews the second half with draw 5
    };

    for (const auto& b : blocks)
    {
        rig.lfo.update (3000, rig.host);
        SCOPED_TRACE (b.start);
        EXPECT_NEAR (std::fmod (rig.lfo.phase - rig.lfo.phaseIncrement + 1.0f, 1.0f), b.start, 1.0e-5f);
        EXPECT_FLOAT_EQ (rig.lfo.setOffset (0.0f), b.output);
    }
    EXPECT_EQ (rig.lfo.firstHalfValue, firstDraws (3));
    EXPECT_EQ (rig.lfo.secondHalfValue, firstDraws (5));
}

TEST (LfoMends, emptyBlockNanPhaseAndNonFiniteOffset)
{
    // A block of 0 samples: the fraction of the block is 0, not 0 / 0.
    LfoRig synced;
    synced.sync = 1.0f;
    synced.host.isPlaying = true;
    synced.host.ppqPosition = 2.25;
    synced.lfo.update (0, synced.host);
    EXPECT_NEAR (synced.lfo.setOffset (0.0f), 0.5f, 1.0e-6f);

    // A NaN phase is reset in update, so the oscillator recovers.
    LfoRig free (1000.0);
    free.lfo.phase = std::numeric_limits<float>::quiet_NaN();
    free.lfo.update (2000, free.host);
    EXPECT_NEAR (free.lfo.phase, 0.2f, 1.0e-6f);
    EXPECT_NEAR (free.lfo.setOffset (1000.0f), 0.5f * std::sin (0.2f * 3.14159265f), 1.0e-5f);

    // A non-finite result is stored as 0.
    for (float x : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        free.lfo.value = 0.25f;
        EXPECT_EQ (free.lfo.setOffset (x), 0.0f);
        EXPECT_EQ (free.lfo.value, 0.0f);
    }

    // A sample rate of 0 stops the oscillator instead of filling it with infinities.
    LfoRig stopped (0.0);
    stopped.lfo.update (512, stopped.host);
    EXPECT_EQ (stopped.lfo.phaseIncrement, 0.0f);
    EXPECT_EQ (stopped.lfo.setOffset (256.0f), 0.0f);
}

TEST (LfoMends, fastSyncedRateOverALongBlockStaysInRange)
{
    // "1/64" at 240 bpm advances about 12 cycles in 8192 samples at 44.1 kHz: more than the
    // constant that keeps the sum positive, so only a floor wrap keeps the output in range.
    for (float waveform : {sine, triangle, square, saw, randomSteps})
    {
        LfoRig rig (44100.0);
        rig.sync = 1.0f;
        rig.syncRate = sixtyFourth;
        rig.waveform = waveform;
        rig.host.isPlaying = true;
        rig.host.bpm = 240.0;
        rig.host.ppqPosition = 1.015625; // 16.25 cycles: the block starts at phase 0.25

        SCOPED_TRACE (waveform);
        rig.lfo.update (8192, rig.host);
        EXPECT_GT (rig.lfo.phaseIncrement, 11.0f);
        rig.expectOutputsInRange (8192);
        if (waveform == triangle)
        {
            EXPECT_NEAR (rig.lfo.setOffset (0.0f), 0.5f, 1.0e-4f) << "the block starts at the triangle's peak";
        }
    }
}

TEST (LfoMends, unusableHostValuesGiveFiniteOutput)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double bpm, ppq;
    };
    const Case cases[] = {{nan, 1.3},   {inf, 1.3},   {-120.0, 1.3},    {120.0, -3.7},
                          {120.0, nan}, {120.0, inf}, {120.0, 1.0e300}, {-inf, -inf}};

    for (const auto& c : cases)
        for (float syncRate : {oneBar, quarterNote, sixtyFourth})
            for (float waveform : {sine, triangle, saw})
            {
                LfoRig rig;
                rig.sync = 1.0f;
                rig.syncRate = syncRate;
                rig.waveform = waveform;
                rig.host.bpm = c.bpm;
                rig.host.ppqPosition = c.ppq;
                rig.host.isPlaying = true;

                SCOPED_TRACE (testing::Message() << "bpm " << c.bpm << " ppq " << c.ppq << " rate " << syncRate);
                for (int block = 0; block < 3; ++block)
                {
                    rig.lfo.update (512, rig.host);
                    ASSERT_TRUE (std::isfinite (rig.lfo.phase));
                    rig.expectOutputsInRange (512);
                }
            }
}
