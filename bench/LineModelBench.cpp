#include "modulation/LineIds.h"
#include "modulation/ValueTreeControl.h"

#include <benchmark/benchmark.h>

#include <atomic>

using namespace torvane;

// One getLineValue call as the grain engine makes it: a line with spread, offset and LFO
// amounts on every point, evaluated at positions spread over the timeline.
static void lineValue (benchmark::State& state)
{
    const int numPoints = static_cast<int> (state.range (0));
    RandomSource random {1};
    LFO lfo1 {random}, lfo2 {random};
    lfo1.value = 0.2f;
    lfo2.value = -0.3f;
    std::atomic<float> offset {0.6f};

    ValueTreeControl line (lineIds::pan);
    line.random = &random;
    line.lfo1Source = &lfo1;
    line.lfo2Source = &lfo2;
    line.offsetParameter = {&offset, 0.5f};
    for (int i = 0; i < numPoints; ++i)
        line.addPoint (-1, static_cast<float> (i) / static_cast<float> (numPoints - 1), 0.5f, 0.5f, 0.5f, 0.25f, 0.25f, false);

    float t = 0.0f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (line.getLineValue (t));
        t += 0.6180339f; // golden-ratio steps cover the timeline evenly
        if (t >= 1.0f)
            t -= 1.0f;
    }
}
BENCHMARK (lineValue)->Arg (3)->Arg (64)->Arg (LineSnapshot::maxPoints);
