#pragma once

#include "processor/engine/HistorySnapshot.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace torvane
{
// Decoded audio (a file the user loads) as a history, off the audio thread: its first ten
// seconds, padded with silence before it when shorter, so that it lies at the newest end of the
// timeline as if it had just been played in; mono on both channels, channels beyond two left
// out, samples that are not finite taken as silence. At the audio's own rate (at most 192 kHz:
// higher rates are resampled to it); the engine resamples it to its own when it loads it.
HistorySnapshot historyFromAudio (const juce::AudioBuffer<float>& audio, double sampleRate);
} // namespace torvane
