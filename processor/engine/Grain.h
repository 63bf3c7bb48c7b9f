#pragma once

#include <array>

namespace torvane
{
// One slot of the grain pool: a windowed, pitch-shifted read of the history.
struct Grain
{
    int length = 0;      // output samples
    int elapsed = 0;     // output samples already rendered
    int startOffset = 0; // where in the current block the next output sample goes
    int readStart = 0;   // history index of the first source sample
    int window = 0;      // window table 0..4
    float windowIncrement = 0.0f;
    float gain = 0.0f;
    float rate = 0.0f; // source samples per output sample; negative plays backwards
    float feedbackGain = 0.0f;
    float panLeft = 0.0f;
    float panRight = 0.0f;
    bool active = false;
    bool highQuality = false; // read band-limited, at a double-precision position
};

// A fixed pool: a grain that finds no free slot is dropped.
inline constexpr int maxGrains = 100;
using GrainPool = std::array<Grain, maxGrains>;
} // namespace torvane
