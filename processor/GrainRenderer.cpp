#include "processor/GrainRenderer.h"

#include <algorithm>
#include <cmath>

namespace torvane
{
namespace
{
    struct Run
    {
        const float* frames; // history, interleaved
        int firstIndex;      // the ring pass this run reads: index i is frame i - firstIndex
        float rate, base, windowIncrement;
        float wetLeft, wetRight;           // gain × pan
        float feedbackLeft, feedbackRight; // gain × pan × feedback gain
        int elapsed;                       // output sample count at the run's first sample
    };

    int indexAt (const Run& run, int k) noexcept
    {
        return static_cast<int> (run.rate * static_cast<float> (run.elapsed + k) + run.base);
    }

    // The innermost loop: no branch on the window or the ring's wrap, both channels and both
    // interpolation taps read from one run of contiguous memory.
    template <bool withFeedback>
    void renderRun (const Run& run, const WindowTable& window, float* wet, float* feedback, int begin, int end) noexcept
    {
        for (int k = begin; k < end; ++k)
        {
            const auto tau = static_cast<float> (run.elapsed + k);
            const float position = run.rate * tau + run.base;
            const int index = static_cast<int> (position);
            const float fraction = position - static_cast<float> (index);
            const float* taps = run.frames + 2 * (index - run.firstIndex);
            const float left = (1.0f - fraction) * taps[0] + fraction * taps[2];
            const float right = (1.0f - fraction) * taps[1] + fraction * taps[3];
            const float w = window.readUnclamped (tau * run.windowIncrement);
            const float shapedLeft = left * w, shapedRight = right * w;

            wet[2 * k] += shapedLeft * run.wetLeft;
            wet[2 * k + 1] += shapedRight * run.wetRight;
            if constexpr (withFeedback)
            {
                feedback[2 * k] += shapedLeft * run.feedbackLeft;
                feedback[2 * k + 1] += shapedRight * run.feedbackRight;
            }
        }
    }

    int floorDivide (int a, int b) noexcept { return a >= 0 ? a / b : -((-a + b - 1) / b); }
} // namespace

void GrainRenderer::renderGrain (const Grain& grain, const WindowTable& window, const Target& target, int count) noexcept
{
    const int h = target.historyLength;
    if (count <= 0 || h <= 0)
        return;

    Run run { target.history,
              0,
              grain.rate,
              static_cast<float> (grain.readStart + h),
              grain.windowIncrement,
              grain.gain * grain.panLeft,
              grain.gain * grain.panRight,
              grain.gain * grain.panLeft * grain.feedbackGain,
              grain.gain * grain.panRight * grain.feedbackGain,
              grain.elapsed };

    // Source positions are kept non-negative (a grain older than a drop in sample rate may reach
    // back further than the new ring): whole rings added change no index modulo the ring.
    const float lowest = std::min (run.rate * static_cast<float> (run.elapsed), run.rate * static_cast<float> (run.elapsed + count)) + run.base;
    if (lowest < 0.0f)
        run.base += static_cast<float> (h) * std::ceil (-lowest / static_cast<float> (h) + 1.0f);

    float* wet = target.wet + 2 * grain.startOffset;
    float* feedback = target.feedback + 2 * grain.startOffset;
    const bool withFeedback = grain.feedbackGain != 0.0f;

    // Split the grain into runs that stay within one pass over the ring; source positions move
    // monotonically, so the end of each run is found by bisection.
    int k = 0;
    while (k < count)
    {
        const int ring = floorDivide (indexAt (run, k), h);
        const int low = ring * h;
        int inside = k, outside = count;
        while (outside - inside > 1)
        {
            const int middle = inside + (outside - inside) / 2;
            const int index = indexAt (run, middle);
            (index >= low && index < low + h ? inside : outside) = middle;
        }

        run.firstIndex = low;
        if (withFeedback)
            renderRun<true> (run, window, wet, feedback, k, outside);
        else
            renderRun<false> (run, window, wet, feedback, k, outside);
        k = outside;
    }
}

void GrainRenderer::render (GrainPool& grains, const WindowTables& windows, const Target& target) noexcept
{
    for (auto& grain : grains)
    {
        if (! grain.active)
            continue;

        const int count = std::max (0, std::min (target.numSamples - grain.startOffset, grain.length - grain.elapsed));
        renderGrain (grain, windows[static_cast<size_t> (grain.window)], target, count);

        grain.elapsed += count;
        grain.startOffset = 0;
        if (grain.elapsed >= grain.length)
        {
            grain.active = false;
            grain.elapsed = 0;
        }
    }
}
} // namespace torvane
