#include "EngineBench.h"
#include "processor/engine/GrainRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

using namespace torvane;

namespace
{
enum class Load
{
    defaults,
    worstCase,
    worstCaseWithFeedback
};

// The per-sample kernel and reading: what the processor chose, or one of them forced.
enum class Path
{
    chosen,
    sse2,
    avx2,
    highQuality,
    highQualitySse2
};

// The whole processBlock at 44.1 kHz in 512-sample stereo blocks. Reported per CPU second:
// seconds of audio (the realtime factor) and grain-samples, one grain producing one sample of
// one output channel.
void processBlock (benchmark::State& state, Load load, Path path)
{
    const auto chosen = GrainRenderer::getKernel();
    const bool sse2 = path == Path::sse2 || path == Path::highQualitySse2;
    const bool highQuality = path == Path::highQuality || path == Path::highQualitySse2;
    if ((sse2 && ! GrainRenderer::setKernel (GrainRenderer::Kernel::sse2)) ||
        (path == Path::avx2 && ! GrainRenderer::setKernel (GrainRenderer::Kernel::avx2)))
    {
        state.SkipWithError ("this processor cannot run that kernel");
        return;
    }
    state.SetLabel (std::string (GrainRenderer::getKernelName()) + (highQuality ? ", HQ" : ", Linear"));

    bench::EngineBench engine;
    if (load != Load::defaults)
        engine.setWorstCase (load == Load::worstCaseWithFeedback ? 0.8f : 0.5f);
    if (highQuality)
        engine.setParameter ("quality", 1.0f);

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
    GrainRenderer::setKernel (chosen);
}
} // namespace

BENCHMARK_CAPTURE (processBlock, defaults, Load::defaults, Path::chosen)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (processBlock, worstCase, Load::worstCase, Path::chosen)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (processBlock, worstCaseFeedback, Load::worstCaseWithFeedback, Path::chosen)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (processBlock, worstCaseFeedbackSse2, Load::worstCaseWithFeedback, Path::sse2)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (processBlock, worstCaseFeedbackAvx2, Load::worstCaseWithFeedback, Path::avx2)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (processBlock, worstCaseFeedbackHQ, Load::worstCaseWithFeedback, Path::highQuality)
    ->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (processBlock, worstCaseFeedbackHQSse2, Load::worstCaseWithFeedback, Path::highQualitySse2)
    ->Unit (benchmark::kMicrosecond);

// What publishing the grains for the editor costs at the worst case: two identical engines (one
// seed, one input), one publishing and one not, process the same blocks in turn, in alternating
// order, so both meet the same machine load. Each block is timed on the thread's CPU clock and
// the medians are reported, so that another process taking the core now and then shifts
// neither side: microseconds per block each way, and the extra share that publishing takes.
static void processBlockPublishingCost (benchmark::State& state)
{
    bench::EngineBench publishing, silent;
    silent.getProcessor().getGranulator().publishingGrains = false;
    for (auto* engine : {&publishing, &silent})
    {
        engine->setWorstCase (0.5f);
        engine->processSeconds (11.0);
    }

    const auto timed = [] (bench::EngineBench& engine)
    {
        timespec start {}, end {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &start);
        engine.processBlock();
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &end);
        return 1.0e6 * static_cast<double> (end.tv_sec - start.tv_sec) +
               1.0e-3 * static_cast<double> (end.tv_nsec - start.tv_nsec);
    };

    std::vector<double> withDisplay, without;
    bool publishingFirst = true;
    for (auto _ : state)
    {
        if (publishingFirst)
        {
            withDisplay.push_back (timed (publishing));
            without.push_back (timed (silent));
        }
        else
        {
            without.push_back (timed (silent));
            withDisplay.push_back (timed (publishing));
        }
        publishingFirst = ! publishingFirst;
    }

    const auto median = [] (std::vector<double>& times)
    {
        std::nth_element (times.begin(), times.begin() + static_cast<long> (times.size() / 2), times.end());
        return times[times.size() / 2];
    };
    const double on = median (withDisplay), off = median (without);
    state.counters["publishingMicros"] = on;
    state.counters["unpublishedMicros"] = off;
    state.counters["extraPercent"] = 100.0 * (on - off) / off;
}
BENCHMARK (processBlockPublishingCost)->Unit (benchmark::kMicrosecond);
