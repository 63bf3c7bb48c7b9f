#include "processor/engine/FeedbackFilter.h"

#include <cmath>

namespace torvane
{
void FeedbackFilter::setCoefficients (double sampleRate)
{
    // Bilinear transform with the cut-off pre-warped, Q = 1/sqrt(2).
    const double k = std::tan (juce::MathConstants<double>::pi * 20.0 / sampleRate);
    const double g = 1.0 / (1.0 + std::sqrt (2.0) * k + k * k);

    const juce::SpinLock::ScopedLockType guard (lock);
    b0 = static_cast<float> (g);
    b1 = static_cast<float> (-2.0 * g);
    b2 = static_cast<float> (g);
    a1 = static_cast<float> (2.0 * g * (k * k - 1.0));
    a2 = static_cast<float> (g * (1.0 - std::sqrt (2.0) * k + k * k));
    active = std::isfinite (b0) && std::isfinite (a1) && std::isfinite (a2);
}

void FeedbackFilter::reset() noexcept
{
    const juce::SpinLock::ScopedLockType guard (lock);
    z1 = z2 = 0.0f;
}

void FeedbackFilter::process (float* samples, int numSamples, int stride) noexcept
{
    const juce::SpinLock::ScopedLockType guard (lock);
    if (! active)
        return;

    // Locals: the samples may not alias the state, so it stays in registers through the loop.
    float s1 = z1, s2 = z2;
    const float c0 = b0, c1 = b1, c2 = b2, d1 = a1, d2 = a2;
    for (int i = 0; i < numSamples; ++i)
    {
        float& sample = samples[i * stride];
        const float x = sample;
        const float y = c0 * x + s1;
        s1 = c1 * x - d1 * y + s2;
        s2 = c2 * x - d2 * y;
        sample = y;
    }
    z1 = s1;
    z2 = s2;

    // Tiny residues are dropped so that the state settles to exact zero; a state that is no
    // longer finite would never recover, so it starts afresh.
    if ((z1 > -1.0e-8f && z1 < 1.0e-8f) || ! std::isfinite (z1))
        z1 = 0.0f;
    if ((z2 > -1.0e-8f && z2 < 1.0e-8f) || ! std::isfinite (z2))
        z2 = 0.0f;
}
} // namespace torvane
