#include "modulation/LFO.h"

#include <algorithm>
#include <cmath>

namespace torvane
{
namespace
{
    // Nearest integer of v, kept within lo..hi first so that no value can overflow an int.
    int roundedIndex (float v, int lo, int hi) noexcept
    {
        return static_cast<int> (std::lround (std::clamp (v, static_cast<float> (lo), static_cast<float> (hi))));
    }

    float finiteOrZero (float v) noexcept { return std::isfinite (v) ? v : 0.0f; }
} // namespace

void LFO::setParameters (LiveValue rate, LiveValue syncRate, LiveValue sync, LiveValue phaseShift, LiveValue waveform) noexcept
{
    rateParameter = rate;
    syncRateParameter = syncRate;
    syncParameter = sync;
    phaseParameter = phaseShift;
    waveformParameter = waveform;
}

void LFO::setSampleRate (double sampleRate) noexcept
{
    inverseSampleRate = sampleRate > 0.0 && std::isfinite (sampleRate) ? 1.0 / sampleRate : 0.0;
}

void LFO::update (int numSamples, const HostPosition& info) noexcept
{
    blockLength = std::max (0, numSamples);

    // One NaN phase would otherwise stay forever: the free rate only ever adds to it.
    if (! std::isfinite (phase))
        phase = 0.0f;

    if (info.isPlaying && ! wasPlaying)
        phase = 0.0f;
    wasPlaying = info.isPlaying;

    const float start = blockStartPhase (info);
    renewRandomSteps (start);

    const float end = start + phaseIncrement;
    phase = finiteOrZero (end - std::trunc (end));
    waveformIndex = roundedIndex (waveformParameter.get() * 4.0f, -1, 5);
}

float LFO::blockStartPhase (const HostPosition& info) noexcept
{
    if (syncParameter.get() != 1.0f)
    {
        const float rate = rateParameter.get();
        const float hz = laws::lfoRateHz (rate);
        phaseIncrement =
            finiteOrZero (static_cast<float> (static_cast<double> (static_cast<float> (blockLength) * hz) * inverseSampleRate));
        return phase;
    }

    // Synced: the phase follows the host's musical position at every block and is only
    // interpolated within it.
    const double cyclesPerBeat = syncedCyclesPerBeat (info);
    float start = static_cast<float> (info.ppqPosition * cyclesPerBeat);
    start = finiteOrZero (start - std::trunc (start));
    phase = start;

    const double increment = info.isPlaying ? blockLength * cyclesPerBeat * inverseSampleRate * info.bpm / 60.0 : 0.0;
    phaseIncrement = finiteOrZero (static_cast<float> (increment));
    return start;
}

float LFO::syncedCyclesPerBeat (const HostPosition& info) const noexcept
{
    const int division = roundedIndex (syncRateParameter.get() * 16.0f, 0, 16);
    float beats = laws::syncBeats[static_cast<std::size_t> (division)];

    if (division < laws::firstBeatDivision)
    {
        // Bars in quarter-note beats; a host without a usable time signature counts as 4/4.
        const bool usableSignature = info.timeSigNumerator > 0 && info.timeSigDenominator > 0;
        const float numerator = usableSignature ? static_cast<float> (info.timeSigNumerator) : 4.0f;
        const float denominator = usableSignature ? static_cast<float> (info.timeSigDenominator) : 4.0f;
        beats = numerator * 4.0f / denominator * beats;
    }

    return 1.0f / beats;
}

void LFO::renewRandomSteps (float start) noexcept
{
    // One draw per block keeps the source's sequence independent of the waveform. The held
    // value that is not being output renews once the phase has passed 0 (wrap) or 0.5.
    const float draw = 2.0f * random.nextFloat() - 1.0f;

    if (start - phaseIncrement < 0.0f)
        secondHalfValue = draw;
    else if (start > 0.5f && start - phaseIncrement < 0.5f)
        firstHalfValue = draw;
}

float LFO::setOffset (float sampleOffset) noexcept
{
    float w = 0.0f;

    if (waveformIndex >= sine && waveformIndex <= randomSteps)
    {
        const float fractionOfBlock = blockLength > 0 ? sampleOffset * phaseIncrement / static_cast<float> (blockLength) : 0.0f;

        // The constant 10 keeps the usual sum positive; floor still wraps correctly when a fast
        // synced rate over a long block makes the increment larger than that.
        float q = 10.0f - phaseIncrement;
        q = q + phase;
        q = q + fractionOfBlock;
        q = q + phaseParameter.get();
        q = q + 0.5f;
        float p = q - std::floor (q);
        if (p >= 1.0f) // a tiny negative q rounds up to exactly 1
            p = 0.0f;

        w = rawOutput (p);
    }

    value = finiteOrZero (0.5f * w);
    return value;
}

float LFO::rawOutput (float p) const noexcept
{
    switch (waveformIndex)
    {
        case sine:
            return std::sin (juce::MathConstants<float>::twoPi * p);
        case triangle:
            if (p < 0.25f)
                return 4.0f * p;
            if (p < 0.75f)
                return 2.0f - 4.0f * p;
            return 4.0f * p - 4.0f;
        case square:
            return p < 0.5f ? -1.0f : 1.0f;
        case saw:
            return std::fmod (2.0f * p + 1.0f, 2.0f) - 1.0f;
        case randomSteps:
            return p < 0.5f ? firstHalfValue : secondHalfValue;
        default:
            return 0.0f;
    }
}
} // namespace torvane
