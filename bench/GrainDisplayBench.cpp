#include "processor/engine/GrainDisplay.h"

#include <benchmark/benchmark.h>

using namespace torvane;

namespace
{
// A full pool: 100 grains at spread places, half of them reversed, some past the ring's ends.
GrainPool fullPool()
{
    GrainPool pool {};
    for (int i = 0; i < maxGrains; ++i)
    {
        auto& grain = pool[static_cast<size_t> (i)];
        grain.active = true;
        grain.readStart = i * 4410;
        grain.elapsed = i * 97;
        grain.rate = (i % 2 == 0 ? 1.0f : -1.0f) * (0.5f + static_cast<float> (i) / 100.0f);
        grain.gain = static_cast<float> (i) / 100.0f;
        grain.panLeft = 0.6f;
        grain.panRight = 0.8f;
    }
    return pool;
}
} // namespace

// What the audio thread adds to a block: placing and handing over every grain of a full pool.
static void grainDisplayPublish (benchmark::State& state)
{
    GrainDisplay display;
    const auto pool = fullPool();
    int writePosition = 0;
    for (auto _ : state)
    {
        display.publish (pool, 441000, writePosition);
        writePosition = (writePosition + 512) % 441000;
        benchmark::ClobberMemory();
    }
}
BENCHMARK (grainDisplayPublish)->Unit (benchmark::kMicrosecond);

// What the editor spends per frame to take the newest grains.
static void grainDisplayRead (benchmark::State& state)
{
    GrainDisplay display;
    const auto pool = fullPool();
    GrainDisplay::Marks marks;
    for (auto _ : state)
    {
        display.publish (pool, 441000, 0);
        benchmark::DoNotOptimize (display.read (marks));
    }
}
BENCHMARK (grainDisplayRead)->Unit (benchmark::kMicrosecond);
