#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace torvane
{
// A linear gain that follows its parameter with a 10 ms ramp. The parameter listener may run
// on any thread: it only stores the new target, which the audio thread takes up once per block.
class SmoothedGain
{
public:
    void prepare (int sampleRate);
    void setTarget (float linearGain) noexcept { target.store (linearGain, std::memory_order_relaxed); }

    // Audio thread: takes up a new target, then scales numFrames frames of `channels` planar
    // channels (or interleaved stereo frames) sample by sample along the ramp.
    void applyTo (float* const* channels, int numChannels, int numFrames) noexcept;
    void applyToInterleaved (float* frames, int numFrames) noexcept;

    const juce::LinearSmoothedValue<float>& getSmoother() const noexcept { return smoother; }

private:
    void takeUpTarget() noexcept;

    juce::LinearSmoothedValue<float> smoother;
    std::atomic<float> target {0.0f};
};
} // namespace torvane
