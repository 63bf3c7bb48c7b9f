#pragma once

#include "processor/engine/HistorySnapshot.h"

namespace torvane
{
// Converts a history to another sample rate off the audio thread, band-limited (a Kaiser-windowed
// sinc whose cutoff follows the lower of the two rates), so that a history saved at one rate and
// restored at another keeps its pitch and gains no aliases. The result holds exactly
// `numFrames` frames; samples beyond the source's ends count as silence.
HistorySnapshot resampleHistory (const HistorySnapshot& source, int newSampleRate, int numFrames);
} // namespace torvane
