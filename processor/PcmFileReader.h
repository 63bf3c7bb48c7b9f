#pragma once

#include "processor/PcmFileHeader.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace torvane
{
// Reads the samples of an uncompressed WAV or AIFF file as floats, as its checked header
// (PcmFileHeader.h) lays them out: integers of 8 to 32 bits and floats of 32 or 64 bits, in
// either byte order. It serves the frames the file holds, never more than its header claims;
// reads past them give silence.
class PcmFileReader : public juce::AudioFormatReader
{
public:
    PcmFileReader (juce::InputStream* stream, const PcmLayout& layout);

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer, juce::int64 startSampleInFile,
                      int numSamples) override;

private:
    float sampleAt (const char* bytes) const noexcept;

    PcmLayout layout;
    juce::HeapBlock<char> frames;
    int framesInBlock = 0;
};
} // namespace torvane
