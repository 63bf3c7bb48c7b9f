#pragma once

#include "tools/render/SimulatedPlayHead.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace torvane::render
{
// Plays the part of a host for one offline render: prepares the processor for stereo blocks,
// supplies the simulated transport and runs the block loop.
class OfflineHost
{
public:
    struct Transport
    {
        double bpm = 120.0;
        juce::AudioPlayHead::TimeSignature timeSignature;
    };

    // Prepares the processor at sampleRate for blocks of at most blockSize samples.
    OfflineHost (juce::AudioProcessor& processor, double sampleRate, int blockSize, Transport transport);
    ~OfflineHost();

    // A parameter set to a value (0..1) as the block that starts at this sample begins.
    struct ParameterChange
    {
        juce::int64 sample;
        juce::AudioProcessorParameter* parameter;
        float value;
    };

    // Feeds all of the input, then tailSamples of silence, through the processor in blocks of
    // blockSize (the last one shorter; a block is also split where a change falls, so that the
    // change takes effect at its sample), and writes every processed block. A mono input feeds
    // both input channels. Throws a RenderError when the input or the output fails (naming
    // outputName). Returns the output's peak magnitude.
    float render (juce::AudioFormatReader& input, juce::AudioFormatWriter& output, const juce::String& outputName,
                  juce::int64 tailSamples, const std::vector<ParameterChange>& changes);

private:
    juce::AudioProcessor& processor;
    double sampleRate;
    int blockSize;
    SimulatedPlayHead playHead;

    JUCE_DECLARE_NON_COPYABLE (OfflineHost)
};
} // namespace torvane::render
