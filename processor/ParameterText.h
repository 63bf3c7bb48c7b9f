#pragma once

#include "modulation/ParameterLaws.h"

#include <juce_core/juce_core.h>

namespace torvane
{
// Display texts: a value in range units as the window and the host show it. ParameterSyntax
// reads them back.
namespace text
{
    juce::String decibels (float v);
    juce::String milliseconds (float v);
    juce::String density (float v);
    juce::String onOff (float v);
    // "Linear" / "HQ".
    juce::String quality (float v);
    juce::String hertz (float v);
    juce::String syncRate (float v);
    juce::String degrees (float v);
    juce::String normalised (float normalisedValue); // the framework's plain text: 2 decimals
} // namespace text
} // namespace torvane
