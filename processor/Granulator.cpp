/*
 * Holds the granulator's engine state and sets it up for the host. connect binds the live
 * parameters and seeds the dry and wet gain targets. prepare sizes the history and feedback
 * buffers and starts the smoothers from those targets. updateHostPosition and setBlockLength
 * follow the host block by block. parameterChanged only stores gain targets in atomics, so it may
 * run on any thread.
 */
#include "processor/Granulator.h"

#include "processor/ParameterText.h"
#include "processor/Parameters.h"

#include <cmath>

namespace torvane
{
void Granulator::connect (juce::AudioProcessorValueTreeState& state)
{
    grainLengthParameter = LiveValue::of (state, ids::grainLength);
    grainDensityParameter = LiveValue::of (state, ids::grainDensity);
    grainWindowParameter = LiveValue::of (state, ids::grainWindow);
    freezeParameter = LiveValue::of (state, ids::freeze);
    dryGainParameter = LiveValue::of (state, ids::dryGain);
    wetGainParameter = LiveValue::of (state, ids::wetGain);
    // Seeding the targets here means a later prepare starts the smoothers at the dials, not at the
    // targets' initial zero.
    dryGainTarget = normalisedToGain (dryGainParameter.get());
    wetGainTarget = normalisedToGain (wetGainParameter.get());
}

void Granulator::prepare (double newHostSampleRate, int maximumBlockSizeToUse)
{
    hostSampleRate = newHostSampleRate;
    sampleRate = static_cast<int> (newHostSampleRate);
    blockSize = std::max (1, maximumBlockSizeToUse);
    maximumBlockSize = blockSize;
    // Ten seconds of history: at 48000 Hz that is 480000 frames per channel. A rate of 0 leaves
    // the history empty and isPrepared false.
    historyLength = 10 * sampleRate;

    historyBuffer.setSize (2, historyLength, false, true, false);
    historyBuffer.clear();
    feedbackBuffer.setSize (2, maximumBlockSize, false, true, false);
    feedbackBuffer.clear();
    // Keeps the write position inside a history that may have shrunk, and skips the modulo when
    // the length is zero.
    if (historyLength > 0)
        writePosition %= historyLength;

    // The gains start where the dials stand, so a new preparation never mutes or jumps them.
    const int gainRamp = static_cast<int> (std::floor (sampleRate * 0.01));
    dryGainSmoothed.reset (gainRamp);
    dryGainSmoothed.setCurrentAndTargetValue (dryGainTarget.load());
    wetGainSmoothed.reset (gainRamp);
    wetGainSmoothed.setCurrentAndTargetValue (wetGainTarget.load());

    freezeFade.reset (static_cast<int> (std::floor (static_cast<double> (blockSize) / hostSampleRate * hostSampleRate)));
    freezeFade.setCurrentAndTargetValue (1.0f);
    // A 1 ms ramp, which is 48 samples at 48000 Hz.
    feedbackLimiter.reset (static_cast<int> (std::floor (0.001 * hostSampleRate)));
    feedbackLimiter.setCurrentAndTargetValue (1.0f);

    lastBlockLength = 0;
}

void Granulator::updateHostPosition (const juce::Optional<juce::AudioPlayHead::PositionInfo>& info)
{
    // The previous block's length in seconds: for example, 512 samples at 48000 Hz is about 0.0107
    // s.
    hostPosition.update (info, hostSampleRate > 0.0 ? lastBlockLength / hostSampleRate : 0.0);

    beatsPerBar.store (hostPosition.timeSigNumerator, std::memory_order_relaxed);
    timelineBeats.store (static_cast<float> (hostPosition.bpm) * static_cast<float> (hostPosition.timeSigDenominator) / 24.0f,
                         std::memory_order_relaxed);

    // This happens only on the block where playback starts after a block that was not playing.
    if (hostPosition.isPlaying && ! playingLastBlock)
    {
        historyBuffer.clear();
        feedbackBuffer.clear();
        transportRestarted.store (true, std::memory_order_relaxed);
    }
    playingLastBlock = hostPosition.isPlaying;
}

void Granulator::setBlockLength (int numSamples)
{
    lastBlockLength = numSamples;
    // An unchanged length returns before the fade is re-timed.
    if (numSamples == blockSize)
        return;

    blockSize = numSamples;
    freezeFade.reset (static_cast<int> (std::floor ((static_cast<float> (numSamples) / static_cast<float> (sampleRate)) * sampleRate)));
    freezeFade.setCurrentAndTargetValue (freezeFade.getTargetValue());
}

void Granulator::parameterChanged (const juce::String& parameterId, float newValue)
{
    // Any other parameter id is ignored. The value is sanitised before it is mapped to a gain.
    if (parameterId == ids::dryGain)
        dryGainTarget.store (normalisedToGain (dryGainParameter.sanitise (newValue)));
    else if (parameterId == ids::wetGain)
        wetGainTarget.store (normalisedToGain (wetGainParameter.sanitise (newValue)));
}
} // namespace torvane
