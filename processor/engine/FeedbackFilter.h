#pragma once

#include <juce_core/juce_core.h>

namespace torvane
{
// A 20 Hz Butterworth high-pass for one channel of the feedback path, so that feedback cannot
// build up DC in the history. Its spin lock guards coefficients and state: preparation installs
// coefficients while the write-back may be filtering.
class FeedbackFilter
{
public:
    void setCoefficients (double sampleRate);
    // Filters numSamples samples in place, stride floats apart (2 for one channel of a stereo frame).
    void process (float* samples, int numSamples, int stride = 1) noexcept;
    // Forgets the running state, so that nothing of earlier feedback rings on.
    void reset() noexcept;

private:
    juce::SpinLock lock;
    float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float z1 = 0, z2 = 0;
    bool active = false;
};
} // namespace torvane
