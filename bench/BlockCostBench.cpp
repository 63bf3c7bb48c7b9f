#include "EngineBench.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace torvane;

namespace
{
// The same stretch of audio at the default settings, cut into blocks of one length at one
// sample rate: what small blocks and high rates cost beyond the samples themselves. Each
// iteration renders 92.9 ms of audio (4096 samples at 44.1 kHz), so CPU times compare directly
// across rows; tools/bench.sh divides them by the 512-sample, 44.1 kHz row.
void blockCost (benchmark::State& state)
{
    const auto rate = static_cast<double> (state.range (0));
    const auto blockLength = static_cast<int> (state.range (1));
    bench::EngineBench engine (rate, blockLength);
    engine.processSeconds (2.0); // the pool settles at the defaults' overlap

    const int blocks = std::max (1, static_cast<int> (std::lround (4096.0 / bench::sampleRate * rate / blockLength)));
    for (auto _ : state)
        for (int n = 0; n < blocks; ++n)
            engine.processBlock();

    state.counters["realtime"] =
        benchmark::Counter (static_cast<double> (state.iterations()) * blocks * blockLength / rate, benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (blockCost)
    ->ArgNames ({"rate", "block"})
    ->Args ({44100, 512})
    ->Args ({44100, 64})
    ->Args ({44100, 32})
    ->Args ({44100, 16})
    ->Args ({96000, 512})
    ->Args ({192000, 512})
    ->Unit (benchmark::kMicrosecond);
