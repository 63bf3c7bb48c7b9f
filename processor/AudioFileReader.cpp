/*
 * Opens an audio file only after checking it. openAudioFile refuses paths that are not regular
 * files, files that cannot be opened and empty files, then chooses FLAC or PCM from the first four
 * bytes. FLAC files have their frames counted and their signature checked by countFlacFrames
 * before JUCE's reader is made; PCM headers have their claimed length compared with the frames
 * present. Both paths end in checkedReader, which wraps the format reader in a CheckedAudioReader
 * fixed to the verified length. Each refusal comes back with no reader and a sentence for people.
 */
#include "processor/AudioFileReader.h"

#include "processor/FlacFrames.h"
#include "processor/PcmFileHeader.h"
#include "processor/PcmFileReader.h"
#include "processor/RegularFile.h"

#include <cmath>
#include <cstring>

namespace torvane
{
// No stream goes to the base, because the source reader owns the input. Both readers get the
// checked frame count as their length, so the source too treats it as the end.
CheckedAudioReader::CheckedAudioReader (std::unique_ptr<juce::AudioFormatReader> s, juce::int64 frames)
    : juce::AudioFormatReader (nullptr, s->getFormatName()), source (std::move (s))
{
    sampleRate = source->sampleRate;
    bitsPerSample = source->bitsPerSample;
    usesFloatingPointData = source->usesFloatingPointData;
    numChannels = source->numChannels;
    lengthInSamples = frames;
    source->lengthInSamples = frames;
}

bool CheckedAudioReader::readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                                      juce::int64 startSampleInFile, int numSamples)
{
    // Clears the part of the request past lengthInSamples and shrinks numSamples, which JUCE
    // passes by reference. For example, length 1000, start 990 and 20 samples leave 10 to read; a
    // request wholly past the end leaves 0 and gives silence.
    clearSamplesBeyondAvailableLength (destChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile, numSamples,
                                       lengthInSamples);
    if (numSamples <= 0)
        return true;
    if (! source->readSamples (destChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile, numSamples))
        return false;
    // Integer samples are always finite, so only float data is scanned.
    if (! usesFloatingPointData)
        return true;

    // A null channel pointer, a channel the caller does not want, is skipped.
    for (int channel = 0; channel < numDestChannels; ++channel)
        if (auto* samples = reinterpret_cast<float*> (destChannels[channel]))
            for (int i = startOffsetInDestBuffer; i < startOffsetInDestBuffer + numSamples; ++i)
                if (! std::isfinite (samples[i]))
                {
                    const auto frame = startSampleInFile + (i - startOffsetInDestBuffer);
                    // Reads may come in any order, so the earliest frame seen so far is kept, not
                    // the first one met.
                    if (firstNonFinite < 0 || frame < firstNonFinite)
                    {
                        firstNonFinite = frame;
                        firstNonFiniteChannelIndex = channel;
                    }
                    ++nonFiniteCount;
                    // The bad sample is zeroed in the caller's buffer, so no non-finite value
                    // leaves this reader.
                    samples[i] = 0.0f;
                }
    return true;
}

namespace
{
    OpenedAudioFile refused (const juce::String& why) { return {nullptr, why}; }

    juce::String lengthMismatch (juce::int64 present, juce::int64 claimed)
    {
        return "it holds " + juce::String (present) + " sample frames but its header claims " + juce::String (claimed);
    }

    // Both formats pass through here, so a file with zero frames is refused whichever container it
    // uses.
    OpenedAudioFile checkedReader (std::unique_ptr<juce::AudioFormatReader> reader, juce::int64 frames)
    {
        if (frames <= 0)
            return refused ("it holds no audio (0 sample frames)");
        return {std::make_unique<CheckedAudioReader> (std::move (reader), frames), {}};
    }

    OpenedAudioFile openPcm (const PcmLayout& layout, std::unique_ptr<juce::FileInputStream> in)
    {
        // A header that claims fewer frames than are present is accepted, and only the claimed
        // frames are read; a claim of more is refused.
        if (layout.claimedFrames > layout.presentFrames)
            return refused (lengthMismatch (layout.presentFrames, layout.claimedFrames));
        return checkedReader (std::make_unique<PcmFileReader> (in.release(), layout), layout.claimedFrames);
    }

    OpenedAudioFile openFlac (const juce::File& file, std::unique_ptr<juce::FileInputStream> in,
                              const std::function<bool()>& shouldStop)
    {
        // This is the long step; when shouldStop ends it, the file is refused.
        const auto frames = countFlacFrames (file, shouldStop);
        if (frames.stopped)
            return refused ("its reading was stopped");
        if (! frames.hasStreamInfo)
            return refused ("its FLAC header is damaged (no stream information)" +
                            (frames.error.isNotEmpty() ? ": " + frames.error : juce::String()));
        // Any damage found after the stream information refuses the file, quoting the header's
        // claimed count when it gives one.
        if (frames.error.isNotEmpty())
            return refused (
                "it is damaged: " + frames.error +
                (frames.claimed > 0 ? " of the " + juce::String (frames.claimed) + " its header claims" : juce::String()));
        // A claim of 0 is treated as no claim. Otherwise the decoded count must match: 44100
        // decoded against 48000 claimed gives "it holds 44100 sample frames but its header claims
        // 48000".
        if (frames.claimed > 0 && frames.claimed != frames.decoded)
            return refused (lengthMismatch (frames.decoded, frames.claimed));
        if (! frames.signatureMatches)
            return refused ("it is damaged: its audio does not match the MD5 signature in its header");

        // Reading the magic moved the stream, so it goes back to the start. The true flag lets
        // JUCE delete the released stream even if opening fails.
        in->setPosition (0);
        std::unique_ptr<juce::AudioFormatReader> reader (juce::FlacAudioFormat().createReaderFor (in.release(), true));
        if (reader == nullptr)
            return refused ("its FLAC header cannot be read");
        // The negated range test also refuses a NaN sample rate.
        if (reader->numChannels < 1 || static_cast<int> (reader->numChannels) > mostAudioFileChannels ||
            ! (reader->sampleRate >= lowestAudioFileRate && reader->sampleRate <= highestAudioFileRate))
            return refused ("its FLAC header gives " + juce::String (reader->numChannels) + " channels at " +
                            juce::String (reader->sampleRate) + " Hz, which cannot be rendered");
        // The length used is the decoded count, not the header's claim.
        return checkedReader (std::move (reader), frames.decoded);
    }
} // namespace

OpenedAudioFile openAudioFile (const juce::File& file, const std::function<bool()>& shouldStop)
{
    if (const auto why = whyNotARegularFile (file); why.isNotEmpty())
        return refused (why);

    auto in = std::make_unique<juce::FileInputStream> (file);
    if (! in->openedOk())
        return refused ("it cannot be opened (" + in->getStatus().getErrorMessage() + ")");
    if (in->getTotalLength() == 0)
        return refused ("it is empty");

    // Zero-initialised, so a file shorter than four bytes fails the FLAC test instead of comparing
    // unread bytes.
    char magic[4] {};
    in->read (magic, 4);
    if (std::memcmp (magic, "fLaC", 4) == 0)
        return openFlac (file, std::move (in), shouldStop);

    const auto header = readPcmHeader (*in);
    // Anything not FLAC goes to the PCM parser. An unrecognised result means no known container; a
    // missing layout means a known container with a bad header, whose error is passed on.
    if (! header.recognised)
        return refused ("it is not a WAV, AIFF or FLAC file");
    if (! header.layout)
        return refused (header.error);
    return openPcm (*header.layout, std::move (in));
}
} // namespace torvane
