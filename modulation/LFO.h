#pragma once

#include "modulation/HostPosition.h"
#include "modulation/LiveValue.h"
#include "modulation/ParameterLaws.h"
#include "modulation/RandomSource.h"

#include <array>

namespace torvane
{
// A low-frequency oscillator with output in -0.5..0.5: free rate (0.1 to 20 Hz) or locked to
// the host's musical position at one of 17 tempo divisions, five waveforms, a phase shift.
// update() runs once per block and setOffset() evaluates the output at a sample of that block;
// both run on the audio thread, take constant time and allocate nothing.
class LFO
{
public:
    enum Waveform
    {
        sine,
        triangle,
        square,
        saw,
        randomSteps
    };

    explicit LFO (RandomSource& randomSource) noexcept : random (randomSource) {}

    void setParameters (LiveValue rate, LiveValue syncRate, LiveValue sync, LiveValue phase, LiveValue waveform) noexcept;

    // A rate that is not positive stops the oscillator rather than filling it with infinities.
    void setSampleRate (double sampleRate) noexcept;

    // Once per block, before any setOffset of that block.
    void update (int numSamples, const HostPosition& info) noexcept;

    // The output sampleOffset samples after the start of the block; stored in value.
    float setOffset (float sampleOffset) noexcept;

    float value = 0.0f;
    double inverseSampleRate = 1.0 / 44100.0;
    int blockLength = 0;
    float phase = 0.0f;          // at the end of the block, in cycles
    float phaseIncrement = 0.0f; // over the block, in cycles
    float firstHalfValue = 0.0f; // random steps: held while the phase is below 0.5
    float secondHalfValue = 0.0f;
    bool wasPlaying = false;
    int waveformIndex = sine;

private:
    float blockStartPhase (const HostPosition& info) noexcept;
    float syncedCyclesPerBeat (const HostPosition& info) const noexcept;
    void renewRandomSteps (float start) noexcept;
    float rawOutput (float p) const noexcept;

    RandomSource& random;
    LiveValue rateParameter, syncRateParameter, syncParameter, phaseParameter, waveformParameter;
};
} // namespace torvane
