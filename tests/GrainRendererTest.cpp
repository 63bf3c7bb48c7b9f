/*
 * Checks the grain renderer against a plain reading of its rules. The window tables must agree
 * with the framework's lookup table for every shape, out-of-range inputs included. A table of
 * grains at forward, backward, octave and odd rates, read across both ends of a 1000-frame ring,
 * must give the same wet and feedback output as PlainRenderer to within 2e-6. The renderer is
 * handed the history interleaved, with one extra frame, while the plain one reads planar channels
 * with a modulo. A small pool rendered over two blocks shows grains carried between blocks and
 * slots freed once finished.
 */
#include "processor/engine/GrainRenderer.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace torvane;

namespace
{
// The rendering rules read plainly: per channel and sample, a modulo on every history index and
// the framework's own lookup table for the window.
struct PlainRenderer
{
    std::vector<std::vector<float>> history; // planar
    int length;

    void render (const Grain& g, int count, std::vector<float>& wet, std::vector<float>& feedback) const
    {
        // 256 points over 0..1, the same as the reference table in WindowTables.
        juce::dsp::LookupTableTransform<float> window ([&] (float x) { return windowShape (g.window, x); }, 0.0f, 1.0f, 256);
        for (int ch = 0; ch < 2; ++ch)
            for (int k = 0; k < count; ++k)
            {
                const int tau = g.elapsed + k;
                // Adding the ring's length keeps backward reads positive before floor: readStart
                // 40, rate -1 and tau 100 give -100 + 40 + 1000 = 940.
                const float sp = g.rate * static_cast<float> (tau) + static_cast<float> (g.readStart + length);
                const auto i0 = static_cast<long> (std::floor (sp));
                const float fr = sp - static_cast<float> (i0);
                auto at = [&] (long i)
                { return history[static_cast<size_t> (ch)][static_cast<size_t> (((i % length) + length) % length)]; };
                const float sample = (1.0f - fr) * at (i0) + fr * at (i0 + 1);
                const float shaped =
                    sample * window (static_cast<float> (tau) * g.windowIncrement) * g.gain * (ch == 0 ? g.panLeft : g.panRight);
                // Output is interleaved left and right, starting at the grain's offset in the
                // block.
                const size_t o = static_cast<size_t> (2 * (g.startOffset + k) + ch);
                wet[o] += shaped;
                feedback[o] += shaped * g.feedbackGain;
            }
    }
};

std::vector<float> interleave (const PlainRenderer& plain)
{
    // One frame more than the ring: frame 1000 repeats frame 0, the frame that follows the last
    // one around the ring.
    std::vector<float> frames (static_cast<size_t> (2 * (plain.length + 1)));
    for (int i = 0; i <= plain.length; ++i)
        for (int ch = 0; ch < 2; ++ch)
            frames[static_cast<size_t> (2 * i + ch)] =
                plain.history[static_cast<size_t> (ch)][static_cast<size_t> (i % plain.length)];
    return frames;
}
} // namespace

TEST (WindowTables, matchTheFrameworksLookupTable)
{
    const auto tables = makeWindowTables();
    for (int shape = 0; shape < numWindowShapes; ++shape)
    {
        juce::dsp::LookupTableTransform<float> reference ([shape] (float x) { return windowShape (shape, x); }, 0.0f, 1.0f, 256);
        // Values outside 0..1 are included, where both must agree too.
        for (float x : {-0.5f, 0.0f, 0.001f, 0.05f, 0.25f, 0.5f, 0.77777f, 0.95f, 0.999f, 1.0f, 2.0f})
            EXPECT_FLOAT_EQ (tables[static_cast<size_t> (shape)](x), reference (x)) << shape << " at " << x;
    }
    EXPECT_NEAR (tables[0](0.5f), 1.0f, 1e-4);
    EXPECT_FLOAT_EQ (tables[1](0.25f), 0.5f);
    EXPECT_FLOAT_EQ (tables[4](0.5f), 1.0f);
}

