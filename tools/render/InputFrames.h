#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>

namespace torvane::render
{
// How many frames a WAV or AIFF file really holds behind its header: the bytes from the start
// of its sample data to the end of the file, in whole frames. A damaged or cut-off file can
// claim far more in its header than it holds, and the framework's readers would pad the
// difference with silence. Nothing for other formats and for files whose sample data cannot
// be found.
std::optional<juce::int64> framesInFile (const juce::File& file, int numChannels, int bitsPerSample);
} // namespace torvane::render
