#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace torvane::render
{
// The host transport the renderer simulates: playing from the start at a fixed tempo and
// time signature. The host loop moves it to the first sample of each block.
class SimulatedPlayHead : public juce::AudioPlayHead
{
public:
    SimulatedPlayHead (double sampleRate, double bpm, TimeSignature timeSignature) noexcept
        : rate (sampleRate), tempo (bpm), signature (timeSignature)
    {
    }

    void setSamplePosition (juce::int64 samplePosition) noexcept { position = samplePosition; }

    juce::Optional<PositionInfo> getPosition() const override
    {
        // Derived from the sample count every block, so no rounding accumulates over a long render.
        const double seconds = static_cast<double> (position) / rate;
        const double ppq = seconds * tempo / 60.0;
        const double quartersPerBar = 4.0 * signature.numerator / signature.denominator;
        const auto bar = static_cast<juce::int64> (std::floor (ppq / quartersPerBar));

        PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (tempo);
        info.setTimeSignature (signature);
        info.setTimeInSamples (position);
        info.setTimeInSeconds (seconds);
        info.setPpqPosition (ppq);
        info.setBarCount (bar);
        info.setPpqPositionOfLastBarStart (static_cast<double> (bar) * quartersPerBar);
        return info;
    }

private:
    double rate, tempo;
    TimeSignature signature;
    juce::int64 position = 0;
};
} // namespace torvane::render
