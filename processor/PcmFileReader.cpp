/*
 * Serves a juce::AudioFormatReader from a checked PcmLayout. The constructor sets the reader's
 * fields and allocates a block buffer. readSamples then reads blocks of whole frames from
 * dataStart and turns each sample into a float with sampleAt. The reader reports 32-bit
 * floating-point data, so the int buffers the framework passes are filled with floats.
 */
#include "processor/PcmFileReader.h"

#include <cstring>

namespace torvane
{
PcmFileReader::PcmFileReader (juce::InputStream* stream, const PcmLayout& l) : juce::AudioFormatReader (stream, "PCM"), layout (l)
{
    sampleRate = layout.sampleRate;
    numChannels = static_cast<unsigned int> (layout.numChannels);
    bitsPerSample = 32;
    usesFloatingPointData = true;
    // Only frames that are both claimed and present are served.
    lengthInSamples = std::min (layout.claimedFrames, layout.presentFrames);
    // Blocks hold about 64 KiB: 2 channels of 24 bits make 6-byte frames, so a block holds 10922
    // frames, and never fewer than one.
    framesInBlock = std::max (1, 65536 / layout.bytesPerFrame());
    frames.malloc (static_cast<size_t> (framesInBlock) * static_cast<size_t> (layout.bytesPerFrame()));
}

float PcmFileReader::sampleAt (const char* bytes) const noexcept
{
    const int size = layout.bytesPerSample();
    char ordered[8];
    // Reversing big-endian bytes here lets the single path below serve both byte orders.
    for (int i = 0; i < size; ++i) // little-endian from here on
        ordered[i] = layout.bigEndian ? bytes[size - 1 - i] : bytes[i];

    if (layout.isFloat)
    {
        if (size == 4)
        {
            float value;
            std::memcpy (&value, ordered, 4);
            return value;
        }
        double value;
        std::memcpy (&value, ordered, 8);
        return static_cast<float> (value);
    }
    if (layout.unsigned8)
        return (static_cast<float> (static_cast<unsigned char> (ordered[0])) - 128.0f) / 128.0f;

    // The sample's bytes as the top of a 32-bit integer, so every width scales alike.
    juce::uint32 word = 0;
    for (int i = 0; i < size; ++i)
        word |= static_cast<juce::uint32> (static_cast<unsigned char> (ordered[i])) << (8 * (4 - size + i));
    return static_cast<float> (static_cast<juce::int32> (word)) / 2147483648.0f;
}

bool PcmFileReader::readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                                 juce::int64 startSampleInFile, int numSamples)
{
    // This zeroes the part of the request past lengthInSamples and shortens numSamples to the
    // frames before it.
    clearSamplesBeyondAvailableLength (destChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile, numSamples,
                                       lengthInSamples);
    const int bytesPerFrame = layout.bytesPerFrame();
    while (numSamples > 0)
    {
        const int count = std::min (numSamples, framesInBlock);
        const auto wanted = count * bytesPerFrame;
        if (! input->setPosition (layout.dataStart + startSampleInFile * bytesPerFrame))
            return false;
        const auto got = std::max (0, input->read (frames.get(), wanted));
        // Bytes that could not be read are zeroed rather than left over from the previous block.
        if (got < wanted)
            std::memset (frames.get() + got, 0, static_cast<size_t> (wanted - got));

        // Destination channels beyond the file's own are left unwritten, and null channel pointers
        // are skipped.
        for (int channel = 0; channel < std::min (numDestChannels, layout.numChannels); ++channel)
            if (auto* dest = reinterpret_cast<float*> (destChannels[channel]))
                for (int i = 0; i < count; ++i)
                    dest[startOffsetInDestBuffer + i] =
                        sampleAt (frames.get() + i * bytesPerFrame + channel * layout.bytesPerSample());

        startSampleInFile += count;
        startOffsetInDestBuffer += count;
        numSamples -= count;
    }
    return true;
}
} // namespace torvane
