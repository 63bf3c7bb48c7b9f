#pragma once

#include <juce_graphics/juce_graphics.h>

namespace torvane::palette
{
// The colours of the four modulation amounts, shared by their tabs, the dials and curves drawn
// in them and the artwork. The Offset colour is the editor's accent.
inline constexpr juce::uint32 accent = 0xff13c4f7; // Offset; the dials' rings and the window curve
inline constexpr juce::uint32 random = 0xff07d4cb;
inline constexpr juce::uint32 lfo1 = 0xff07dca6;
inline constexpr juce::uint32 lfo2 = 0xff08e485;
} // namespace torvane::palette
