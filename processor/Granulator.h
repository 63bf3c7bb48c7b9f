#pragma once

#include "processor/HostPosition.h"
#include "processor/LiveValue.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace torvane
{
// The engine state: live parameter values, buffers, smoothers and the values published for
// the editor. Owned by the processor for its whole life.
class Granulator
{
public:
    Granulator() = default;

    // Live values the engine reads once per block, and the gain listener's targets.
    void connect (juce::AudioProcessorValueTreeState& state);

    // Sizes and resets the buffers for a sample rate and the largest block the host will send.
    void prepare (double hostSampleRate, int maximumBlockSize);
    bool isPrepared() const noexcept { return historyLength > 0; }

    // Host position (stages 3 and 4): updates the record, publishes the timeline values for the
    // editor and, on a transport start, clears the history and the feedback buffer.
    void updateHostPosition (const juce::Optional<juce::AudioPlayHead::PositionInfo>& info);

    // Block-size change (stage 5): re-times the freeze fade to a block of numSamples.
    void setBlockLength (int numSamples);

    // Called when "dryGain" or "wetGain" changes, on whichever thread changed it.
    void parameterChanged (const juce::String& parameterId, float newValue);

    const HostPosition& getHostPosition() const noexcept { return hostPosition; }
    int getSampleRate() const noexcept { return sampleRate; }
    int getBlockSize() const noexcept { return blockSize; }
    int getMaximumBlockSize() const noexcept { return maximumBlockSize; }
    int getHistoryLength() const noexcept { return historyLength; }
    const juce::AudioBuffer<float>& getHistory() const noexcept { return historyBuffer; }
    const juce::AudioBuffer<float>& getFeedback() const noexcept { return feedbackBuffer; }
    const juce::LinearSmoothedValue<float>& getDryGain() const noexcept { return dryGainSmoothed; }
    const juce::LinearSmoothedValue<float>& getWetGain() const noexcept { return wetGainSmoothed; }
    const juce::LinearSmoothedValue<float>& getFreezeFade() const noexcept { return freezeFade; }

    // Published for the editor: written on the audio thread, read on the message thread.
    std::atomic<int> beatsPerBar { 5 };
    std::atomic<float> timelineBeats { 50.0f };
    std::atomic<bool> transportRestarted { false };

private:
    LiveValue grainLengthParameter, grainDensityParameter, grainWindowParameter, freezeParameter;
    LiveValue dryGainParameter, wetGainParameter;

    juce::AudioBuffer<float> historyBuffer, feedbackBuffer;

    juce::LinearSmoothedValue<float> dryGainSmoothed, wetGainSmoothed, freezeFade, feedbackLimiter;
    std::atomic<float> dryGainTarget { 0.0f }, wetGainTarget { 0.0f };

    HostPosition hostPosition;
    int historyLength = 0;
    int writePosition = 0;
    int grainCounter = 0;
    int sampleRate = 0;
    double hostSampleRate = 0.0;
    int blockSize = 0;
    int maximumBlockSize = 0;
    int lastBlockLength = 0;
    bool playingLastBlock = false;
};
} // namespace torvane
