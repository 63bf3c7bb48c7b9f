#pragma once

#include "processor/TorvaneAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <vector>

namespace torvane::bench
{
inline constexpr double sampleRate = 44100.0;
inline constexpr int blockSize = 512;

// A host playing at 120 bpm in 4/4, its position moved on by each block.
struct PlayingHost : juce::AudioPlayHead
{
    double ppq = 0.0;
    double rate = sampleRate;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (120.0);
        info.setPpqPosition (ppq);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature {4, 4});
        return info;
    }

    void advance (int numSamples) { ppq += numSamples / rate * 2.0; }
};

// A prepared, seeded stereo processor fed with a loop of pink-ish noise, block by block (44.1 kHz
// in 512-sample blocks unless told otherwise).
class EngineBench
{
public:
    explicit EngineBench (double rateToUse = sampleRate, int blockLength = blockSize) : rate (rateToUse), block (blockLength)
    {
        host.rate = rate;
        processor.setPlayHead (&host);
        processor.setRandomSeed (20240601);
        processor.prepareToPlay (rate, block);
        buffer.setSize (2, block);

        // Ten seconds of Paul Kellet's economy pink filter over white noise, per channel.
        juce::Random random (7);
        noise.resize (2);
        for (auto& channel : noise)
        {
            channel.resize (static_cast<size_t> (10 * rate));
            float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f;
            for (auto& sample : channel)
            {
                const float white = random.nextFloat() * 2.0f - 1.0f;
                b0 = 0.99765f * b0 + white * 0.0990460f;
                b1 = 0.96300f * b1 + white * 0.2965164f;
                b2 = 0.57000f * b2 + white * 1.0526913f;
                sample = 0.1f * (b0 + b1 + b2 + white * 0.1848f);
            }
        }
    }

    void setParameter (const char* id, float value)
    {
        auto* parameter = processor.getValueTreeState().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // The heaviest load the controls allow: 0.5 s grains, 100 overlapping, read from anywhere
    // in the history at random pitches, half of them reversed.
    void setWorstCase (float feedback)
    {
        setParameter ("grainLength", 1.0f);
        setParameter ("grainDensity", 1.0f);
        auto& engine = processor.getGranulator();
        setLine (engine.positionLine, 1.0f, 0.0f);
        setLine (engine.pitchLine, 0.5f, 1.0f);
        setLine (engine.reverseLine, 0.5f, 1.0f);
        setLine (engine.feedbackLine, feedback, 0.0f);
    }

    void processBlock()
    {
        const auto length = static_cast<int> (noise[0].size());
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, noise[static_cast<size_t> (ch)].data() + readPosition, block);
        readPosition = (readPosition + block) % (length - length % block);

        processor.processBlock (buffer, midi);
        host.advance (block);
    }

    void processSeconds (double seconds)
    {
        for (int n = 0; n < static_cast<int> (seconds * rate / block); ++n)
            processBlock();
    }

    double getSampleRate() const noexcept { return rate; }
    int getBlockSize() const noexcept { return block; }

    int activeGrains()
    {
        int n = 0;
        for (const auto& grain : processor.getGranulator().getGrains())
            n += grain.active ? 1 : 0;
        return n;
    }

    const juce::AudioBuffer<float>& getOutput() const noexcept { return buffer; }
    TorvaneAudioProcessor& getProcessor() noexcept { return processor; }

private:
    // A flat line over the whole timeline, replacing the line's points.
    static void setLine (ValueTreeControl& line, float y, float spread)
    {
        line.tree.removeAllChildren (nullptr);
        line.addPoint (0, 0.0f, y, 0.0f, spread, 0.0f, 0.0f, true);
        line.addPoint (1, 1.0f, y, 0.0f, spread, 0.0f, 0.0f, true);
    }

    double rate;
    int block;
    juce::ScopedJuceInitialiser_GUI framework; // the message manager a host would have
    PlayingHost host;
    TorvaneAudioProcessor processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    std::vector<std::vector<float>> noise;
    int readPosition = 0;
};
} // namespace torvane::bench
