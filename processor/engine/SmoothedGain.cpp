/*
 * Applies a ramped gain in place. setTarget stores the wanted gain atomically from any thread.
 * Each applyTo or applyToInterleaved call first hands that gain to the smoother, which glides to
 * it over 10 ms.
 */
#include "processor/engine/SmoothedGain.h"

#include "processor/engine/FrameRamp.h"

#include <cmath>

namespace torvane
{
void SmoothedGain::prepare (int sampleRate)
{
    // 10 ms is 480 steps at 48 kHz.
    smoother.reset (static_cast<int> (std::floor (sampleRate * 0.01)));
    smoother.setCurrentAndTargetValue (target.load (std::memory_order_relaxed));
}

void SmoothedGain::takeUpTarget() noexcept
{
    // The target is reset only when it differs, so a steady target does not restart a ramp.
    if (const float next = target.load (std::memory_order_relaxed); next != smoother.getTargetValue())
        smoother.setTargetValue (next);
}

void SmoothedGain::applyTo (float* const* channels, int numChannels, int numFrames) noexcept
{
    takeUpTarget();
    // A settled ramp takes a block-wide path: gain 1 leaves the samples alone, gain 0 clears them,
    // and any other value multiplies them.
    if (! smoother.isSmoothing())
    {
        const float gain = smoother.getTargetValue();
        if (gain == 1.0f)
            return;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            if (gain == 0.0f)
                juce::FloatVectorOperations::clear (channels[ch], numFrames);
            else
                juce::FloatVectorOperations::multiply (channels[ch], gain, numFrames);
        }
        return;
    }

    for (int i = 0; i < numFrames; ++i)
    {
        const float gain = smoother.getNextValue();
        for (int ch = 0; ch < numChannels; ++ch)
            channels[ch][i] *= gain;
    }
}

void SmoothedGain::applyToInterleaved (float* frames, int numFrames) noexcept
{
    takeUpTarget();
    applyRampToFrames (smoother, frames, numFrames);
}
} // namespace torvane
