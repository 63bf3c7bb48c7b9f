/*
 * Resamples a stereo history with a precomputed Kaiser-windowed sinc kernel. makeKernel tabulates
 * half of the symmetric kernel once. resampleHistory places each output frame on the source
 * timeline, sums the nearby source frames weighted by the interpolated kernel, and scales the
 * write position by the rate ratio. Equal rates skip filtering and copy the frames directly.
 */
#include "processor/engine/HistoryResampler.h"

#include "processor/engine/KaiserWindow.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace torvane
{
namespace
{
    constexpr int zeroCrossings = 24; // each side of the kernel's centre, at the lower rate
    constexpr int stepsPerCrossing = 256;
    constexpr double kaiserBeta = 9.0; // about 90 dB of stopband

    // The windowed sinc from its centre to its last zero crossing, stepsPerCrossing points per
    // crossing, read with linear interpolation.
    std::vector<float> makeKernel()
    {
        // Two slots beyond the crossings' steps: the loop fills 0..zeroCrossings*stepsPerCrossing
        // and the last slot stays 0, so interpolation at the final filled index still has a next
        // point.
        std::vector<float> kernel (zeroCrossings * stepsPerCrossing + 2, 0.0f);
        for (int i = 0; i <= zeroCrossings * stepsPerCrossing; ++i)
        {
            const double x = static_cast<double> (i) / stepsPerCrossing;
            const double sinc =
                i == 0 ? 1.0 : std::sin (juce::MathConstants<double>::pi * x) / (juce::MathConstants<double>::pi * x);
            kernel[static_cast<size_t> (i)] = static_cast<float> (sinc * kaiserWindow (x / zeroCrossings, kaiserBeta));
        }
        return kernel;
    }
} // namespace

HistorySnapshot resampleHistory (const HistorySnapshot& source, int newSampleRate, int numFrames)
{
    HistorySnapshot result;
    result.sampleRate = newSampleRate;
    // Scaled by the rate ratio, so 48000 at 48 kHz becomes 44100 at 44.1 kHz; if either rate is
    // not positive it falls back to 0.
    result.writePosition = source.sampleRate > 0 && newSampleRate > 0
                               ? static_cast<int> (static_cast<double> (source.writePosition) * newSampleRate / source.sampleRate)
                               : 0;
    result.frames.assign (static_cast<size_t> (2 * std::max (0, numFrames)), 0.0f);
    const int sourceFrames = source.numFrames();
    if (sourceFrames == 0 || source.sampleRate <= 0 || newSampleRate <= 0)
        return result;

    if (source.sampleRate == newSampleRate)
    {
        // Same rate: copies as many values as both hold and leaves any extra result frames at
        // zero.
        std::copy_n (source.frames.begin(), std::min (result.frames.size(), source.frames.size()), result.frames.begin());
        return result;
    }

    static const std::vector<float> kernel = makeKernel();
    const double step = static_cast<double> (source.sampleRate) / newSampleRate; // source frames per new frame
    // Downsampling 96 kHz to 48 kHz gives step 2, cutoff 0.5 and a reach of 48 source frames;
    // upsampling keeps cutoff 1 and reach 24.
    const double cutoff = std::min (1.0, 1.0 / step);                            // of the source's Nyquist
    const double reach = zeroCrossings / cutoff;                                 // in source frames

    for (int i = 0; i < numFrames; ++i)
    {
        const double centre = i * step;
        const int first = std::max (0, static_cast<int> (std::ceil (centre - reach)));
        const int last = std::min (sourceFrames - 1, static_cast<int> (std::floor (centre + reach)));
        double left = 0.0, right = 0.0;
        for (int j = first; j <= last; ++j)
        {
            // Distance in kernel table steps, scaled by cutoff so that the kernel widens when
            // downsampling.
            const double where = std::abs (j - centre) * cutoff * stepsPerCrossing;
            const auto index = static_cast<size_t> (where);
            if (index >= kernel.size() - 1)
                continue;
            const double fraction = where - static_cast<double> (index);
            const double weight = kernel[index] + fraction * (kernel[index + 1] - kernel[index]);
            left += weight * source.frames[static_cast<size_t> (2 * j)];
            right += weight * source.frames[static_cast<size_t> (2 * j + 1)];
        }
        // Multiplying by cutoff undoes the gain of the widened kernel, whose weights sum to about
        // 1 / cutoff.
        result.frames[static_cast<size_t> (2 * i)] = static_cast<float> (left * cutoff);
        result.frames[static_cast<size_t> (2 * i + 1)] = static_cast<float> (right * cutoff);
    }
    return result;
}
} // namespace torvane
