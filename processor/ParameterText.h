#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace torvane
{
// The gain law shared by the dry and wet gains, their texts, the gain line and every grain:
// -40 dB..0 dB exponential, faded linearly to silence below 0.1.
float normalisedToGain (float v) noexcept;

// Names of the 17 tempo divisions, indexed by division number.
extern const std::array<const char*, 17> syncRateNames;

// The number at the start of a text: white space skipped, then sign, digits, point and
// exponent only (no "nan" or "inf"); 0 when the text has no number, and never non-finite.
double leadingNumber (const juce::String& text);

// Display texts (value in range units -> text) and parses (text -> value in range units).
// Every parse returns a finite value within its parameter's range.
namespace text
{
    juce::String decibels (float v);             // T1
    float decibelsToValue (const juce::String&); // P1
    juce::String milliseconds (float v);         // T2
    float millisecondsToValue (const juce::String&);
    juce::String density (float v); // T3
    float densityToValue (const juce::String&);
    juce::String onOff (float v); // T4
    float onOffToValue (const juce::String&);
    juce::String hertz (float v); // T5
    float hertzToValue (const juce::String&);
    juce::String syncRate (float v); // T6
    juce::String degrees (float v);  // T7
    float degreesToValue (const juce::String&);
    juce::String normalised (float normalisedValue); // the framework's plain text: 2 decimals
    float plainNumberToValue (const juce::String&, float rangeStart, float rangeEnd);
} // namespace text
} // namespace torvane
