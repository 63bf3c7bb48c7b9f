#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace torvane::testing
{
// A play head whose position the test sets per block; an empty position means the host
// supplied none for that block.
struct TestPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> position;

    juce::Optional<PositionInfo> getPosition() const override { return position; }

    void set (bool playing, double bpm = 120.0, double ppq = 0.0, int numerator = 4, int denominator = 4)
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature {numerator, denominator});
        position = info;
    }
};

// Counts the steps a smoother would take to reach a new target from its current value.
template <typename Smoother> int rampLength (Smoother copy)
{
    copy.setTargetValue (copy.getTargetValue() + 1.0f);
    int steps = 0;
    while (copy.isSmoothing() && steps < 10'000'000)
    {
        copy.getNextValue();
        ++steps;
    }
    return steps;
}
} // namespace torvane::testing
