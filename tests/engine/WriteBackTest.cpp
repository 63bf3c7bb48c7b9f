// The write-back of the grains' feedback into the history, compared with a plain per-sample
// reading of its rules: the feedback rendered during one block is limited to half scale, high-
// passed and added to the next block's input as that is written.
#include "processor/engine/InputHistory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace torvane;

namespace
{
constexpr double rate = 1000.0; // a 10 000-frame ring and a one-sample limiter ramp

struct ReferenceWriteBack
{
    std::vector<float> ring[2];
    int writePosition = 0;
    std::vector<float> rendered; // exactly the frames the last block rendered
    juce::LinearSmoothedValue<float> limiter;
    FeedbackFilter filters[2];

    ReferenceWriteBack()
    {
        ring[0].assign (10000, 0.0f);
        ring[1].assign (10000, 0.0f);
        limiter.reset (static_cast<int> (std::floor (0.001 * rate)));
        limiter.setCurrentAndTargetValue (1.0f);
        filters[0].setCoefficients (rate);
        filters[1].setCoefficients (rate);
    }

    void block (const std::vector<float>& input, const std::vector<float>& renderedNow)
    {
        const int n = static_cast<int> (input.size());
        std::vector<float> feedback (static_cast<size_t> (2 * n), 0.0f); // frames past the render are silence
        std::copy_n (rendered.begin(), std::min (rendered.size(), feedback.size()), feedback.begin());

        float peak = 0.0f;
        for (float v : feedback)
            peak = std::max (peak, std::abs (v));
        limiter.setTargetValue (peak < 0.5f ? 1.0f : 0.5f / peak);
        for (int i = 0; i < n; ++i)
        {
            const float g = limiter.getNextValue();
            feedback[static_cast<size_t> (2 * i)] *= g;
            feedback[static_cast<size_t> (2 * i + 1)] *= g;
        }
        for (int ch = 0; ch < 2; ++ch)
        {
            filters[ch].process (feedback.data() + ch, n, 2);
            for (int i = 0; i < n; ++i)
                ring[ch][static_cast<size_t> ((writePosition + i) % 10000)] =
                    (ch == 0 ? input[static_cast<size_t> (i)] : -input[static_cast<size_t> (i)]) +
                    feedback[static_cast<size_t> (2 * i + ch)];
        }
        writePosition = (writePosition + n) % 10000;
        rendered = renderedNow;
    }
};
} // namespace

TEST (WriteBack, feedbackOfEveryBlockLandsOnceWhateverTheBlockLengths)
{
    // Host block lengths as they come: growing after a shorter block, a 1000-sample host block
    // cut into chunks of the prepared 512, single samples.
    const std::vector<std::vector<int>> sequences {
        {512, 300, 512}, {300, 300, 300, 512, 512}, {512, 488, 512, 488}, {64, 512, 1, 511, 2, 512}};

    for (const auto& lengths : sequences)
    {
        InputHistory history;
        history.prepare (rate, 512);
        FeedbackBuffer feedback;
        feedback.prepare (512);
        ReferenceWriteBack reference;
        juce::Random random (7);

        for (int n : lengths)
        {
            std::vector<float> input (static_cast<size_t> (n)), left, right;
            for (auto& v : input)
                v = random.nextFloat() * 0.2f - 0.1f;
            left = input;
            right.resize (input.size());
            for (size_t i = 0; i < input.size(); ++i)
                right[i] = -input[i];
            float* channels[] {left.data(), right.data()};
            history.writeBack (channels, 2, n, 0.0f, feedback);

            // The grains render this block's feedback, at times above the limiter's threshold.
            std::vector<float> rendered (static_cast<size_t> (2 * n));
            float* frames = feedback.take (n);
            for (size_t i = 0; i < rendered.size(); ++i)
                frames[i] += rendered[i] = random.nextFloat() * 1.6f - 0.8f;
            reference.block (input, rendered);
        }

        ASSERT_EQ (history.getWritePosition(), reference.writePosition);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < history.getWritePosition(); ++i)
                ASSERT_NEAR (history.getSample (ch, i), reference.ring[ch][static_cast<size_t> (i)], 1e-6f)
                    << "blocks " << ::testing::PrintToString (lengths) << ", channel " << ch << ", frame " << i;
    }
}

