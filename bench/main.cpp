#include "processor/engine/GrainRenderer.h"

#include <benchmark/benchmark.h>

int main (int argc, char** argv)
{
    // Which per-sample grain kernel this processor runs unless a benchmark picks one.
    benchmark::AddCustomContext ("grain kernel", torvane::GrainRenderer::getKernelName());
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
