#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace torvane
{
// Scales interleaved stereo frames along a smoother's ramp: frame i by the smoother's i-th next
// value while it ramps, by its target (cleared for 0) once it rests.
inline void applyRampToFrames (juce::LinearSmoothedValue<float>& ramp, float* frames, int numFrames) noexcept
{
    if (! ramp.isSmoothing())
    {
        const float gain = ramp.getTargetValue();
        if (gain == 0.0f)
            juce::FloatVectorOperations::clear (frames, 2 * numFrames);
        else if (gain != 1.0f)
            juce::FloatVectorOperations::multiply (frames, gain, 2 * numFrames);
        return;
    }

    for (int i = 0; i < numFrames; ++i)
    {
        const float gain = ramp.getNextValue();
        frames[2 * i] *= gain;
        frames[2 * i + 1] *= gain;
    }
}
} // namespace torvane
