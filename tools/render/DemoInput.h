#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace torvane::render
{
// The built-in input rendered when no file is given: 8 seconds of stereo music made in code,
// the same at every run. Plucked arpeggios over four chords, a short electric-piano phrase,
// then a strummed chord that rings out, so the effect has attacks, pitches and decays to
// scatter into grains.
juce::AudioBuffer<float> synthesiseDemoInput (double sampleRate);

// The demo input as a reader, so the renderer treats it like any audio file.
std::unique_ptr<juce::AudioFormatReader> createDemoInputReader (double sampleRate);
} // namespace torvane::render
