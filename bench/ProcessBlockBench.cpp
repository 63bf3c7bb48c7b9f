#include "EngineBench.h"

#include <benchmark/benchmark.h>

using namespace torvane;

namespace
{
enum class Load
{
    defaults,
    worstCase,
    worstCaseWithFeedback
};

// The whole processBlock at 44.1 kHz in 512-sample stereo blocks. Reported per CPU second:
// seconds of audio (the realtime factor) and grain-samples, one grain producing one sample of
// one output channel.
void processBlock (benchmark::State& state, Load load)
{
    bench::EngineBench engine;
    if (load != Load::defaults)
        engine.setWorstCase (load == Load::worstCaseWithFeedback ? 0.8f : 0.5f);

    // Longer than the history, so the pool is full and the ring holds input everywhere.
    engine.processSeconds (11.0);

    double grainSamples = 0.0;
    for (auto _ : state)
    {
        engine.processBlock();
        grainSamples += engine.activeGrains();
    }

    const auto blocks = static_cast<double> (state.iterations());
    state.counters["realtime"] = benchmark::Counter (blocks * bench::blockSize / bench::sampleRate, benchmark::Counter::kIsRate);
    state.counters["grainSamples"] = benchmark::Counter (grainSamples * bench::blockSize * 2.0, benchmark::Counter::kIsRate);
    state.counters["grains"] = grainSamples / blocks;
}
} // namespace

BENCHMARK_CAPTURE (processBlock, defaults, Load::defaults)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (processBlock, worstCase, Load::worstCase)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (processBlock, worstCaseFeedback, Load::worstCaseWithFeedback)->Unit (benchmark::kMicrosecond);
