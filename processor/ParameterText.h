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
    juce::String decibels (float v);
    float decibelsToValue (const juce::String&);
    juce::String milliseconds (float v);
    float millisecondsToValue (const juce::String&);
    juce::String density (float v);
    float densityToValue (const juce::String&);
    juce::String onOff (float v);
    float onOffToValue (const juce::String&);

    // "Linear" / "HQ".
    juce::String quality (float v);
    float qualityToValue (const juce::String&);
    juce::String hertz (float v);
    float hertzToValue (const juce::String&);
    juce::String syncRate (float v);
    // A division typed by its name ("1/8", "2 bars") selects it; a plain number is read as the
    // parameter's 0..1 value.
    float syncRateToValue (const juce::String&);
    // The grain window (0..4) and the LFO waveform (0..1) by name; typed names are read like
    // division names, plain numbers as the parameter's value.
    juce::String windowName (float v);
    float windowNameToValue (const juce::String&);
    juce::String waveformName (float v);
    float waveformNameToValue (const juce::String&);
    juce::String degrees (float v);
    float degreesToValue (const juce::String&);
    juce::String normalised (float normalisedValue); // the framework's plain text: 2 decimals
    float plainNumberToValue (const juce::String&, float rangeStart, float rangeEnd);
} // namespace text
} // namespace torvane
