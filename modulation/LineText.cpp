/*
 * Formats line values and modulation amounts as labels. Each function scales its number to the
 * unit shown, then either prints it with one decimal or, for pan and pitch, as whole units through
 * truncated.
 */
#include "modulation/LineText.h"

#include "modulation/ParameterLaws.h"

#include <cmath>

namespace torvane::lineText
{
namespace
{
    // Truncation toward zero that stays defined for any float (labels may see any stored value).
    int truncated (float v) noexcept
    {
        if (! std::isfinite (v))
            return 0;
        // Clamping to ±1e9 keeps the float-to-int conversion inside int's range.
        return static_cast<int> (std::fmax (-1.0e9f, std::fmin (1.0e9f, v)));
    }

    juce::String withOneDecimal (float v, const char* unit) { return juce::String (v, 1) + unit; }
} // namespace

juce::String decibels (float v) { return juce::String (20.0f * std::log10 (normalisedToGain (v)), 1) + "dB"; }

juce::String percent (float v) { return withOneDecimal (v * 100.0f, "%"); }

juce::String halfPercent (float amount) { return withOneDecimal (amount * 50.0f, "%"); }

juce::String pan (float v)
{
    const int p = truncated (v * 100.0f - 50.0f);
    // v 0.25 gives -25, shown as "25R"; v 0.8 gives 30, shown as "30L".
    return juce::String (std::abs (p)) + (p > 0 ? "L" : p == 0 ? "C" : "R");
}

juce::String semitones (float s)
{
    const int whole = truncated (s);
    // Cents come from the fractional part: s = -1.5 gives whole -1 and cents -50.
    const int cents = truncated ((s - static_cast<float> (whole)) * 100.0f);
    return juce::String (whole) + "st " + juce::String (cents) + "c";
}

juce::String pitch (float v) { return semitones (v * 24.0f - 12.0f); }

juce::String pitchAmount (float amount) { return semitones (amount * 12.0f); }

juce::String feedback (float v) { return withOneDecimal (v * 198.0f - 99.0f, "%"); }

juce::String feedbackAmount (float amount) { return withOneDecimal (amount * 99.0f, "%"); }
} // namespace torvane::lineText
