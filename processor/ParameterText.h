#pragma once

#include "modulation/ParameterLaws.h"

#include <juce_core/juce_core.h>

namespace torvane
{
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
