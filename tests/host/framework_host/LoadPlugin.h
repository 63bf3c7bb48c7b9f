#pragma once

// Loads the built plug-in through the framework's own hosting code, as a DAW built on the
// framework does.

#include <juce_audio_processors/juce_audio_processors.h>

namespace torvane::host
{
// The plug-in named Torvane among those of a format ("VST3", "LV2") found in a folder (the folder
// that holds the .vst3 or .lv2 bundle); null, with the reason on the error stream, when there is
// none or it does not load.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::String& format, const juce::String& folder,
                                                       double sampleRate = 44100.0, int blockSize = 512);
} // namespace torvane::host
