#pragma once

// The checks of torvane-vst3-validator and what they share: the loaded module, a host context,
// fresh plug-in instances, the failure report, and starting and stopping the audio processing.

#include "../vst3_host/ProcessBlock.h"
#include "../vst3_host/Vst3Plugin.h"

#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <random>
#include <string>
#include <vector>

namespace validator
{
using namespace Steinberg;
using vst3host::Plugin;
using vst3host::ProcessBlock;

// Records a failed expectation under the running check's name, and says whether it held.
bool expect (bool held, const std::string& what);
extern std::string runningCheck;
int failuresSoFar();

class Host
{
public:
    explicit Host (std::unique_ptr<vst3host::Module> loaded) : module (std::move (loaded)) {}

    IPluginFactory& factory() { return module->factory(); }
    FUnknown* context() { return &application; }
    // A new instance, initialised and connected; null (and a failure) when it cannot be made.
    std::unique_ptr<Plugin> open (vst3host::Connection connection = vst3host::Connection::proxied);

private:
    std::unique_ptr<vst3host::Module> module;
    Vst::HostApplication application;
};

// Output above this, for an input at half of full scale, means that something runs away.
constexpr double outputBound = 16.0;
// The largest output peak that play has seen, for the report.
double largestPeak();

struct Setup
{
    double sampleRate = 48000.0;
    int32 maxBlock = 512;
    int32 sampleSize = Vst::kSample32;
    int32 mode = Vst::kRealtime;
};

// setupProcessing, setActive and setProcessing, each expected to succeed.
bool start (Plugin& plugin, const Setup& setup);
void stop (Plugin& plugin);

// Processes seconds of a sine in blocks of random lengths up to maxBlock (all of maxBlock when
// not variable); every output sample must be finite and bounded. Returns the peak of the output
// over the second half.
template <typename Sample>
double play (Plugin& plugin, ProcessBlock<Sample>& block, double seconds, int maxBlock, std::mt19937& random,
             bool variable = true);

std::vector<Vst::ParameterInfo> parameterInfos (Vst::IEditController& controller);
// The parameter titled so; a failure when there is none.
bool findParameter (Vst::IEditController& controller, const std::u16string& title, Vst::ParameterInfo& info);
std::u16string textOf (Vst::IEditController& controller, Vst::ParamID id, Vst::ParamValue value);
std::string utf8 (const std::u16string& text);

// The plug-in's saved state (component or controller).
std::vector<char> saveComponent (Plugin& plugin);
std::vector<char> saveController (Plugin& plugin);
// Hands a saved state to the component, then to the controller, as a host restores a project;
// the component's answer.
tresult restore (Plugin& plugin, const std::vector<char>& state);

// The checks, by group.
void checkFactory (Host&);
void checkLifecycle (Host&);
void checkParameterInfo (Host&);
void checkParameterRoundTrips (Host&);
void checkUnitsAndPrograms (Host&);
void checkQuality (Host&);
void checkBuses (Host&);
void checkSpeakerArrangements (Host&);
void checkSetups (Host&);
void checkProcessEdgeCases (Host&);
void checkTransport (Host&);
void checkAutomation (Host&);
void checkBypass (Host&);
void checkSuspendResume (Host&);
void checkComponentState (Host&);
void checkHostileState (Host&);
void checkControllerState (Host&);
void checkStateWhileProcessing (Host&);
void checkEditorView (Host&);
} // namespace validator
