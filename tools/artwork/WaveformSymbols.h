#pragma once

#include <juce_graphics/juce_graphics.h>

namespace torvane::artwork
{
// One cycle of an LFO waveform as an open path filling area, by waveform number: sine,
// triangle, square, saw, random steps. The shapes follow the LFO's own: each starts at its
// phase 0 and rises first.
juce::Path waveformSymbol (int waveform, juce::Rectangle<float> area);
} // namespace torvane::artwork
