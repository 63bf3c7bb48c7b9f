#pragma once

// What a host hands to IAudioProcessor::process: audio buffers for one input and one output bus
// of either sample size, the parameter changes of the block and a transport.

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include "Vst3Plugin.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vst3host
{
using namespace Steinberg;

class ParameterQueue final : public HostObject<Vst::IParamValueQueue>
{
public:
    explicit ParameterQueue (Vst::ParamID parameter) : id (parameter) {}
    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return static_cast<int32> (points.size()); }
    tresult PLUGIN_API getPoint (int32 index, int32& offset, Vst::ParamValue& value) override
    {
        if (index < 0 || index >= getPointCount())
            return kResultFalse;
        offset = points[static_cast<size_t> (index)].offset;
        value = points[static_cast<size_t> (index)].value;
        return kResultOk;
    }
    tresult PLUGIN_API addPoint (int32 offset, Vst::ParamValue value, int32& index) override
    {
        index = getPointCount();
        points.push_back ({offset, value});
        return kResultOk;
    }

private:
    struct Point
    {
        int32 offset;
        Vst::ParamValue value;
    };
    Vst::ParamID id;
    std::vector<Point> points;
};

class ParameterChanges final : public HostObject<Vst::IParameterChanges>
{
public:
    ParameterChanges() { queues.reserve (256); } // queues must not move while the plug-in reads them
    int32 PLUGIN_API getParameterCount() override { return static_cast<int32> (queues.size()); }
    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? &queues[static_cast<size_t> (index)] : nullptr;
    }
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, int32& index) override
    {
        index = getParameterCount();
        return &queues.emplace_back (id);
    }
    // A change of one parameter at a sample offset of the block.
    void add (Vst::ParamID id, int32 offset, Vst::ParamValue value)
    {
        int32 index = 0;
        for (auto& queue : queues)
            if (queue.getParameterId() == id)
                return void (queue.addPoint (offset, value, index));
        addParameterData (id, index)->addPoint (offset, value, index);
    }
    void clear() { queues.clear(); }

private:
    std::vector<ParameterQueue> queues;
};

// One input and one output bus of some channels, up to a block length, in the sample type of
// the setup; the transport stays as set between blocks and moves on with each.
template <typename Sample> class ProcessBlock
{
public:
    ProcessBlock (int inputChannels, int outputChannels, int maxFrames)
        : in (static_cast<size_t> (inputChannels), std::vector<Sample> (static_cast<size_t> (maxFrames))),
          out (static_cast<size_t> (outputChannels), std::vector<Sample> (static_cast<size_t> (maxFrames)))
    {
        for (auto& channel : in)
            inPointers.push_back (channel.data());
        for (auto& channel : out)
            outPointers.push_back (channel.data());
        inputBus.numChannels = inputChannels;
        outputBus.numChannels = outputChannels;
        setPointers (inputBus, inPointers.data());
        setPointers (outputBus, outPointers.data());
        data.symbolicSampleSize = sizeof (Sample) == 8 ? Vst::kSample64 : Vst::kSample32;
        data.processMode = Vst::kRealtime;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;
        data.inputParameterChanges = &changes;
        data.outputParameterChanges = &outputChanges;
        context.sampleRate = 48000.0;
        context.tempo = 120.0;
        context.timeSigNumerator = context.timeSigDenominator = 4;
        context.state =
            Vst::ProcessContext::kTempoValid | Vst::ProcessContext::kTimeSigValid | Vst::ProcessContext::kProjectTimeMusicValid;
        data.processContext = &context;
    }

    ProcessBlock (const ProcessBlock&) = delete;
    ProcessBlock& operator= (const ProcessBlock&) = delete;

    // Fills the input with a sine at some level, the output with garbage that must be overwritten.
    void fillInput (int frames, double frequency = 441.0, double level = 0.5)
    {
        for (int i = 0; i < frames; ++i, ++phase)
            for (auto& channel : in)
                channel[static_cast<size_t> (i)] = static_cast<Sample> (
                    level * std::sin (frequency * 2.0 * M_PI * static_cast<double> (phase) / context.sampleRate));
        for (auto& channel : out)
            std::fill (channel.begin(), channel.end(), static_cast<Sample> (1.0e6));
    }

    // Runs one block of frames; the transport moves on by as much.
    tresult process (Vst::IAudioProcessor& processor, int frames)
    {
        data.numSamples = frames;
        outputChanges.clear();
        outputBus.silenceFlags = 0;
        const auto result = processor.process (data);
        changes.clear();
        context.projectTimeSamples += frames;
        context.projectTimeMusic += frames / context.sampleRate * context.tempo / 60.0;
        return result;
    }

    // The largest magnitude in the output's first frames, infinity if any sample is not finite.
    double outputPeak (int frames) const
    {
        double peak = 0.0;
        for (const auto& channel : out)
            for (int i = 0; i < frames; ++i)
            {
                const double x = channel[static_cast<size_t> (i)];
                peak = std::isfinite (x) ? std::max (peak, std::abs (x)) : HUGE_VAL;
            }
        return peak;
    }

    std::vector<std::vector<Sample>> in, out;
    std::vector<Sample*> inPointers, outPointers;
    Vst::AudioBusBuffers inputBus, outputBus;
    ParameterChanges changes, outputChanges;
    Vst::ProcessContext context {};
    Vst::ProcessData data;

private:
    static void setPointers (Vst::AudioBusBuffers& bus, Sample** channels)
    {
        if constexpr (sizeof (Sample) == 8)
            bus.channelBuffers64 = channels;
        else
            bus.channelBuffers32 = channels;
    }
    long phase = 0;
};
} // namespace vst3host
