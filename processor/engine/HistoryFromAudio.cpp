/*
 * Builds a history snapshot from decoded audio. It copies at most historySeconds of samples into
 * an interleaved stereo ring that is right-aligned, leaving silence before shorter audio. Rates
 * above the codec's highest are resampled down to it.
 */
#include "processor/engine/HistoryFromAudio.h"

#include "modulation/ParameterLaws.h"
#include "processor/engine/HistoryCodec.h"
#include "processor/engine/HistoryResampler.h"

#include <algorithm>
#include <cmath>

namespace torvane
{
HistorySnapshot historyFromAudio (const juce::AudioBuffer<float>& audio, double sampleRate)
{
    HistorySnapshot snapshot;
    // A non-finite or sub-1 Hz rate, or audio with no channels, yields an empty snapshot with no
    // frames.
    if (! (std::isfinite (sampleRate) && sampleRate >= 1.0) || audio.getNumChannels() == 0)
        return snapshot;

    snapshot.sampleRate = static_cast<int> (sampleRate);
    const int length = static_cast<int> (laws::historySeconds) * snapshot.sampleRate;
    const int used = std::min (length, audio.getNumSamples());
    snapshot.frames.assign (static_cast<size_t> (2 * length), 0.0f);
    for (int ch = 0; ch < 2; ++ch)
    {
        // Mono audio is read for both channels; channels past the second are never read.
        const float* source = audio.getReadPointer (std::min (ch, audio.getNumChannels() - 1));
        for (int i = 0; i < used; ++i)
        {
            const float sample = source[i];
            // Right-aligning puts the last sample at the final frame; with length 441000 and used
            // 100000, the copy starts at frame 341000.
            snapshot.frames[static_cast<size_t> (2 * (length - used + i) + ch)] = std::isfinite (sample) ? sample : 0.0f;
        }
    }

    // The target length is recomputed at 192 kHz so the frame count matches what unpack expects.
    if (snapshot.sampleRate > historyCodec::highestSampleRate)
        return resampleHistory (snapshot, historyCodec::highestSampleRate,
                                static_cast<int> (laws::historySeconds) * historyCodec::highestSampleRate);
    return snapshot;
}
} // namespace torvane
