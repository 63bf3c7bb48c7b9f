// Buses and arrangements, and processing: every common setup, hostile process calls and
// transports, automation with sample offsets, bypass, suspend and resume.

#include "Validator.h"

#include <pluginterfaces/vst/vstspeaker.h>

#include <cmath>
#include <functional>
#include <limits>

namespace validator
{
namespace
{
    namespace speakers = Vst::SpeakerArr;

    // A parameter's normalised value as the component keeps it: stepped ones on their steps.
    double legal (const Vst::ParameterInfo& info, double value)
    {
        // Rounds to the nearest step when the parameter is stepped; for example, stepCount 4 and
        // value 0.6 give round(2.4) = 2, which is 0.5. A stepCount of 0 marks a continuous
        // parameter, and its value comes back unchanged.
        return info.stepCount > 0 ? std::round (value * info.stepCount) / info.stepCount : value;
    }

    bool automatable (const Vst::ParameterInfo& info)
    {
        // Both conditions must hold: kCanAutomate is set and kIsReadOnly is clear. A read-only
        // parameter never counts, even when it is also marked as automatable.
        return (info.flags & Vst::ParameterInfo::kCanAutomate) != 0 && (info.flags & Vst::ParameterInfo::kIsReadOnly) == 0;
    }
} // namespace

// Requires exactly one stereo main audio bus in each direction, named Input and Output and active
// by default, and no event buses. Queries and activations for buses that do not exist must be
// refused. It then plays with the input bus switched off.
void checkBuses (Host& host)
{
    auto plugin = host.open();
    if (plugin == nullptr)
        return;
    auto& component = *plugin->component;
    expect (component.getBusCount (Vst::kAudio, Vst::kInput) == 1 && component.getBusCount (Vst::kAudio, Vst::kOutput) == 1,
            "not one audio input and one audio output bus");
    expect (component.getBusCount (Vst::kEvent, Vst::kInput) == 0 && component.getBusCount (Vst::kEvent, Vst::kOutput) == 0,
            "event buses on an audio effect without MIDI");

    // Each direction is paired with the bus name it must carry, so one loop body covers both
    // sides.
    for (const auto& [direction, name] : {std::pair {Vst::kInput, u"Input"}, std::pair {Vst::kOutput, u"Output"}})
    {
        Vst::BusInfo info {};
        // The info fields are checked only when the query succeeds. Otherwise they would be read
        // from a zeroed struct.
        if (expect (component.getBusInfo (Vst::kAudio, direction, 0, info) == kResultOk, "no info for a main bus"))
        {
            expect (info.mediaType == Vst::kAudio && info.direction == direction, "a bus's info names another bus");
            // The name is a UTF-16 array, and the comparison reads it up to its terminator.
            expect (std::u16string (reinterpret_cast<const char16_t*> (info.name)) == name, "a bus is not named Input/Output");
            expect (info.channelCount == 2 && info.busType == Vst::kMain && (info.flags & Vst::BusInfo::kDefaultActive) != 0,
                    "a main bus is not stereo and active by default");
        }
        // Index 1 is out of range, because the count check above allows only index 0. There are no
        // event buses at all. The info struct is reused here and its contents are not read.
        expect (component.getBusInfo (Vst::kAudio, direction, 1, info) != kResultOk &&
                    component.getBusInfo (Vst::kEvent, direction, 0, info) != kResultOk,
                "info for a bus that does not exist");
        // Switching off and then on leaves the bus active. Later steps depend on the bus ending in
        // that state.
        expect (component.activateBus (Vst::kAudio, direction, 0, false) == kResultOk &&
                    component.activateBus (Vst::kAudio, direction, 0, true) == kResultOk,
                "a main bus cannot be switched off and on");
        // Index 3 is out of range, and no event bus exists, so both activations must fail.
        expect (component.activateBus (Vst::kAudio, direction, 3, true) != kResultOk &&
                    component.activateBus (Vst::kEvent, direction, 0, true) != kResultOk,
                "a bus that does not exist was activated");
    }

    // With the input bus off the host passes no input: the effect plays on from its history.
    component.activateBus (Vst::kAudio, Vst::kInput, 0, false);
    // If any step of start fails, the failure is already reported, and playing is skipped.
    if (start (*plugin, {}))
    {
        ProcessBlock<float> block (2, 2, 512);
        // Zero input buses with a null pointer match what the host passes for the switched-off
        // input bus.
        block.data.numInputs = 0;
        block.data.inputs = nullptr;
        std::mt19937 random (2);
        // The peak is not checked against a threshold here. Only play's own bound check applies,
        // because the effect may fall silent without input.
        play (*plugin, block, 0.1, 512, random);
        stop (*plugin);
    }
    // The input bus is switched back on, which restores the default-active state checked above.
    component.activateBus (Vst::kAudio, Vst::kInput, 0, true);
}

void checkSpeakerArrangements (Host& host)
{
    // Each case lists a requested input/output arrangement and whether it must be accepted. Only
    // mono and stereo combinations are.
    const struct
    {
        const char* name;
        Vst::SpeakerArrangement in, out;
        bool accepted;
    } cases[] {
        {"mono", speakers::kMono, speakers::kMono, true},
        {"mono to stereo", speakers::kMono, speakers::kStereo, true},
        {"stereo to mono", speakers::kStereo, speakers::kMono, true},
        {"stereo", speakers::kStereo, speakers::kStereo, true},
        {"5.1", speakers::k51, speakers::k51, false},
        {"stereo to 7.1", speakers::kStereo, speakers::k71Cine, false},
        {"no channels", speakers::kEmpty, speakers::kEmpty, false},
    };
    auto plugin = host.open();
    if (plugin == nullptr)
        return;
    std::mt19937 random (4);
    for (const auto& c : cases)
    {
        // The arrangements are copied because setBusArrangements takes non-const pointers.
        auto in = c.in, out = c.out;
        // One bus is requested on each side, matching the single input and output bus.
        const auto result = plugin->processor->setBusArrangements (&in, 1, &out, 1);
        expect ((result == kResultTrue) == c.accepted,
                std::string (c.name) + (c.accepted ? " refused" : " accepted, though the effect is mono or stereo"));
        // Whatever the answer, the buses now hold an arrangement the plug-in can play.
        Vst::SpeakerArrangement nowIn = 0, nowOut = 0;
        expect (plugin->processor->getBusArrangement (Vst::kInput, 0, nowIn) == kResultOk &&
                    plugin->processor->getBusArrangement (Vst::kOutput, 0, nowOut) == kResultOk,
                "no arrangement for a main bus");
        // Only an accepted request must be kept exactly. A refused one may leave any arrangement
        // of 1 or 2 channels per bus.
        if (c.accepted)
            expect (nowIn == c.in && nowOut == c.out, std::string (c.name) + " accepted but not kept");
        // getChannelCount counts the speakers in the arrangement: kMono gives 1, kStereo gives 2,
        // and kEmpty gives 0.
        const int inChannels = speakers::getChannelCount (nowIn), outChannels = speakers::getChannelCount (nowOut);
        // If a bus ended up with 0 channels or more than 2, processing is skipped, because the
        // block below would not match the bus.
        if (! expect (inChannels >= 1 && inChannels <= 2 && outChannels >= 1 && outChannels <= 2,
                      std::string ("after ") + c.name + " the buses hold " + std::to_string (inChannels) + " and " +
                          std::to_string (outChannels) + " channels"))
            continue;
        if (start (*plugin, {}))
        {
            // The block is sized from the arrangement the buses hold now, not from the request.
            // For example, an accepted "stereo to mono" gives 2 inputs and 1 output.
            ProcessBlock<float> block (inChannels, outChannels, 512);
            // play returns the peak over the latter half of 0.3 s. A peak above 1e-3 means the
            // effect sounds after the onset.
            expect (play (*plugin, block, 0.3, 512, random) > 1.0e-3, std::string ("silent after ") + c.name);
            // Arrangements change only while the plug-in is inactive.
            auto mono = speakers::kMono;
            // The plugin is active and processing here, so the mono request must not be answered
            // with kResultTrue.
            expect (plugin->processor->setBusArrangements (&mono, 1, &mono, 1) != kResultTrue,
                    "an arrangement was changed while active");
            // Stopping deactivates the plugin, so the next case's setBusArrangements call is made
            // while it is inactive.
            stop (*plugin);
        }
    }
    auto stereo = speakers::kStereo;
    Vst::SpeakerArrangement two[] {speakers::kStereo, speakers::kStereo};
    // Two input buses are requested on an effect that has one input bus.
    expect (plugin->processor->setBusArrangements (two, 2, &stereo, 1) != kResultTrue, "two input buses accepted");
}

// Checks every mix of sample rate, maximum block length and sample size the plugin offers, and
// each one must be heard. It then checks the offline and prefetch modes.
void checkSetups (Host& host)
{
    auto plugin = host.open();
    if (plugin == nullptr)
        return;
    expect (plugin->processor->canProcessSampleSize (Vst::kSample32) == kResultTrue, "cannot process 32-bit samples");
    // When 64-bit processing is not offered, every kSample64 combination is skipped below.
    const bool doubles = plugin->processor->canProcessSampleSize (Vst::kSample64) == kResultTrue;
    if (! doubles)
    {
        // The members are processMode, symbolicSampleSize, maxSamplesPerBlock and sampleRate, in
        // that order.
        Vst::ProcessSetup setup {Vst::kRealtime, Vst::kSample64, 512, 48000.0};
        expect (plugin->processor->setupProcessing (setup) != kResultOk, "64-bit setup accepted though not offered");
    }

    std::mt19937 random (5);
    // That is 4 rates × 5 block limits × up to 2 sample sizes, so up to 40 start/play/stop runs on
    // one instance.
    for (const double rate : {44100.0, 48000.0, 96000.0, 192000.0})
        for (const int32 maxBlock : {1, 17, 64, 512, 4096})
            for (const int32 size : {Vst::kSample32, Vst::kSample64})
            {
                if (size == Vst::kSample64 && ! doubles)
                    continue;
                // For example, "96000 Hz, blocks up to 17, 64-bit".
                const auto name = std::to_string (static_cast<int> (rate)) + " Hz, blocks up to " + std::to_string (maxBlock) +
                                  (size == Vst::kSample64 ? ", 64-bit" : "");
                // If the setup is refused, the failure is already reported, and this combination
                // is skipped without a stop.
                if (! start (*plugin, {rate, maxBlock, size}))
                    continue;
                // A generic lambda lets one body serve both the float block and the double block.
                auto run = [&] (auto& block)
                {
                    // play works out its frame total from the context's rate. For example, 0.25 s
                    // at 192000 Hz is 48000 frames, in blocks of at most maxBlock.
                    block.context.sampleRate = rate;
                    return play (*plugin, block, 0.25, maxBlock, random);
                };
                double peak = 0.0;
                if (size == Vst::kSample64)
                {
                    ProcessBlock<double> block (2, 2, maxBlock);
                    peak = run (block);
                }
                else
                {
                    ProcessBlock<float> block (2, 2, maxBlock);
                    peak = run (block);
                }
                // The peak comes from the latter half of the run, so an onset alone does not pass
                // the check.
                expect (peak > 1.0e-3, name + ": the grains are not heard");
                stop (*plugin);
            }

    // Offline and prefetch processing.
    for (const int32 mode : {Vst::kOffline, Vst::kPrefetch})
        if (start (*plugin, {48000.0, 512, Vst::kSample32, mode}))
        {
            ProcessBlock<float> block (2, 2, 512);
            // The mode in the process data is set to match the mode given to setupProcessing.
            block.data.processMode = mode;
            expect (play (*plugin, block, 0.25, 512, random) > 1.0e-3, "silent when not processing in real time");
            stop (*plugin);
        }
}

// Runs hostile process calls within one activation. Before each case a fresh block plays 0.05 s,
// so the effect is mid-sound, and after it an ordinary block must stay finite and bounded.
void checkProcessEdgeCases (Host& host)
{
    auto plugin = host.open();
    if (plugin == nullptr || ! start (*plugin, {}))
        return;
    std::mt19937 random (6);
    Vst::ParameterInfo wet;
    // The result is not used. A missing parameter is reported inside findParameter.
    findParameter (*plugin->controller, u"Wet Signal Gain", wet);

    using Block = ProcessBlock<float>;
    // Each case gets its own fresh block, already warmed up, and may change it freely.
    const struct
    {
        const char* name;
        std::function<void (Block&)> run;
    } cases[] {
        {"0 frames", [&] (Block& block) { expect (block.process (*plugin->processor, 0) == kResultOk, "0 frames refused"); }},
        {"a parameter flush (no buses, no frames)",
         [&] (Block& block)
         {
             // With no buses and 0 frames, the call only carries the queued parameter change.
             block.data.numInputs = block.data.numOutputs = 0;
             block.data.inputs = block.data.outputs = nullptr;
             block.changes.add (wet.id, 0, 0.7);
             expect (block.process (*plugin->processor, 0) == kResultOk, "a parameter flush refused");
         }},
        {"frames without buses",
         [&] (Block& block)
         {
             // This combination of no buses with 256 frames has no result check. Only the ordinary
             // playback that follows is judged.
             block.data.numInputs = block.data.numOutputs = 0;
             block.data.inputs = block.data.outputs = nullptr;
             block.process (*plugin->processor, 256);
         }},
        {"buses of no channels",
         [&] (Block& block)
         {
             // The buses are still present but hold no channels and no buffers.
             block.inputBus.numChannels = block.outputBus.numChannels = 0;
             block.inputBus.channelBuffers32 = block.outputBus.channelBuffers32 = nullptr;
             block.process (*plugin->processor, 256);
         }},
        {"input and output in the same buffers",
         [&] (Block& block)
         {
             block.fillInput (512);
             // The input samples are copied into the output vectors. Then the input bus is pointed
             // at the output pointers, so both buses share the same memory.
             block.out = block.in;
             block.inputBus.channelBuffers32 = block.outPointers.data();
             block.process (*plugin->processor, 512);
             expect (block.outputPeak (512) <= outputBound, "in place: output not finite or not bounded");
         }},
        {"silent input flagged silent",
         [&] (Block& block)
         {
             // 20 silent blocks give a tail time to decay, so an output may be flagged silent only
             // later.
             for (int i = 0; i < 20; ++i)
             {
                 for (auto& channel : block.in)
                     std::fill (channel.begin(), channel.end(), 0.0f);
                 // The value 3 sets bits 0 and 1, which marks both input channels silent.
                 block.inputBus.silenceFlags = 3;
                 block.process (*plugin->processor, 512);
                 // Each output channel whose silence bit is set must hold exact zeros. The first
                 // violation ends the case, so one bad block does not flood the log.
                 for (int ch = 0; ch < 2; ++ch)
                     if ((block.outputBus.silenceFlags & (uint64 (1) << ch)) != 0)
                         for (float x : block.out[static_cast<size_t> (ch)])
                             if (! expect (x == 0.0f, "an output flagged silent is not"))
                                 return;
             }
             block.inputBus.silenceFlags = 0;
         }},
        {"non-finite input",
         [&] (Block& block)
         {
             block.fillInput (512);
             // A NaN and positive and negative infinities are placed at scattered frames on both
             // channels.
             block.in[0][7] = std::numeric_limits<float>::quiet_NaN();
             block.in[1][100] = std::numeric_limits<float>::infinity();
             block.in[0][300] = -std::numeric_limits<float>::infinity();
             block.process (*plugin->processor, 512);
             expect (block.outputPeak (512) <= outputBound, "non-finite input: output not finite or not bounded");
         }},
        {"odd block lengths",
         [&] (Block& block)
         {
             // The lengths mix 1, odd values, exactly the limit and shorter blocks after longer
             // ones. The input is refilled for each length.
             for (const int frames : {1, 3, 511, 512, 2, 500})
             {
                 block.fillInput (frames);
                 block.process (*plugin->processor, frames);
                 expect (block.outputPeak (frames) <= outputBound, "odd lengths: output not finite or not bounded");
             }
         }},
    };

    for (const auto& c : cases)
    {
        Block block (2, 2, 512);
        play (*plugin, block, 0.05, 512, random);
        c.run (block);
        // Whatever came before, the next ordinary blocks play on, finite and bounded.
        Block normal (2, 2, 512);
        // This is the bound check described above, applied to a fresh block after every case.
        expect (play (*plugin, normal, 0.1, 512, random) <= outputBound, std::string ("after ") + c.name);
    }
    stop (*plugin);
}

void checkTransport (Host& host)
{
    using Context = Vst::ProcessContext;
    // The NaN is used in the case that sets tempo and positions to values that are not numbers.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        const char* name;
        std::function<void (Context&)> set;
        // Only the "no transport" case sets this to false. Then processContext is set to null, so
        // the plugin gets no context at all.
        bool present = true;
    } cases[] {
        {"no transport", [] (Context&) {}, false},
        {"playing at 120 bpm in 4/4", [] (Context& c) { c.state |= Context::kPlaying; }},
        {"a loop",
         [] (Context& c)
         {
             c.state |= Context::kPlaying | Context::kCycleActive | Context::kCycleValid;
             // The loop spans 0.01 quarter notes, so the cycle wraps very often.
             c.cycleStartMusic = 0.0, c.cycleEndMusic = 0.01;
         }},
        {"tempo 0 in 0/0", [] (Context& c) { c.tempo = 0.0, c.timeSigNumerator = c.timeSigDenominator = 0; }},
        {"a billion bpm in 1000/1", [] (Context& c) { c.tempo = 1.0e9, c.timeSigNumerator = 1000, c.timeSigDenominator = 1; }},
        {"negative positions",
         [] (Context& c)
         {
             c.state |= Context::kPlaying | Context::kBarPositionValid;
             // The music and sample positions are pushed far before the song start.
             c.projectTimeMusic = -1.0e6, c.barPositionMusic = -3.0, c.projectTimeSamples = -1000000;
         }},
        {"tempo and positions not numbers",
         [] (Context& c)
         {
             c.state |= Context::kPlaying | Context::kBarPositionValid;
             c.tempo = nan, c.projectTimeMusic = nan, c.barPositionMusic = nan;
         }},
        {"negative tempo and signature",
         [] (Context& c) { c.tempo = -120.0, c.timeSigNumerator = -3, c.timeSigDenominator = -4; }},
    };
    auto plugin = host.open();
    if (plugin == nullptr || ! start (*plugin, {}))
        return;
    std::mt19937 random (7);
    // The LFOs follow the host's tempo.
    std::vector<Vst::ParamID> syncs;
    // A sync parameter that is not found is reported by findParameter and left out. The cases then
    // run without it.
    for (const auto* title : {u"LFO 1 Sync", u"LFO 2 Sync"})
    {
        Vst::ParameterInfo info;
        if (findParameter (*plugin->controller, title, info))
            syncs.push_back (info.id);
    }
    for (const auto& c : cases)
    {
        ProcessBlock<float> block (2, 2, 512);
        // The change is queued at offset 0 of the block, and the sync parameter is set to
        // normalised 1.0.
        for (auto id : syncs)
            block.changes.add (id, 0, 1.0);
        // The case edits the context in place before the first process call.
        c.set (block.context);
        if (! c.present)
            block.data.processContext = nullptr;
        expect (play (*plugin, block, 0.2, 512, random) <= outputBound, c.name);
        // Stopped and started again: a transport start.
        block.context.state &= ~Context::kPlaying;
        play (*plugin, block, 0.05, 512, random);
        block.context.state |= Context::kPlaying;
        expect (play (*plugin, block, 0.1, 512, random) <= outputBound, std::string (c.name) + ", started again");
    }
    stop (*plugin);
}

