#include "processor/engine/InputHistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace torvane;

namespace
{
// A small ring (100 Hz: 1000 samples) so that wraps and fades are easy to see.
struct HistoryFixture : ::testing::Test
{
    InputHistory history;
    FeedbackBuffer feedback;
    std::vector<float> left, right;

    HistoryFixture()
    {
        history.prepare (100.0, 64);
        feedback.prepare (64);
    }

    void write (int numSamples, float value, float freeze = 0.0f, float step = 0.0f)
    {
        left.assign (static_cast<size_t> (numSamples), value);
        right.assign (static_cast<size_t> (numSamples), -value);
        for (int i = 0; i < numSamples; ++i)
        {
            left[static_cast<size_t> (i)] += step * i;
            right[static_cast<size_t> (i)] -= step * i;
        }
        float* channels[] {left.data(), right.data()};
        history.writeBack (channels, 2, numSamples, freeze, feedback);
    }

    void addFeedback (int numSamples, float value)
    {
        float* frames = feedback.take (numSamples);
        for (int i = 0; i < numSamples; ++i)
        {
            frames[2 * i] += value;
            frames[2 * i + 1] += value;
        }
    }
};
} // namespace

TEST_F (HistoryFixture, writesAcrossTheRingsEndInSegments)
{
    ASSERT_EQ (history.getLength(), 1000);
    struct Case
    {
        int start, numSamples, expectedEnd;
    };
    for (const auto& c : {Case {900, 64, 964}, Case {960, 64, 24}, Case {936, 64, 0}})
    {
        history.setWritePosition (c.start);
        write (c.numSamples, 0.0f, 0.0f, 1.0f); // sample i holds i
        EXPECT_EQ (history.getWritePosition(), c.expectedEnd);
        for (int i = 0; i < c.numSamples; ++i)
        {
            const int index = (c.start + i) % 1000;
            ASSERT_FLOAT_EQ (history.getSample (0, index), static_cast<float> (i)) << c.start << " + " << i;
            ASSERT_FLOAT_EQ (history.getSample (1, index), -static_cast<float> (i));
        }
        // The guard frame past the end repeats frame 0.
        EXPECT_EQ (history.getFrames()[2000], history.getSample (0, 0));
        EXPECT_EQ (history.getFrames()[2001], history.getSample (1, 0));
    }
}

TEST_F (HistoryFixture, freezeFadesOutHoldsStillAndFadesBackIn)
{
    write (64, 1.0f);
    const int engaged = history.getWritePosition();
    write (64, 1.0f, 1.0f); // engaging: still written, fading from full level to silence
    EXPECT_NEAR (history.getSample (0, engaged), 1.0f - 1.0f / 64, 1e-6);
    EXPECT_NEAR (history.getSample (0, engaged + 32), 0.5f - 1.0f / 64, 1e-6);
    EXPECT_NEAR (history.getSample (0, engaged + 63), 0.0f, 1e-6);

    std::vector<float> before (history.getFrames(), history.getFrames() + 2002);
    const int frozenAt = history.getWritePosition();
    for (int block = 0; block < 20; ++block)
    {
        addFeedback (64, 0.3f); // the grains' feedback meanwhile never arrives
        write (64, 0.9f, 1.0f);
    }
    EXPECT_EQ (history.getWritePosition(), frozenAt);
    EXPECT_EQ (before, std::vector<float> (history.getFrames(), history.getFrames() + 2002));

    write (64, 1.0f, 0.0f); // releasing: faded in from silence
    EXPECT_NEAR (history.getSample (0, frozenAt), 0.0f + 1.0f / 64, 1e-6);
    EXPECT_NEAR (history.getSample (0, frozenAt + 63), 1.0f, 1e-6);
}

TEST_F (HistoryFixture, aPreparationDuringFreezeWritesTheReleaseAtFullLevel)
{
    write (64, 1.0f, 1.0f);
    history.prepare (100.0, 64); // the fade returns to 1 whatever the freeze state
    const int at = history.getWritePosition();
    addFeedback (64, 0.2f);
    write (64, 1.0f, 0.0f);
    // The input is at full level from its first sample; the pending feedback still fades in.
    EXPECT_NEAR (history.getSample (0, at), 1.0f, 0.2f / 64); // (without the fix-up it would be 1/64)
}