struct WriteBackFixture : ::testing::Test
{
    InputHistory history;
    FeedbackBuffer feedback;
    std::vector<float> silence = std::vector<float> (512, 0.0f);

    WriteBackFixture()
    {
        history.prepare (44100.0, 512);
        feedback.prepare (512);
    }

    // Writes a silent block with the given feedback pending; returns the frames written.
    std::vector<float> writeSilence (float feedbackLevel, float freeze = 0.0f, int impulseAt = -1)
    {
        float* frames = feedback.take (512);
        for (int i = 0; i < 512; ++i)
            frames[2 * i] = frames[2 * i + 1] = impulseAt < 0 ? feedbackLevel : (i == impulseAt ? feedbackLevel : 0.0f);
        const int start = history.getWritePosition();
        float* channels[] {silence.data(), silence.data()};
        history.writeBack (channels, 2, 512, freeze, feedback);
        std::vector<float> written;
        for (int i = 0; i < 512; ++i)
            written.push_back (history.getSample (0, start + i));
        return written;
    }
};

// What the history should hold: one channel of feedback shaped by a gain per frame, then high-passed.
std::vector<float> shapedAndHighPassed (float level, const std::function<float (int)>& gainOfFrame)
{
    std::vector<float> frames (512);
    for (int i = 0; i < 512; ++i)
        frames[static_cast<size_t> (i)] = level * gainOfFrame (i);
    FeedbackFilter filter;
    filter.setCoefficients (44100.0);
    filter.process (frames.data(), 512);
    return frames;
}

TEST_F (WriteBackFixture, theLimiterHoldsTheWrittenFeedbackAtHalfScale)
{
    // Full-scale feedback glides down to half scale over 1 ms (44 samples), then stays there.
    const auto written = writeSilence (1.0f);
    juce::LinearSmoothedValue<float> glide (1.0f);
    glide.reset (44);
    glide.setTargetValue (0.5f);
    const auto expected = shapedAndHighPassed (1.0f, [&] (int) { return glide.getNextValue(); });
    for (int i = 0; i < 512; ++i)
        ASSERT_NEAR (written[static_cast<size_t> (i)], expected[static_cast<size_t> (i)], 1e-5f) << i;
    for (int i = 44; i < 512; ++i)
        ASSERT_LE (std::abs (written[static_cast<size_t> (i)]), 0.5f) << i;
}

TEST_F (WriteBackFixture, pendingFeedbackFadesOutWithTheBlockInWhichFreezeEngages)
{
    const auto written = writeSilence (0.2f, 1.0f);
    const auto expected = shapedAndHighPassed (0.2f, [] (int i) { return 1.0f - (i + 1) / 512.0f; });
    for (int i = 0; i < 512; ++i)
        ASSERT_NEAR (written[static_cast<size_t> (i)], expected[static_cast<size_t> (i)], 1e-5f) << i;

    const int frozenAt = history.getWritePosition();
    writeSilence (0.2f, 1.0f); // frozen: neither input nor feedback is written
    EXPECT_EQ (history.getWritePosition(), frozenAt);
}

TEST_F (WriteBackFixture, feedbackLandsAtTheOffsetItWasRenderedFor)
{
    for (int offset : {0, 100, 511})
    {
        const auto written = writeSilence (0.25f, 0.0f, offset);
        const auto loudest =
            std::max_element (written.begin(), written.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); });
        EXPECT_EQ (loudest - written.begin(), offset);
        EXPECT_NEAR (*loudest, 0.25f, 0.01f);
    }
}
