#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <functional>

namespace torvane
{
// The audio of a file meant for the history: read with the guarded reader (headers checked,
// lengths proved) and never past its first ten seconds, so a file of any size costs at most ten
// seconds of samples. At most two channels (the left two); the file's own rate.
struct HistoryFileAudio
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
    juce::int64 fileFrames = 0;       // all the file holds, of which `audio` is the start
    juce::int64 nonFiniteSamples = 0; // read as silence
    juce::String error;               // why it was refused, for people, to follow "cannot load NAME: "
    bool stopped = false;             // shouldStop answered true before the end

    bool isUsable() const noexcept { return error.isEmpty() && ! stopped && audio.getNumSamples() > 0; }
};

// Reads in pieces of a second, asking shouldStop (if given) between them.
HistoryFileAudio readHistoryFile (const juce::File& file, const std::function<bool()>& shouldStop = {});
} // namespace torvane
