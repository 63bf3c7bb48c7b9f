// torvane-vst3-validator: loads the built VST3 with the SDK's interfaces alone and puts it
// through what a strict plug-in validator asks of it: factory and classes, lifecycle,
// parameters and their texts, units and programs, buses and speaker arrangements, processing at
// every common rate, block size and sample size, hostile process calls and transports,
// automation with sample offsets, suspend and resume, saved states (hostile ones included) and
// the editor's view. Each failure names its check; the last line counts the checks.
// Usage: torvane-vst3-validator PATH/TO/Torvane.vst3 [CHECK-NAME-PART]

#include "Validator.h"

#include <chrono>
#include <iostream>

int main (int argc, char* argv[])
{
    using namespace validator;
    if (argc < 2)
    {
        std::cerr << "usage: torvane-vst3-validator PATH/TO/Torvane.vst3 [CHECK-NAME-PART]" << std::endl;
        return 2;
    }
    std::string error;
    auto module = vst3host::Module::load (argv[1], error);
    if (module == nullptr)
    {
        std::cerr << "FAIL: " << error << std::endl;
        return 1;
    }
    Host host (std::move (module));

    const struct
    {
        const char* name;
        void (*run) (Host&);
    } checks[] {
        {"factory and classes", checkFactory},
        {"initialise, terminate, connect", checkLifecycle},
        {"parameter info", checkParameterInfo},
        {"parameter values and texts", checkParameterRoundTrips},
        {"units and programs", checkUnitsAndPrograms},
        {"Quality", checkQuality},
        {"buses", checkBuses},
        {"speaker arrangements", checkSpeakerArrangements},
        {"sample rates, block and sample sizes", checkSetups},
        {"hostile process calls", checkProcessEdgeCases},
        {"transports", checkTransport},
        {"automation with sample offsets", checkAutomation},
        {"bypass", checkBypass},
        {"suspend and resume", checkSuspendResume},
        {"component state", checkComponentState},
        {"hostile states", checkHostileState},
        {"controller state", checkControllerState},
        {"state saved and restored while processing", checkStateWhileProcessing},
        {"editor view", checkEditorView},
    };

    const std::string only = argc > 2 ? argv[2] : "";
    int passed = 0, failed = 0;
    for (const auto& check : checks)
    {
        if (std::string (check.name).find (only) == std::string::npos)
            continue;
        runningCheck = check.name;
        const int before = failuresSoFar();
        const auto started = std::chrono::steady_clock::now();
        check.run (host);
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - started).count();
        const bool ok = failuresSoFar() == before;
        (ok ? passed : failed) += 1;
        std::cout << (ok ? "PASS " : "FAIL ") << check.name << " (" << ms << " ms)" << std::endl;
    }
    std::cout << "largest output peak " << largestPeak() << " for a sine at half of full scale (bound " << outputBound << ")"
              << std::endl;
    std::cout << passed << " passed, " << failed << " failed" << std::endl;
    return failed == 0 && passed > 0 ? 0 : 1;
}
