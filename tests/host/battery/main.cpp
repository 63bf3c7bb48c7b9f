// torvane-plugin-battery: loads the built VST3 or LV2 through the framework's own hosting code,
// on a real (virtual) X display, and runs the battery of a strict plug-in validator through it.
// Each failure names its check; the last line counts the checks.
// Usage: torvane-plugin-battery vst3|lv2 FOLDER_WITH_THE_BUNDLE [CHECK-NAME-PART]

#include "../framework_host/LoadPlugin.h"
#include "Battery.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
using namespace torvane::battery;

int runBattery (const juce::StringArray& arguments)
{
    if (arguments.size() < 2)
    {
        std::cerr << "usage: torvane-plugin-battery vst3|lv2 FOLDER_WITH_THE_BUNDLE [CHECK-NAME-PART]" << std::endl;
        return 2;
    }
    auto plugin = torvane::host::loadPlugin (
        arguments[0], juce::File::getCurrentWorkingDirectory().getChildFile (arguments[1]).getFullPathName());
    if (plugin == nullptr)
        return 1;

    const struct
    {
        const char* name;
        void (*run) (juce::AudioPluginInstance&);
    } checks[] {
        {"parameters and texts", checkParameters},
        {"rates and block sizes under automation", checkRatesAndBlockSizes},
        {"automation from other threads", checkAutomationFromAnotherThread},
        {"layouts", checkLayouts},
        {"reset and offline processing", checkResetAndNonRealtime},
        {"bypass", checkBypass},
        {"state", checkState},
        {"restore while processing", checkRestoreWhileProcessing},
        {"editor while processing", checkEditorWhileProcessing},
    };
    const auto only = arguments[2].toStdString();
    int passed = 0, failed = 0;
    for (const auto& check : checks)
    {
        // The parameters check keeps the defaults that the others start from.
        if (std::string (check.name).find (only) == std::string::npos && check.run != checkParameters)
            continue;
        runningCheck = check.name;
        const int before = failuresSoFar();
        const auto started = juce::Time::getMillisecondCounterHiRes();
        check.run (*plugin);
        const bool ok = failuresSoFar() == before;
        (ok ? passed : failed) += 1;
        std::cout << arguments[0] << (ok ? ": PASS " : ": FAIL ") << check.name << " ("
                  << juce::roundToInt (juce::Time::getMillisecondCounterHiRes() - started) << " ms)" << std::endl;
    }
    plugin->releaseResources();
    plugin.reset();
    std::cout << "largest output peak " << largestPeak() << " for noise at half of full scale (bound " << outputBound << ")"
              << std::endl;
    std::cout << passed << " passed, " << failed << " failed" << std::endl;
    return failed == 0 && passed > 0 ? 0 : 1;
}

// A framework application, as a host built on the framework is: it owns the X connection and its
// error handling.
class BatteryApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "torvane-plugin-battery"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        juce::MessageManager::callAsync (
            [this]
            {
                setApplicationReturnValue (runBattery (getCommandLineParameterArray()));
                quit();
            });
    }

    void shutdown() override {}
};
} // namespace

START_JUCE_APPLICATION (BatteryApplication)
