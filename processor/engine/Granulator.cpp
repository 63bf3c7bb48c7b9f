#include "processor/engine/Granulator.h"

#include "modulation/LineDefaults.h"
#include "modulation/ParameterLaws.h"
#include "processor/engine/GrainRenderer.h"
#include "processor/engine/HistoryResampler.h"

#include <cmath>

namespace torvane
{
Granulator::Granulator()
    : windowTables (makeWindowTables()),
      scheduler ({positionLine, gainLine, panLine, reverseLine, pitchLine, feedbackLine}, lfo1, lfo2, random)
{
    for (auto* line : lines())
    {
        line->lfo1Source = &lfo1;
        line->lfo2Source = &lfo2;
        line->random = &random;
        setUpLine (*line);
    }
}

void Granulator::connect (const EngineParameters& live)
{
    for (size_t n = 0; n < 2; ++n)
    {
        const auto& p = live.lfos[n];
        (n == 0 ? lfo1 : lfo2).setParameters (p.rate, p.syncRate, p.sync, p.phase, p.waveform);
    }
    const auto all = lines();
    for (size_t i = 0; i < all.size(); ++i)
        all[i]->offsetParameter = live.offsets[i];

    grainLengthParameter = live.grainLength;
    grainDensityParameter = live.grainDensity;
    grainWindowParameter = live.grainWindow;
    freezeParameter = live.freeze;
    qualityParameter = live.quality;
    dryGainParameter = live.dryGain;
    wetGainParameter = live.wetGain;
    dryGain.setTarget (normalisedToGain (dryGainParameter.get()));
    wetGain.setTarget (normalisedToGain (wetGainParameter.get()));
}

void Granulator::prepare (double newHostSampleRate, int maximumBlockSizeToUse)
{
    const std::scoped_lock keeping (keptHistoryLock);
    // A rate that is not a real one (0, negative, NaN) leaves the engine unprepared: the input
    // then passes untouched until a preparation with a usable rate.
    if (! (std::isfinite (newHostSampleRate) && newHostSampleRate >= 1.0))
    {
        history.release();
        hostSampleRate = 0.0;
        sampleRate = 0;
        return;
    }

    // A history the user chose to keep (loaded, restored, or frozen) survives a new preparation,
    // resampled to the new rate; anything else starts from silence.
    std::optional<HistorySnapshot> kept;
    if (! isPrepared())
        kept = std::move (waitingHistory);
    else if (const bool loaded = history.adoptOffered (historyHandOver); loaded || freezeParameter.get() >= 0.5f)
        kept = history.snapshot();
    waitingHistory.reset();
    historyHandOver.reclaim();

    // Rates beyond any real interface are taken as the highest one, so the ring stays allocatable.
    constexpr double highestSampleRate = 1536000.0;
    hostSampleRate = std::min (newHostSampleRate, highestSampleRate);
    sampleRate = static_cast<int> (hostSampleRate);
    maximumBlockSize = std::max (1, maximumBlockSizeToUse);
    blockSize = maximumBlockSize;

    history.prepare (hostSampleRate, maximumBlockSize);
    feedback.prepare (maximumBlockSize);
    inputCopy.setSize (2, maximumBlockSize, false, true, false);
    wet.assign (static_cast<size_t> (2 * maximumBlockSize), 0.0f);

    // The gains start where the dials stand, so a new preparation never mutes or jumps them.
    dryGain.prepare (sampleRate);
    wetGain.prepare (sampleRate);

    lfo1.setSampleRate (hostSampleRate);
    lfo2.setSampleRate (hostSampleRate);
    lastBlockSeconds = 0.0;

    if (kept.has_value())
    {
        const auto atThisRate = resampleHistory (*kept, sampleRate, history.getLength());
        auto ring = history.ringFor (atThisRate);
        history.adopt (ring, atThisRate.writePosition);
    }
}

void Granulator::loadHistory (HistorySnapshot snapshot)
{
    const std::scoped_lock keeping (keptHistoryLock);
    if (isPrepared())
    {
        const auto atThisRate = resampleHistory (snapshot, sampleRate, history.getLength());
        historyHandOver.offer (history.ringFor (atThisRate), atThisRate.writePosition);
    }
    // Before the preparation, what it takes; after it, what a save meanwhile keeps, until the
    // audio thread plays it.
    waitingHistory = std::move (snapshot);
    loads.fetch_add (1, std::memory_order_acq_rel);
}

std::optional<HistorySnapshot> Granulator::frozenHistory()
{
    if (freezeParameter.get() < 0.5f)
        return std::nullopt;
    const std::scoped_lock keeping (keptHistoryLock);
    // A history not yet playing is saved as it was loaded; once the audio thread has taken it
    // (and only then) the ring is read. While frozen the audio thread does not write the ring.
    if (! isPrepared() || ! historyHandOver.isSettled())
        return waitingHistory;
    waitingHistory.reset();
    historyHandOver.reclaim();
    return history.snapshot();
}

void Granulator::process (juce::AudioBuffer<float>& buffer, int numOutputChannels,
                          const juce::Optional<juce::AudioPlayHead::PositionInfo>& position) noexcept
{
    if (! isPrepared())
        return;

    // A loaded history replaces the ring at a block's start; the feedback meant for the old one
    // goes with it.
    if (history.adoptOffered (historyHandOver))
        feedback.clear();

    const int numSamples = buffer.getNumSamples();
    readHostPosition (position);
    lastBlockSeconds = numSamples / hostSampleRate;

    numOutputChannels = std::min ({numOutputChannels, buffer.getNumChannels(), InputHistory::numChannels});
    if (numOutputChannels <= 0)
        return;

    // Hosts may send more than they declared: such a block is processed in chunks that fit,
    // each seeing the transport where its first sample lies.
    HostPosition chunkPosition = hostPosition;
    for (int offset = 0; offset < numSamples; offset += maximumBlockSize)
    {
        const int chunk = std::min (maximumBlockSize, numSamples - offset);
        float* channels[InputHistory::numChannels] {};
        for (int ch = 0; ch < numOutputChannels; ++ch)
            channels[ch] = buffer.getWritePointer (ch, offset);
        processChunk (channels, numOutputChannels, chunk, chunkPosition);
        chunkPosition.advance (chunk / hostSampleRate);
    }

    if (publishingGrains.load (std::memory_order_relaxed))
        grainDisplay.publish (grains, history.getLength(), history.getWritePosition());
}

void Granulator::readHostPosition (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position) noexcept
{
    hostPosition.update (position, lastBlockSeconds);

    beatsPerBar.store (hostPosition.timeSigNumerator, std::memory_order_relaxed);
    timelineBeats.store (static_cast<float> (hostPosition.bpm) * static_cast<float> (hostPosition.timeSigDenominator) / 24.0f,
                         std::memory_order_relaxed);

    // A free-running transport has no start to react to. A frozen history is a texture the user
    // chose to hold: a start leaves it (and the display of it) alone.
    const bool frozen = freezeParameter.get() >= 0.5f;
    if (hostPosition.isPlaying && ! playingLastBlock && ! hostPosition.freeRunning && ! frozen)
    {
        history.clear();
        feedback.clear();
        transportRestarted.store (true, std::memory_order_relaxed);
    }
    playingLastBlock = hostPosition.isPlaying;
}

void Granulator::processChunk (float* const* channels, int numOutputChannels, int numSamples,
                               const HostPosition& position) noexcept
{
    // A block of a new length re-times the freeze fade before anything uses it.
    if (numSamples != blockSize)
    {
        blockSize = numSamples;
        history.setBlockLength (numSamples);
    }

    lfo1.update (numSamples, position);
    lfo2.update (blockSize, position);

    // Non-finite input never reaches the history or the feedback path; the dry path keeps it.
    const float freeze = freezeParameter.get() >= 0.5f ? 1.0f : 0.0f;
    const bool highQuality = qualityParameter.get() >= 0.5f;
    history.keepBandLimitedCopies (highQuality);
    float* copy[InputHistory::numChannels] {};
    for (int ch = 0; ch < numOutputChannels; ++ch)
    {
        copy[ch] = inputCopy.getWritePointer (ch);
        for (int i = 0; i < numSamples; ++i)
            copy[ch][i] = std::isfinite (channels[ch][i]) ? channels[ch][i] : 0.0f;
    }
    history.writeBack (copy, numOutputChannels, numSamples, freeze, feedback);

    dryGain.applyTo (channels, numOutputChannels, numSamples);

    GrainScheduler::Block block;
    block.numSamples = numSamples;
    block.freeze = freeze;
    block.sampleRate = sampleRate;
    block.historyLength = history.getLength();
    block.writePosition = history.getWritePosition();
    block.grainLength = grainLengthParameter.get();
    block.grainDensity = grainDensityParameter.get();
    block.grainWindow = grainWindowParameter.get();
    block.highQuality = highQuality;
    scheduler.startGrains (block, grains);

    std::fill (wet.begin(), wet.begin() + 2 * numSamples, 0.0f);
    GrainRenderer::render (grains, windowTables,
                           {history.getFrames(), history.getLength(), wet.data(), feedback.take (numSamples), numSamples,
                            &history.getBandLimitedCopies()});
    if (numOutputChannels == 1) // a mono output feeds back its own channel only
        feedback.silenceChannel (1);

    wetGain.applyToInterleaved (wet.data(), numSamples);
    for (int ch = 0; ch < numOutputChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            channels[ch][i] += wet[static_cast<size_t> (2 * i + ch)];
}

void Granulator::setDryGain (float newValue) noexcept
{
    dryGain.setTarget (normalisedToGain (juce::jlimit (0.0f, 1.0f, dryGainParameter.sanitise (newValue))));
}

void Granulator::setWetGain (float newValue) noexcept
{
    wetGain.setTarget (normalisedToGain (juce::jlimit (0.0f, 1.0f, wetGainParameter.sanitise (newValue))));
}

float Granulator::getLastPeak (float, int channel) const noexcept { return history.getLastPeak (channel); }
} // namespace torvane
