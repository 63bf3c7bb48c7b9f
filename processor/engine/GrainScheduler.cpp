/*
 * Starts grains at a fixed interval set by grain length and density, carrying the count in
 * grainCounter across blocks so that intervals span block boundaries. Each start draws a history
 * position from the position distribution, reads the gain, pan, reverse, pitch and feedback lines
 * at that position, and stores the grain in the first inactive pool slot. readStartFor turns the
 * position into a delay behind writePosition, clamped to what the ring can serve while the grain
 * plays.
 */
#include "processor/engine/GrainScheduler.h"

#include "modulation/ParameterLaws.h"
#include "processor/engine/WindowTable.h"

#include <algorithm>
#include <cmath>

namespace torvane
{
GrainScheduler::GrainScheduler (Lines linesToRead, LFO& firstLfo, LFO& secondLfo, RandomSource& randomSource) noexcept
    : lines (linesToRead), lfo1 (firstLfo), lfo2 (secondLfo), random (randomSource)
{
}

GrainScheduler::Timing GrainScheduler::timingFor (float grainLength, float grainDensity, int sampleRate) noexcept
{
    const auto lengthSamples = static_cast<float> (sampleRate * laws::grainLengthSeconds (grainLength));
    const float density = laws::grainDensity (grainDensity);
    // Worked numbers: 4800 length samples at density 4 give an interval of 1200 samples.
    const float ratio = lengthSamples / density;
    // Below 5 kHz the interval would round to 0; the guard also catches NaN.
    const int interval = ratio >= 1.0f ? static_cast<int> (std::lround (ratio)) : 1;
    return {std::max (1, static_cast<int> (lengthSamples)), density, interval};
}

int GrainScheduler::readStartFor (float position, float rate, int length, const Block& block) noexcept
{
    const int h = block.historyLength;
    const auto lengthF = static_cast<float> (length);
    // The frames the grain travels beyond its own length: rate 2 over 100 samples gives 100, rate
    // 0.5 gives -50, and rate -1 gives -200.
    const int extra = static_cast<int> (std::ceil (lengthF * rate) - lengthF);

    // A grain never reads past the newest input (a forward grain reads ahead of its start), and
    // never from input older than the ring holds when the grain ends (one block's margin, as the
    // ring moves on while the grain plays).
    const int minDelay =
        static_cast<int> (block.freeze * lengthF * rate + static_cast<float> (std::max (extra, 0) + block.numSamples));
    const int maxDelay =
        h - static_cast<int> ((1.0f - block.freeze) * static_cast<float> (block.numSamples)) + std::min (extra, 0);
    const int wanted = static_cast<int> (position * static_cast<float> (h));
    const int delay = wanted < minDelay ? minDelay : std::min (wanted, maxDelay);

    // Adding h keeps the dividend non-negative while delay ≤ writePosition + h; the next line
    // covers larger delays, since % can yield a negative result.
    const int start = (block.writePosition + h - delay) % h;
    return start < 0 ? start + h : start;
}

void GrainScheduler::startGrains (const Block& block, GrainPool& grains) noexcept
{
    if (block.historyLength <= 0 || block.sampleRate <= 0)
        return;

    const auto timing = timingFor (block.grainLength, block.grainDensity, block.sampleRate);
    // Recomputed only when density changes: density 4 gives 0.5.
    if (timing.density != lastDensity)
        densityGain = std::sqrt (1.0f / timing.density);
    lastDensity = timing.density;

    // Counted samples beyond this block (after the interval shrank) pass without grains.
    grainCounter += block.numSamples;
    while (grainCounter >= timing.interval)
    {
        grainCounter -= timing.interval;
        // The remaining count is the grain's offset in the block, so offsets past the block are
        // skipped. With 64 samples, an interval of 100 and the counter at 900, the counter reaches
        // 964, passes 864 down to 164 unused, and starts one grain at 64.
        if (grainCounter <= block.numSamples)
            startGrain (block, grainCounter, timing.length, grains);
    }
}

void GrainScheduler::startGrain (const Block& block, int startOffset, int length, GrainPool& grains) noexcept
{
    float position = 0.0f;
    {
        ValueTreeControl::SnapshotReader positionPoints (lines.position);
        // The weights use the LFO values the previous grain start left.
        const PositionDistribution::Modulation modulation {lines.position.offsetParameter.get(), lfo1.value, lfo2.value};
        // A failed draw starts no grain and leaves the LFO offsets as they were.
        if (! distribution.draw (*positionPoints, modulation, random, position))
            return;
    }

    lfo1.setOffset (static_cast<float> (startOffset));
    lfo2.setOffset (static_cast<float> (startOffset));

    const int window = std::clamp (static_cast<int> (block.grainWindow), 0, 4);
    const float g = lines.gain.getLineValue (position);
    const float p = lines.pan.getLineValue (position);
    const float u = random.nextFloat();
    const float v = lines.reverse.getLineValue (position);
    const float q = lines.pitch.getLineValue (position);
    const float f = lines.feedback.getLineValue (position);

    Grain grain;
    grain.gain = normalisedToGain (g);
    const float theta = p * juce::MathConstants<float>::halfPi;
    grain.panLeft = std::sin (theta);
    grain.panRight = std::cos (theta);
    // Pitch 0, 0.5 and 1 give rates 0.5, 1 and 2; the reverse line is the chance that u falls
    // below it and flips the direction.
    grain.rate = std::exp2 (2.0f * q - 1.0f);
    if (u < v)
        grain.rate = -grain.rate;
    // Feedback is centred on 0.5 and is zero while freeze is 1.
    grain.feedbackGain = (f - 0.5f) * ((1.0f - block.freeze) * windowFeedbackScale (window)) * densityGain;
    grain.window = window;
    grain.length = length;
    grain.windowIncrement = 1.0f / static_cast<float> (length);
    grain.elapsed = 0;
    grain.startOffset = startOffset;
    grain.readStart = readStartFor (position, grain.rate, length, block);
    grain.highQuality = block.highQuality;
    grain.active = true;

    auto slot = std::find_if (grains.begin(), grains.end(), [] (const Grain& candidate) { return ! candidate.active; });
    // With every slot active, the grain is counted as dropped and discarded.
    if (slot == grains.end())
    {
        ++droppedGrains;
        return;
    }
    *slot = grain;
}
} // namespace torvane
