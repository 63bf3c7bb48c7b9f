#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace torvane
{
// What the header of an uncompressed WAV (RIFF, RF64) or AIFF / AIFF-C file says about its
// samples, checked against the file itself. Nothing in a header is trusted: chunk sizes only
// step to the next chunk, and the frames a file holds are counted from the bytes present.
struct PcmLayout
{
    int numChannels = 0;
    double sampleRate = 0.0;
    int bitsPerSample = 0;  // the bits of each stored sample: 8, 16, 24, 32 or (float) 64
    bool isFloat = false;   // IEEE float samples rather than integers
    bool bigEndian = false; // AIFF's byte order (AIFF-C 'sowt' and WAV are little-endian)
    bool unsigned8 = false; // WAV's 8-bit samples are unsigned
    juce::int64 dataStart = 0;
    juce::int64 claimedFrames = 0; // what the header says
    juce::int64 presentFrames = 0; // what the bytes after dataStart hold

    int bytesPerSample() const noexcept { return bitsPerSample / 8; }
    int bytesPerFrame() const noexcept { return numChannels * bytesPerSample(); }
};

struct PcmHeader
{
    std::optional<PcmLayout> layout;
    juce::String error;      // why the header cannot be used, for people: "it has no data chunk"
    bool recognised = false; // it starts as a WAV or AIFF file, whatever else is wrong with it
};

inline constexpr int mostAudioFileChannels = 256;
inline constexpr double lowestAudioFileRate = 1000.0, highestAudioFileRate = 768000.0;

// Reads the header from the start of the stream. A layout is given only for a header that is
// whole and consistent; it may still claim more frames than are present, which the caller
// decides about.
PcmHeader readPcmHeader (juce::InputStream& in);
} // namespace torvane
