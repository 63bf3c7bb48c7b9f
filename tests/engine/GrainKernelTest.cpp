/*
 * Renders the same grains with the SSE2 and AVX2 grain kernels and requires every output sample to
 * match within 1e-6. It switches the process-wide kernel with setKernel, skips when AVX2 cannot be
 * chosen, and puts back the previously chosen kernel at the end. Each case runs in linear and in
 * high-quality reading, writing into wet and feedback buffers, and the largest difference found is
 * printed.
 */
#include "processor/engine/GrainRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

using namespace torvane;

// The AVX2 kernels and the SSE2 (and scalar) ones play the same grains to within rounding, in
// linear and in high-quality reading: forwards and
// backwards, slower and faster than 1×, across the ring's end, with and without feedback,
// starting mid-block and mid-grain, in every window.
TEST (GrainKernels, avx2AndSse2AgreeWithinAMillionth)
{
    if (! GrainRenderer::setKernel (GrainRenderer::Kernel::avx2))
        GTEST_SKIP() << "this processor has no AVX2 and FMA";
    const auto chosen = GrainRenderer::getKernel();

    constexpr int ringLength = 4000, block = 512;
    // Interleaved stereo frames of two floats each, plus one extra frame that gets a copy of frame
    // 0, the frame that follows the last one around the ring.
    std::vector<float> ring (2 * (ringLength + 1));
    for (int i = 0; i < ringLength; ++i)
    {
        // Left and right carry different tones at different levels, so each channel is compared on
        // its own content.
        ring[static_cast<size_t> (2 * i)] = std::sin (0.031f * i) * 0.9f;
        ring[static_cast<size_t> (2 * i + 1)] = std::cos (0.17f * i) * 0.7f;
    }
    ring[2 * ringLength] = ring[0];
    ring[2 * ringLength + 1] = ring[1];
    const auto windows = makeWindowTables();

    struct Case
    {
        float rate;
        int readStart, elapsed, startOffset, window;
        float feedbackGain;
    };
    // For example, rate 2 from index 3900 passes the ring's end at 4000 after 50 samples. Rate
    // -1.5 from 50, with 40 samples elapsed, already sits 60 frames back, past index 0.
    const Case cases[] {
        {1.0f, 100, 0, 0, 0, 0.0f},      {2.0f, 3900, 0, 0, 1, 0.3f},    {-1.5f, 50, 40, 7, 2, -0.2f},
        {0.5f, 3990, 1000, 13, 3, 0.0f}, {1.4983f, 2000, 3, 0, 4, 0.5f}, {-0.7071f, 3999, 0, 100, 0, 0.1f},
        {1.9999f, 0, 777, 1, 1, 0.0f},
    };

    double largest = 0.0;
    for (const auto& c : cases)
    {
        Grain grain;
        grain.length = 2000;
        grain.windowIncrement = 1.0f / 2000.0f;
        grain.gain = 0.8f;
        grain.panLeft = 0.6f;
        grain.panRight = 0.8f;
        grain.rate = c.rate;
        grain.readStart = c.readStart;
        grain.elapsed = c.elapsed;
        grain.startOffset = c.startOffset;
        grain.window = c.window;
        grain.feedbackGain = c.feedbackGain;

        for (const bool highQuality : {false, true})
        {
            // Both kernels start from the same non-zero contents, so whatever they add to or leave
            // in each buffer is compared alike.
            std::vector<float> out[2][2]; // kernel, wet / feedback
            for (int k = 0; k < 2; ++k)
            {
                GrainRenderer::setKernel (k == 0 ? GrainRenderer::Kernel::sse2 : GrainRenderer::Kernel::avx2);
                out[k][0].assign (2 * block, 0.25f);
                out[k][1].assign (2 * block, -0.125f);
                const GrainRenderer::Target target {ring.data(), ringLength, out[k][0].data(), out[k][1].data(), block};
                const auto& window = windows[static_cast<size_t> (c.window)];
                if (highQuality)
                    GrainRenderer::renderHighQualityGrain (grain, window, target, block - c.startOffset);
                else
                    GrainRenderer::renderGrain (grain, window, target, block - c.startOffset);
            }
            for (int buffer = 0; buffer < 2; ++buffer)
                for (size_t i = 0; i < out[0][buffer].size(); ++i)
                {
                    const double difference = std::abs (out[0][buffer][i] - out[1][buffer][i]);
                    largest = std::max (largest, difference);
                    ASSERT_LE (difference, 1e-6) << "rate " << c.rate << " sample " << i << (highQuality ? " (HQ)" : "");
                }
            // The wet buffer must differ from its fill, so two kernels that both wrote nothing
            // cannot pass.
            EXPECT_NE (out[0][0], std::vector<float> (2 * block, 0.25f)); // the grain did play
        }
    }
    GrainRenderer::setKernel (chosen);
    std::printf ("AVX2 and SSE2 kernels: largest difference %.3g\n", largest);
}
