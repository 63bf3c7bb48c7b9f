#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace torvane::render
{
// Serves audio held in memory through the reader interface, so the renderer treats it like a
// file. Reads past the end give silence, as the file readers do.
class BufferReader : public juce::AudioFormatReader
{
public:
    BufferReader (juce::AudioBuffer<float> source, double rate)
        : juce::AudioFormatReader (nullptr, "Memory"), buffer (std::move (source))
    {
        sampleRate = rate;
        bitsPerSample = 32;
        usesFloatingPointData = true;
        lengthInSamples = buffer.getNumSamples();
        numChannels = static_cast<unsigned int> (buffer.getNumChannels());
    }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer, juce::int64 startSampleInFile,
                      int numSamples) override
    {
        const auto available = static_cast<int> (juce::jlimit<juce::int64> (0, numSamples, lengthInSamples - startSampleInFile));
        for (int ch = 0; ch < numDestChannels; ++ch)
        {
            if (destChannels[ch] == nullptr)
                continue;
            auto* dest = reinterpret_cast<float*> (destChannels[ch]) + startOffsetInDestBuffer;
            if (available > 0)
                juce::FloatVectorOperations::copy (dest, buffer.getReadPointer (ch, static_cast<int> (startSampleInFile)),
                                                   available);
            juce::FloatVectorOperations::clear (dest + available, numSamples - available);
        }
        return true;
    }

private:
    juce::AudioBuffer<float> buffer;
};
} // namespace torvane::render
