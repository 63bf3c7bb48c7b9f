/*
 * Formats parameter values in range units as the window and the host show them, mostly through the
 * laws' curves with one or two decimals.
 */
#include "processor/ParameterText.h"

#include "modulation/LineText.h"

#include <cmath>

namespace torvane::text
{
juce::String decibels (float v) { return lineText::decibels (v); }

juce::String milliseconds (float v) { return juce::String (laws::grainLengthMs (v), 1) + "ms"; }

juce::String density (float v) { return juce::String (laws::grainDensity (v), 1); }

// Only exactly 1 counts as on.
juce::String onOff (float v) { return v == 1.0f ? "On" : "Off"; }

juce::String hertz (float v)
{
    const float squared = v * v;
    const auto hz = static_cast<float> (static_cast<double> (squared) * 19.9 + 0.1); // the rate law, in double
    // Cut to four characters: 12.34 shows as "12.3Hz", 0.50 as "0.50Hz".
    return juce::String (hz, 2).substring (0, 4) + "Hz";
}

juce::String syncRate (float v)
{
    // Seventeen steps over 0..1; a non-finite value shows the first name.
    const int index = juce::jlimit (0, 16, static_cast<int> (std::lround (std::isfinite (v) ? v * 16.0f : 0.0f)));
    return laws::syncRateNames[static_cast<size_t> (index)];
}

juce::String degrees (float v)
{
    return juce::String (v * 360.0f - 180.0f, 1) + juce::String (juce::CharPointer_UTF8 ("\xc2\xb0"));
}

juce::String quality (float v) { return v >= 0.5f ? "HQ" : "Linear"; }

juce::String normalised (float normalisedValue) { return juce::String (normalisedValue, 2); }
} // namespace torvane::text