TEST_F (HistoryFixture, theLimiterHoldsFeedbackAtHalfScale)
{
    InputHistory big;
    big.prepare (44100.0, 512); // 1 ms = 44 samples
    FeedbackBuffer bigFeedback;
    bigFeedback.prepare (512);
    for (int i = 0; i < 512; ++i)
        bigFeedback.take (512)[2 * i] = 1.0f;
    std::vector<float> silence (512, 0.0f);
    float* channels[] {silence.data(), silence.data()};
    big.writeBack (channels, 2, 512, 0.0f, bigFeedback);
    EXPECT_FLOAT_EQ (big.getFeedbackLimiter().getTargetValue(), 0.5f);
    EXPECT_FLOAT_EQ (big.getFeedbackLimiter().getCurrentValue(), 0.5f); // reached after 44 samples

    for (int i = 0; i < 512; ++i)
        bigFeedback.take (512)[2 * i + 1] = 0.4f;
    big.writeBack (channels, 2, 512, 0.0f, bigFeedback);
    EXPECT_FLOAT_EQ (big.getFeedbackLimiter().getTargetValue(), 1.0f);
}

TEST_F (HistoryFixture, constantFeedbackDecaysThroughTheHighPass)
{
    InputHistory big;
    big.prepare (44100.0, 512);
    FeedbackBuffer bigFeedback;
    bigFeedback.prepare (512);
    std::vector<float> silence (512, 0.0f);
    float* channels[] {silence.data(), silence.data()};
    for (int block = 0; block < 200; ++block) // 2.3 s of DC feedback at 0.4
    {
        for (int i = 0; i < 512; ++i)
            bigFeedback.take (512)[2 * i] = bigFeedback.take (512)[2 * i + 1] = 0.4f;
        big.writeBack (channels, 2, 512, 0.0f, bigFeedback);
    }
    const int newest = big.getWritePosition() - 1;
    EXPECT_LT (std::abs (big.getSample (0, newest)), 0.01f);
    EXPECT_LT (std::abs (big.getSample (1, newest)), 0.01f);
}

TEST_F (HistoryFixture, lastPeakCoversTheNewestTenthOfASecondAcrossTheWrap)
{
    InputHistory big;
    big.prepare (44100.0, 4410); // window 4410 samples
    FeedbackBuffer bigFeedback;
    bigFeedback.prepare (4410);
    EXPECT_EQ (big.getLastPeak (0), 0.0f); // nothing written yet

    big.setWritePosition (441000 - 1000);
    std::vector<float> peakLeft (4410, 0.1f), peakRight (4410, -0.2f);
    peakLeft[500] = 0.9f;    // lands before the ring's end
    peakRight[3000] = -0.7f; // lands after the wrap
    float* channels[] {peakLeft.data(), peakRight.data()};
    big.writeBack (channels, 2, 4410, 0.0f, bigFeedback);
    ASSERT_EQ (big.getWritePosition(), 3410);
    EXPECT_FLOAT_EQ (big.getLastPeak (0), 0.9f);
    EXPECT_FLOAT_EQ (big.getLastPeak (1), 0.7f);
    EXPECT_EQ (big.getLastPeak (7), 0.0f);

    big.clear();
    EXPECT_EQ (big.getLastPeak (0), 0.0f);
    big.writeBack (channels, 2, 4410, 1.0f, bigFeedback); // freeze engages: the block is still written
    EXPECT_GT (big.getLastPeak (0), 0.0f);
    big.clear();
    big.writeBack (channels, 2, 4410, 1.0f, bigFeedback); // frozen: nothing written since the clear
    EXPECT_EQ (big.getLastPeak (0), 0.0f);
}

// The read-out is kept as the ring is written; it must equal a scan of the ring's newest tenth
// of a second after any run of blocks: odd lengths, wraps, freezes, clears and mono writes.
TEST_F (HistoryFixture, lastPeakEqualsAScanOfTheNewestTenthOfASecond)
{
    InputHistory big;
    big.prepare (4410.0, 700); // a ring of 44 100 frames, a window of 441
    FeedbackBuffer bigFeedback;
    bigFeedback.prepare (700);
    juce::Random random (5);
    std::vector<float> a (700), b (700);
    float* channels[] {a.data(), b.data()};

    const auto scan = [&big] (int channel)
    {
        float peak = 0.0f;
        for (int i = 1; i <= 441; ++i)
            peak = std::max (peak, std::abs (big.getSample (channel, (big.getWritePosition() - i + 44100) % 44100)));
        return peak;
    };

    for (int block = 0; block < 400; ++block)
    {
        const int n = 1 + random.nextInt (700);
        const float level = random.nextFloat(); // levels rise and fall from block to block
        for (int i = 0; i < n; ++i)
        {
            a[static_cast<size_t> (i)] = level * (2.0f * random.nextFloat() - 1.0f);
            b[static_cast<size_t> (i)] = level * (2.0f * random.nextFloat() - 1.0f);
        }
        const float freeze = block % 37 > 30 ? 1.0f : 0.0f;
        if (block % 97 == 50)
            big.clear();
        big.writeBack (channels, block % 53 == 7 ? 1 : 2, n, freeze, bigFeedback);
        ASSERT_EQ (big.getLastPeak (0), scan (0)) << "block " << block;
        ASSERT_EQ (big.getLastPeak (1), scan (1)) << "block " << block;
    }
}