TEST (GrainRenderer, matchesAPlainReadingOfTheRulesAcrossTheRingsEnds)
{
    PlainRenderer plain;
    plain.length = 1000;
    plain.history.assign (2, std::vector<float> (1000));
    for (int i = 0; i < 1000; ++i)
    {
        plain.history[0][static_cast<size_t> (i)] = std::sin (0.05f * i);
        plain.history[1][static_cast<size_t> (i)] = std::cos (0.031f * i) * 0.5f;
    }
    const auto frames = interleave (plain);
    const auto tables = makeWindowTables();

    struct Case
    {
        const char* what;
        int readStart, length, elapsed, startOffset, window;
        float rate, feedbackGain;
    };
    const Case table[] {
        {"forward across the end", 900, 300, 0, 10, 0, 1.0f, 0.0f},
        {"octave up across the end", 950, 200, 0, 0, 1, 2.0f, 0.3f},
        {"octave down, fractional", 990, 256, 17, 3, 2, 0.5f, -0.2f},
        {"backwards across the start", 40, 300, 0, 5, 3, -1.0f, 0.1f},
        {"backwards an octave up", 100, 300, 120, 0, 4, -2.0f, 0.0f},
        {"odd rate", 500, 256, 0, 0, 0, 1.4142135f, 0.0f},
        {"more than the ring (after a drop in sample rate)", 2999, 400, 0, 0, 0, -2.0f, 0.0f},
    };
    for (const auto& c : table)
    {
        Grain g;
        g.readStart = c.readStart;
        g.length = c.length;
        g.elapsed = c.elapsed;
        g.startOffset = c.startOffset;
        g.window = c.window;
        g.windowIncrement = 1.0f / static_cast<float> (c.length);
        g.rate = c.rate;
        g.gain = 0.7f;
        g.panLeft = 0.8f;
        g.panRight = 0.6f;
        g.feedbackGain = c.feedbackGain;
        g.active = true;

        // Samples this block: the room left in the 256-sample block or what the grain has left,
        // whichever is less; for the first case, 256 - 10 = 246 against 300.
        const int count = std::min (256 - c.startOffset, c.length - c.elapsed);
        std::vector<float> wet (512, 0.0f), feedback (512, 0.0f), plainWet (512, 0.0f), plainFeedback (512, 0.0f);
        GrainRenderer::renderGrain (g, tables[static_cast<size_t> (c.window)],
                                    {frames.data(), plain.length, wet.data(), feedback.data(), 256}, count);
        plain.render (g, count, plainWet, plainFeedback);
        // All 512 values are compared, so neither side may write outside the grain's samples.
        for (size_t i = 0; i < wet.size(); ++i)
        {
            ASSERT_NEAR (wet[i], plainWet[i], 2e-6) << c.what << " at " << i;
            ASSERT_NEAR (feedback[i], plainFeedback[i], 2e-6) << c.what << " at " << i;
        }
    }
}

TEST (GrainRenderer, playsGrainsAcrossBlocksAndFreesFinishedSlots)
{
    const auto tables = makeWindowTables();
    std::vector<float> frames (2 * 1001, 0.25f), wet (2 * 64), feedback (2 * 64);
    GrainPool grains {};
    grains[3] = Grain {100, 0, 64, 500, 0, 0.01f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, true}; // starts at the block's end
    grains[7] = Grain {100, 90, 0, 500, 0, 0.01f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, true}; // 10 samples left

    GrainRenderer::render (grains, tables, {frames.data(), 1000, wet.data(), feedback.data(), 64});
    EXPECT_TRUE (grains[3].active);
    // A grain starting at the block's end renders nothing and has its offset reset to the next
    // block's start.
    EXPECT_EQ (grains[3].elapsed, 0); // rendered nothing, starts at offset 0 next block
    EXPECT_EQ (grains[3].startOffset, 0);
    EXPECT_FALSE (grains[7].active);
    EXPECT_EQ (grains[7].elapsed, 0);
    // Index 2 × 5 is the left channel of frame 5, inside the ten samples grain 7 had left.
    EXPECT_GT (wet[2 * 5], 0.0f);
    EXPECT_EQ (wet[2 * 10], 0.0f); // nothing after the finished grain's last sample

    std::fill (wet.begin(), wet.end(), 0.0f);
    GrainRenderer::render (grains, tables, {frames.data(), 1000, wet.data(), feedback.data(), 64});
    EXPECT_EQ (grains[3].elapsed, 64);
    // Grain 3 starts this block at offset 0, so its first sample carries a window of zero.
    EXPECT_EQ (wet[0], 0.0f); // the window starts at zero
    EXPECT_GT (wet[2 * 32], 0.0f);
}
