#pragma once

#include "processor/Grain.h"
#include "processor/WindowTable.h"

namespace torvane
{
// Plays every active grain's part of a block from the history into the wet and feedback
// accumulators (interleaved stereo frames aligned with the block), then advances the grains
// and frees those that have finished.
class GrainRenderer
{
public:
    struct Target
    {
        const float* history = nullptr; // interleaved frames with one guard frame
        int historyLength = 0;
        float* wet = nullptr;      // numSamples interleaved frames
        float* feedback = nullptr; // numSamples interleaved frames
        int numSamples = 0;
    };

    static void render (GrainPool& grains, const WindowTables& windows, const Target& target) noexcept;

    // Renders `count` output samples of one grain from its elapsed position on, without
    // advancing it. Exposed so that tests can compare it with a plain reading of the rules.
    static void renderGrain (const Grain& grain, const WindowTable& window, const Target& target, int count) noexcept;
};
} // namespace torvane
