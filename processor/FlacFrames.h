#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace torvane
{
// Decodes a whole FLAC file once, counting the sample frames it really holds and checking
// every frame (and the stream's MD5 signature, when it has one), before anything trusts its
// header. A FLAC header may claim any length, or none; a damaged stream decodes to silence in
// the framework's reader without a word.
struct FlacFrames
{
    juce::int64 claimed = 0; // the STREAMINFO's total, 0 when the encoder did not know it
    juce::int64 decoded = 0; // frames that decoded, up to the first error
    juce::String error;      // the first decoding error, for people; empty when none
    bool hasStreamInfo = false;
    bool signatureMatches = true; // the MD5 signature of the audio, when the stream has one
    bool stopped = false;         // shouldStop answered true before the end
};

// shouldStop, if given, is asked after every FLAC frame: a long file's count can be abandoned.
FlacFrames countFlacFrames (const juce::File& file, const std::function<bool()>& shouldStop = {});
} // namespace torvane
