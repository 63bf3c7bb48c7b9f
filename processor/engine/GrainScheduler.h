#pragma once

#include "modulation/LFO.h"
#include "modulation/ValueTreeControl.h"
#include "processor/engine/Grain.h"
#include "processor/engine/PositionDistribution.h"

namespace torvane
{
// Starts grains at a steady rate set by the grain length and density. Each new grain draws its
// place in the history from the position line, reads the other five lines there, and is given
// its gain, pan, direction, pitch, feedback and the history index it starts reading at.
class GrainScheduler
{
public:
    struct Lines
    {
        ValueTreeControl& position;
        ValueTreeControl& gain;
        ValueTreeControl& pan;
        ValueTreeControl& reverse;
        ValueTreeControl& pitch;
        ValueTreeControl& feedback;
    };

    // What one block (or chunk of a block) brings to the scheduler.
    struct Block
    {
        int numSamples = 0;
        float freeze = 0.0f; // 0 or 1, held for the block
        int sampleRate = 0;
        int historyLength = 0;
        int writePosition = 0; // after this block's write-back
        float grainLength = 0; // parameter values, 0..1
        float grainDensity = 0;
        float grainWindow = 0; // 0..4
        bool highQuality = false;
    };

    GrainScheduler (Lines lines, LFO& lfo1, LFO& lfo2, RandomSource& random) noexcept;

    void startGrains (const Block& block, GrainPool& grains) noexcept;

    // The scheduler's arithmetic, exposed for checks.
    struct Timing
    {
        int length;    // grain length in samples
        float density; // 1..100
        int interval;  // samples between grain starts, at least 1
    };
    static Timing timingFor (float grainLength, float grainDensity, int sampleRate) noexcept;
    static int readStartFor (float position, float rate, int length, const Block& block) noexcept;

    int getGrainCounter() const noexcept { return grainCounter; }
    float getDensityGain() const noexcept { return densityGain; }
    int getDroppedGrains() const noexcept { return droppedGrains; }

private:
    void startGrain (const Block& block, int startOffset, int length, GrainPool& grains) noexcept;

    Lines lines;
    LFO& lfo1;
    LFO& lfo2;
    RandomSource& random;
    PositionDistribution distribution;

    int grainCounter = 0;
    float densityGain = 1.0f;
    float lastDensity = 0.0f;
    int droppedGrains = 0;
};
} // namespace torvane
