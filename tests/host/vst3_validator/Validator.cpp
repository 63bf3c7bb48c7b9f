/*
 * Supplies the shared machinery for all checks: failure reporting, opening instances, the
 * lifecycle calls, timed playback, parameter lookup and saving or restoring states. expect counts
 * failures and prints them tagged with runningCheck. start and stop wrap
 * setupProcessing/setActive/setProcessing in order and in reverse, and play sends blocks until a
 * duration is covered while tracking peaks. The failure count and largest peak persist across all
 * checks in the process and are read through failuresSoFar and largestPeak.
 */
#include "Validator.h"

#include <base/source/fstring.h>
#include <public.sdk/source/common/memorystream.h>

#include <iostream>

namespace validator
{
namespace
{
    // The count covers every failed expect since the program began; nothing here resets it.
    int failuresNow = 0;
    // This is the highest block peak play has seen across all calls.
    double largestPeakSeen = 0.0;
} // namespace

double largestPeak() { return largestPeakSeen; }

// The name printed in brackets on each failure line.
std::string runningCheck;

int failuresSoFar() { return failuresNow; }

// Returns the condition, so callers can chain or guard steps with it.
bool expect (bool held, const std::string& what)
{
    if (! held)
    {
        // A check that fails many times says so a few times, then only counts.
        if (++failuresNow <= 200)
            std::cerr << "FAIL [" << runningCheck << "] " << what << std::endl;
    }
    return held;
}

std::unique_ptr<Plugin> Host::open (vst3host::Connection connection)
{
    std::string error;
    // On failure, error holds the reason, and it is added to the reported failure.
    auto plugin = Plugin::create (factory(), context(), connection, error);
    expect (plugin != nullptr, "cannot open an instance: " + error);
    return plugin;
}

bool start (Plugin& plugin, const Setup& setup)
{
    Vst::ProcessSetup processSetup {setup.mode, setup.sampleSize, setup.maxBlock, setup.sampleRate};
    const auto name =
        std::to_string (static_cast<int> (setup.sampleRate)) + " Hz, blocks up to " + std::to_string (setup.maxBlock);
    // The order is setup, then activate, then process. Short-circuiting skips later steps once one
    // fails. The name reads, for example, "48000 Hz, blocks up to 512".
    return expect (plugin.processor->setupProcessing (processSetup) == kResultOk, "setupProcessing refused " + name) &&
           expect (plugin.component->setActive (true) == kResultOk, "setActive (true) failed at " + name) &&
           expect (plugin.processor->setProcessing (true) == kResultOk, "setProcessing (true) failed at " + name);
}

void stop (Plugin& plugin)
{
    // These steps run in the reverse order of start, and both are attempted even if the first
    // fails.
    expect (plugin.processor->setProcessing (false) == kResultOk, "setProcessing (false) failed");
    expect (plugin.component->setActive (false) == kResultOk, "setActive (false) failed");
}

template <typename Sample>
double play (Plugin& plugin, ProcessBlock<Sample>& block, double seconds, int maxBlock, std::mt19937& random, bool variable)
{
    // The total is duration × the context's rate; for example, 0.25 s at 48000 Hz gives 12000
    // frames.
    const auto total = static_cast<long> (seconds * block.context.sampleRate);
    std::uniform_int_distribution<int> length (1, maxBlock);
    double laterPeak = 0.0;
    for (long done = 0; done < total;)
    {
        // Each block is either a random length from 1 to maxBlock or exactly maxBlock, and the
        // last block is cut to the frames remaining.
        const int frames = static_cast<int> (std::min<long> (variable ? length (random) : maxBlock, total - done));
        block.fillInput (frames);
        if (! expect (block.process (*plugin.processor, frames) == kResultOk, "process failed"))
            return 0.0;
        const double peak = block.outputPeak (frames);
        largestPeakSeen = std::max (largestPeakSeen, peak);
        if (! expect (peak <= outputBound, "output not finite or above the bound: " + std::to_string (peak)))
            return peak;
        // Only blocks starting at or after the halfway frame count toward the returned peak, so an
        // onset alone does not pass.
        if (done >= total / 2)
            laterPeak = std::max (laterPeak, peak);
        done += frames;
    }
    return laterPeak;
}
// The template is defined in this file, so the float and double versions are instantiated here for
// the other files.
template double play (Plugin&, ProcessBlock<float>&, double, int, std::mt19937&, bool);
template double play (Plugin&, ProcessBlock<double>&, double, int, std::mt19937&, bool);

// An index whose info is refused is reported and left out, so a position in the result may not
// match the parameter index.
std::vector<Vst::ParameterInfo> parameterInfos (Vst::IEditController& controller)
{
    std::vector<Vst::ParameterInfo> infos;
    for (int32 i = 0; i < controller.getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        if (expect (controller.getParameterInfo (i, info) == kResultOk, "no info for parameter " + std::to_string (i)))
            infos.push_back (info);
    }
    return infos;
}

bool findParameter (Vst::IEditController& controller, const std::u16string& title, Vst::ParameterInfo& found)
{
    for (const auto& info : parameterInfos (controller))
        if (reinterpret_cast<const char16_t*> (info.title) == title)
            return found = info, true;
    return expect (false, "no parameter titled \"" + utf8 (title) + "\"");
}

std::u16string textOf (Vst::IEditController& controller, Vst::ParamID id, Vst::ParamValue value)
{
    Vst::String128 text {};
    // An empty string is returned when the controller gives no text for the value.
    if (controller.getParamStringByValue (id, value, text) != kResultOk)
        return {};
    return reinterpret_cast<const char16_t*> (text);
}

std::string utf8 (const std::u16string& text) { return vst3host::toUtf8 (reinterpret_cast<const Vst::TChar*> (text.c_str())); }

namespace
{
    // When getState fails, the failure is reported and an empty vector comes back.
    template <typename Save> std::vector<char> save (Save&& saveInto)
    {
        MemoryStream stream;
        if (! expect (saveInto (stream) == kResultOk, "getState failed"))
            return {};
        return {stream.getData(), stream.getData() + stream.getSize()};
    }
} // namespace

std::vector<char> saveComponent (Plugin& plugin)
{
    return save ([&] (MemoryStream& stream) { return plugin.component->getState (&stream); });
}

std::vector<char> saveController (Plugin& plugin)
{
    return save ([&] (MemoryStream& stream) { return plugin.controller->getState (&stream); });
}

// The state memory is wrapped in a stream. The component reads it first, then the controller reads
// the same bytes through setComponentState, and its result is ignored, so the return value is the
// component's alone.
tresult restore (Plugin& plugin, const std::vector<char>& state)
{
    MemoryStream stream (const_cast<char*> (state.data()), static_cast<TSize> (state.size()));
    const auto result = plugin.component->setState (&stream);
    // The stream is rewound because the component's read leaves the position wherever it stopped;
    // without this the controller would read from there.
    stream.seek (0, IBStream::kIBSeekSet, nullptr);
    plugin.controller->setComponentState (&stream);
    return result;
}
} // namespace validator
