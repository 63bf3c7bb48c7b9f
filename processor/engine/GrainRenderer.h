#pragma once

#include "processor/engine/BandLimitedHistory.h"
#include "processor/engine/Grain.h"
#include "processor/engine/WindowTable.h"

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
        const BandLimitedHistory* bands = nullptr; // low-passed copies for high-quality grains
    };

    static void render (GrainPool& grains, const WindowTables& windows, const Target& target) noexcept;

    // The per-sample kernel of linear reading: SSE2 everywhere, AVX2 with FMA where the
    // processor has them (chosen when the plug-in loads). The two agree to rounding.
    enum class Kernel
    {
        sse2,
        avx2
    };
    static bool setKernel (Kernel kernel) noexcept; // false, and no change, if the processor lacks it
    static Kernel getKernel() noexcept;
    static const char* getKernelName() noexcept;

    // Renders `count` output samples of one grain from its elapsed position on, without
    // advancing it. Exposed so that tests can compare it with a plain reading of the rules.
    static void renderGrain (const Grain& grain, const WindowTable& window, const Target& target, int count) noexcept;

    // The same for a high-quality grain: the position in double precision, a four-point cubic
    // (Catmull-Rom) between frames, and, faster than 1×, the low-passed copy for its rate once
    // the copies are ready.
    static void renderHighQualityGrain (const Grain& grain, const WindowTable& window, const Target& target, int count) noexcept;
};
} // namespace torvane