// Automates every automatable parameter except bypass over 60 blocks, with sorted sample offsets.
// It adds hostile points, then checks that a second instance restored from the saved state shows
// the last automated values.
void checkAutomation (Host& host)
{
    auto plugin = host.open();
    if (plugin == nullptr || ! start (*plugin, {}))
        return;
    // Read-only parameters are excluded by automatable, and the bypass parameter is excluded here.
    std::vector<Vst::ParameterInfo> automated;
    for (const auto& info : parameterInfos (*plugin->controller))
        if (automatable (info) && (info.flags & Vst::ParameterInfo::kIsBypass) == 0)
            automated.push_back (info);

    ProcessBlock<float> block (2, 2, 512);
    std::mt19937 random (8);
    std::uniform_real_distribution<double> value (0.0, 1.0);
    std::uniform_int_distribution<int32> offset (0, 511);
    // last[i] is overwritten at every added point. Because the offsets are sorted, it ends up
    // holding the latest point of the final round.
    std::vector<double> last (automated.size());
    for (int round = 0; round < 60; ++round)
    {
        // Three points per parameter at rising offsets; a change for an id that names nothing.
        for (size_t i = 0; i < automated.size(); ++i)
        {
            int32 at[] {offset (random), offset (random), offset (random)};
            // The points are sorted so they are added at rising offsets.
            std::sort (std::begin (at), std::end (at));
            for (const auto o : at)
                block.changes.add (automated[i].id, o, last[i] = value (random));
        }
        block.changes.add (0x7ffffff0, 10, 0.5);
        block.fillInput (512);
        expect (block.process (*plugin->processor, 512) == kResultOk, "process with parameter changes failed");
        expect (block.outputPeak (512) <= outputBound, "automated: output not finite or not bounded");
    }
    // Points that lie outside the block, out of order or outside 0..1: ignored or clamped, no crash.
    for (const auto& info : automated)
    {
        // Offset 100000 lies past the block, -5 lies before it, and 3 comes after -5 in the queue.
        // The values 2.0 and -1.0 are outside 0..1.
        block.changes.add (info.id, 100000, 0.3);
        block.changes.add (info.id, -5, 2.0);
        block.changes.add (info.id, 3, -1.0);
    }
    // The process result is not checked. Only the output bound below counts.
    block.process (*plugin->processor, 512);
    expect (block.outputPeak (512) <= outputBound, "points outside the block: output not finite or not bounded");
    // The last values are re-sent at offset 0, so whatever the hostile points did, the component
    // again holds last[i].
    for (size_t i = 0; i < automated.size(); ++i)
        block.changes.add (automated[i].id, 0, last[i]);
    block.process (*plugin->processor, 64);
    // Processing is stopped before the save, so the state is taken from an inactive component.
    stop (*plugin);

    // The last point of each is what the component took: its state, restored into another
    // instance, shows those values.
    auto other = host.open();
    if (other == nullptr)
        return;
    // restore feeds the same bytes to the component and to the controller, so the controller
    // should show what the component restored.
    restore (*other, saveComponent (*plugin));
    for (size_t i = 0; i < automated.size(); ++i)
    {
        // Parameters flagged kIsProgramChange are not compared.
        if ((automated[i].flags & Vst::ParameterInfo::kIsProgramChange) != 0)
            continue;
        const auto shown = other->controller->getParamNormalized (automated[i].id);
        // (A parameter listed as continuous may still keep only some values: then it shows the
        // same text.)
        const auto id = automated[i].id;
        // The value must match within 1e-5 of the stepped value, or else show the same text. For
        // example, with stepCount 2 and last 0.7, legal gives 1.0.
        expect (std::abs (shown - legal (automated[i], last[i])) < 1.0e-5 ||
                    textOf (*other->controller, id, shown) == textOf (*other->controller, id, last[i]),
                utf8 (reinterpret_cast<const char16_t*> (automated[i].title)) + ": automated to " + std::to_string (last[i]) +
                    ", restored as " + std::to_string (shown));
    }
}

