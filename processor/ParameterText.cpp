#include "processor/ParameterText.h"

#include "modulation/LineText.h"

#include <cmath>
#include <cstdlib>

namespace torvane
{
namespace
{
    float clampFinite (double v, float lo, float hi)
    {
        if (! std::isfinite (v))
            return v > 0 ? hi : lo;
        return juce::jlimit (lo, hi, static_cast<float> (v));
    }

    // A choice among names: the name at the nearest index, and the index of a typed name.
    template <size_t N> juce::String nameAt (const std::array<const char*, N>& names, float index)
    {
        const auto last = static_cast<int> (N) - 1;
        return names[static_cast<size_t> (
            juce::jlimit (0, last, static_cast<int> (std::lround (std::isfinite (index) ? index : 0.0f))))];
    }

    template <size_t N> int indexOfName (const std::array<const char*, N>& names, const juce::String& typed)
    {
        for (size_t i = 0; i < N; ++i)
            if (typed.trim().equalsIgnoreCase (names[i]))
                return static_cast<int> (i);
        return -1;
    }
} // namespace

double leadingNumber (const juce::String& text)
{
    // Copy only the characters a plain decimal number may hold, then let strtod read them:
    // strtod alone would also accept "nan", "inf" and hexadecimal forms.
    auto s = text.trimStart().toStdString();
    std::string number;
    size_t i = 0;
    auto digits = [&]
    {
        size_t n = 0;
        while (i < s.size() && std::isdigit (static_cast<unsigned char> (s[i])))
        {
            number += s[i++];
            ++n;
        }
        return n;
    };

    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        number += s[i++];
    auto mantissaDigits = digits();
    if (i < s.size() && s[i] == '.')
    {
        number += s[i++];
        mantissaDigits += digits();
    }
    if (mantissaDigits == 0)
        return 0.0;

    if (i < s.size() && (s[i] == 'e' || s[i] == 'E'))
    {
        const auto mark = number.size();
        const auto markIndex = i;
        number += s[i++];
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            number += s[i++];
        if (digits() == 0)
        {
            number.resize (mark);
            i = markIndex;
        }
    }

    const double value = std::strtod (number.c_str(), nullptr);
    return std::isfinite (value) ? value : (value > 0 ? 1.0e300 : -1.0e300);
}

namespace text
{
    juce::String decibels (float v) { return lineText::decibels (v); }

    float decibelsToValue (const juce::String& t)
    {
        const double d = leadingNumber (t);
        if (d < -36.0)
            return 0.0f;
        const double v = std::log (100.0 * std::pow (10.0, std::min (0.0, d) / 20.0)) / static_cast<double> (laws::lnHundred);
        return clampFinite (v, 0.0f, 1.0f);
    }

    juce::String milliseconds (float v) { return juce::String (laws::grainLengthMs (v), 1) + "ms"; }
    float millisecondsToValue (const juce::String& t)
    {
        return clampFinite ((leadingNumber (t) - laws::minGrainMs) / laws::grainMsSpan, 0.0f, 1.0f);
    }

    juce::String density (float v) { return juce::String (laws::grainDensity (v), 1); }
    float densityToValue (const juce::String& t)
    {
        return clampFinite ((leadingNumber (t) - laws::minDensity) / laws::densitySpan, 0.0f, 1.0f);
    }

    juce::String onOff (float v) { return v == 1.0f ? "On" : "Off"; }
    float onOffToValue (const juce::String& t) { return t == "On" ? 1.0f : 0.0f; }

    juce::String quality (float v) { return v >= 0.5f ? "HQ" : "Linear"; }
    float qualityToValue (const juce::String& t) { return t.trim().equalsIgnoreCase ("HQ") ? 1.0f : 0.0f; }

    juce::String hertz (float v)
    {
        const float squared = v * v;
        const auto hz = static_cast<float> (static_cast<double> (squared) * 19.9 + 0.1); // the rate law, in double
        return juce::String (hz, 2).substring (0, 4) + "Hz";
    }

    float hertzToValue (const juce::String& t)
    {
        // Rates below the 0.1 Hz floor map to the floor (the square root has no real value there).
        const double ratio = (leadingNumber (t) - 0.1) / 19.9;
        return clampFinite (ratio > 0.0 ? std::sqrt (ratio) : 0.0, 0.0f, 1.0f);
    }

    juce::String syncRate (float v) { return nameAt (laws::syncRateNames, v * 16.0f); }

    float syncRateToValue (const juce::String& t)
    {
        const int index = indexOfName (laws::syncRateNames, t);
        return index >= 0 ? static_cast<float> (index) / static_cast<float> (laws::numSyncRates - 1)
                          : plainNumberToValue (t, 0.0f, 1.0f);
    }

    juce::String windowName (float v) { return nameAt (laws::windowNames, v); }

    float windowNameToValue (const juce::String& t)
    {
        const int index = indexOfName (laws::windowNames, t);
        return index >= 0 ? static_cast<float> (index) : plainNumberToValue (t, 0.0f, laws::numWindowShapes - 1.0f);
    }

    juce::String waveformName (float v) { return nameAt (laws::lfoWaveformNames, v * (laws::numLfoWaveforms - 1)); }

    float waveformNameToValue (const juce::String& t)
    {
        const int index = indexOfName (laws::lfoWaveformNames, t);
        return index >= 0 ? static_cast<float> (index) / static_cast<float> (laws::numLfoWaveforms - 1)
                          : plainNumberToValue (t, 0.0f, 1.0f);
    }

    juce::String degrees (float v)
    {
        return juce::String (v * 360.0f - 180.0f, 1) + juce::String (juce::CharPointer_UTF8 ("\xc2\xb0"));
    }
    float degreesToValue (const juce::String& t) { return clampFinite ((leadingNumber (t) + 180.0) / 360.0, 0.0f, 1.0f); }

    juce::String normalised (float normalisedValue) { return juce::String (normalisedValue, 2); }

    float plainNumberToValue (const juce::String& t, float rangeStart, float rangeEnd)
    {
        return clampFinite (leadingNumber (t), rangeStart, rangeEnd);
    }
} // namespace text
} // namespace torvane
