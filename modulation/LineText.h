#pragma once

#include <juce_core/juce_core.h>

namespace torvane::lineText
{
// The line editor's labels: a line value (0..1) or a modulation amount as display text.
juce::String decibels (float v);         // the gain law in dB, e.g. "-6.0dB"
juce::String percent (float v);          // v * 100, e.g. "12.5%"
juce::String halfPercent (float amount); // amount * 50, e.g. "-25.0%"
juce::String pan (float v);              // "50R" .. "0C" .. "50L"
juce::String pitch (float v);            // -12..12 semitones, e.g. "1st 50c"
juce::String pitchAmount (float amount); // -12..12 semitones
juce::String feedback (float v);         // -99..99 %, 0.5 is "0.0%"
juce::String feedbackAmount (float amount);

// s semitones as whole semitones and cents, both truncated toward zero: "-1st -50c".
juce::String semitones (float s);
} // namespace torvane::lineText