// Finds the bypass parameter and checks that while it is set the output equals the input bit for
// bit. After the bypass is cleared, the grains must be heard again.
void checkBypass (Host& host)
{
    auto plugin = host.open();
    if (plugin == nullptr)
        return;
    Vst::ParameterInfo bypass {};
    bool found = false;
    // If several parameters carry kIsBypass, the last one listed is used.
    for (const auto& info : parameterInfos (*plugin->controller))
        if ((info.flags & Vst::ParameterInfo::kIsBypass) != 0)
            bypass = info, found = true;
    // Because of short-circuiting, start is not attempted when there is no bypass parameter.
    if (! expect (found, "no bypass parameter") || ! start (*plugin, {}))
        return;
    ProcessBlock<float> block (2, 2, 512);
    std::mt19937 random (9);
    // 0.2 s of playing first, so the effect holds sound when the bypass comes in.
    play (*plugin, block, 0.2, 512, random);
    // Bypassed, the effect passes its input through untouched (it has no latency).
    block.changes.add (bypass.id, 0, 1.0);
    for (int i = 0; i < 10; ++i)
    {
        block.fillInput (512);
        block.process (*plugin->processor, 512);
        // The whole sample vectors are compared for exact equality, so the output must equal the
        // input with no offset.
        expect (block.out == block.in, "bypassed, the output is not the input");
    }
    // The bypass change is queued at offset 0, and the following play must show output above 1e-3.
    block.changes.add (bypass.id, 0, 0.0);
    expect (play (*plugin, block, 0.2, 512, random) > 1.0e-3, "the grains are not heard after the bypass");
    stop (*plugin);
}

