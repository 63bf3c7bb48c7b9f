#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>

namespace torvane
{
// An audio file opened for reading, with every promise checked before the first sample: the
// path is a regular file; the format is known from the content, not the name (WAV, RF64,
// AIFF, AIFF-C or FLAC); the header is whole and consistent; and the length is the frames the
// file really holds (a header claiming more than the file holds, or a FLAC stream that does
// not decode to the end, is refused with both numbers). Reads past the end give silence.
//
// Samples that are not finite numbers (NaN, infinities, doubles too large for a float) are
// read as 0 and counted, so that they never reach a processor.
class CheckedAudioReader : public juce::AudioFormatReader
{
public:
    CheckedAudioReader (std::unique_ptr<juce::AudioFormatReader> source, juce::int64 frames);

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer, juce::int64 startSampleInFile,
                      int numSamples) override;

    // The non-finite samples met so far, and where the first was.
    juce::int64 nonFiniteSamples() const noexcept { return nonFiniteCount; }
    juce::int64 firstNonFiniteFrame() const noexcept { return firstNonFinite; }
    int firstNonFiniteChannel() const noexcept { return firstNonFiniteChannelIndex; }

private:
    std::unique_ptr<juce::AudioFormatReader> source;
    juce::int64 nonFiniteCount = 0, firstNonFinite = -1;
    int firstNonFiniteChannelIndex = -1;
};

struct OpenedAudioFile
{
    std::unique_ptr<CheckedAudioReader> reader; // nothing when the file was refused
    juce::String error; // why, for people, to follow "cannot read FILE: " ("it is a directory, not a file")
};

// shouldStop, if given, may abandon the one long step of opening: checking a FLAC file's frames.
OpenedAudioFile openAudioFile (const juce::File& file, const std::function<bool()>& shouldStop = {});
} // namespace torvane
