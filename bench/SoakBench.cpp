#include "EngineBench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace torvane;

namespace
{
// Resident set size from /proc (Linux); 0 where it cannot be read.
double residentBytes()
{
    std::ifstream statm ("/proc/self/statm");
    long total = 0, resident = 0;
    if (! (statm >> total >> resident))
        return 0.0;
    return static_cast<double> (resident) * static_cast<double> (sysconf (_SC_PAGESIZE));
}

// An hour of the heaviest load with feedback: the output must stay finite and bounded (the
// feedback limiter holds the loop) and memory flat (nothing allocates while processing).
void soak (benchmark::State& state)
{
    constexpr double seconds = 3600.0;
    constexpr float bound = 16.0f; // +24 dB: far above this load's output (about 1), far below a runaway loop
    constexpr double allowedGrowth = 1 << 20;

    for (auto _ : state)
    {
        bench::EngineBench engine;
        engine.setWorstCase (0.8f);
        engine.processSeconds (11.0);
        const double startBytes = residentBytes();

        float peak = 0.0f;
        double largestBytes = startBytes;
        const auto blocks = static_cast<long> (seconds * bench::sampleRate / bench::blockSize);
        for (long n = 0; n < blocks; ++n)
        {
            engine.processBlock();
            const auto& output = engine.getOutput();
            bool inBounds = true;
            for (int ch = 0; ch < output.getNumChannels(); ++ch)
                for (int i = 0; i < output.getNumSamples(); ++i)
                {
                    const float magnitude = std::abs (output.getSample (ch, i));
                    inBounds = inBounds && magnitude <= bound; // false for NaN and infinity
                    peak = std::max (peak, magnitude);
                }
            if (! inBounds)
            {
                const auto when = std::to_string (static_cast<double> (n) * bench::blockSize / bench::sampleRate);
                state.SkipWithError (("output left its bound after " + when + " s").c_str());
                return;
            }
            if (n % 4096 == 0)
                largestBytes = std::max (largestBytes, residentBytes());
        }

        state.counters["peak"] = peak;
        state.counters["rssGrowthKiB"] = (largestBytes - startBytes) / 1024.0;
        state.counters["seconds"] = seconds;
        if (largestBytes - startBytes > allowedGrowth)
            state.SkipWithError ("resident memory grew while processing");
    }
}
} // namespace

BENCHMARK (soak)->Iterations (1)->Unit (benchmark::kSecond);