// Runs 60 start/stop cycles that change rate and block limit, with a processing off/on inside each
// activation. It then makes lifecycle calls out of order and expects the plugin to stay audible.
void checkSuspendResume (Host& host)
{
    auto plugin = host.open();
    if (plugin == nullptr)
        return;
    std::mt19937 random (10);
    const double rates[] {44100.0, 96000.0, 48000.0};
    for (int cycle = 0; cycle < 60; ++cycle)
    {
        // rates[cycle / 20] gives 44100 Hz for cycles 0–19, 96000 Hz for 20–39 and 48000 Hz for
        // 40–59. maxBlock alternates between 512 on even cycles and 128 on odd ones.
        const Setup setup {rates[cycle / 20], cycle % 2 == 0 ? 512 : 128};
        // A refused start ends the whole check, because later cycles would run on an inactive
        // plugin.
        if (! start (*plugin, setup))
            return;
        ProcessBlock<float> block (2, 2, setup.maxBlock);
        block.context.sampleRate = setup.sampleRate;
        // 0.01 s is only a few blocks; for example, 441 frames at 44100 Hz.
        play (*plugin, block, 0.01, setup.maxBlock, random);
        // Processing stopped and started within one activation, too.
        plugin->processor->setProcessing (false);
        plugin->processor->setProcessing (true);
        play (*plugin, block, 0.01, setup.maxBlock, random);
        stop (*plugin);
    }
    // Calls out of order: answered, no crash.
    plugin->component->setActive (false);
    plugin->processor->setProcessing (false);
    if (start (*plugin, {}))
    {
        // A second setActive (true) arrives while the plugin is already active and processing.
        plugin->component->setActive (true);
        ProcessBlock<float> block (2, 2, 512);
        expect (play (*plugin, block, 0.2, 512, random) > 1.0e-3, "silent after calls out of order");
        stop (*plugin);
    }
}
} // namespace validator
