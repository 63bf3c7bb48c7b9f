/*
 * Reads the start of an audio file into a buffer through openAudioFile: at most
 * laws::historySeconds of it and at most two channels. It reads in pieces of one second at the
 * file's rate, so that shouldStop can cut the read short between pieces. The result records a stop
 * or a failure, and its buffer may be only partly filled.
 */
#include "processor/HistoryFile.h"

#include "modulation/ParameterLaws.h"
#include "processor/AudioFileReader.h"

#include <algorithm>
#include <cmath>

namespace torvane
{
HistoryFileAudio readHistoryFile (const juce::File& file, const std::function<bool()>& shouldStop)
{
    HistoryFileAudio result;
    auto opened = openAudioFile (file, shouldStop);
    if (opened.reader == nullptr)
    {
        // Opening failed, so asking shouldStop once more tells a stop apart from a refusal.
        result.stopped = shouldStop != nullptr && shouldStop();
        result.error = opened.error;
        return result;
    }
    auto& reader = *opened.reader;
    result.sampleRate = reader.sampleRate;
    result.fileFrames = reader.lengthInSamples;
    // The smaller of the file's length and the history's length at the file's rate.
    const auto frames = static_cast<int> (std::min<juce::int64> (
        reader.lengthInSamples, static_cast<juce::int64> (std::ceil (laws::historySeconds * reader.sampleRate))));
    const int channels = static_cast<int> (std::min (2u, reader.numChannels));
    result.audio.setSize (channels, frames);

    const int piece = std::max (1, static_cast<int> (reader.sampleRate));
    for (int start = 0; start < frames; start += piece)
    {
        if (shouldStop != nullptr && shouldStop())
        {
            result.stopped = true;
            return result;
        }
        // The left channel is always read; the right channel is read only when the buffer has two
        // channels.
        if (! reader.read (&result.audio, start, std::min (piece, frames - start), start, true, channels > 1))
        {
            result.error = "it cannot be read (a read failed at sample frame " + juce::String (start) + ")";
            return result;
        }
    }
    result.nonFiniteSamples = opened.reader->nonFiniteSamples();
    return result;
}
} // namespace torvane
