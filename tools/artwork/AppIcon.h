#pragma once

#include <juce_graphics/juce_graphics.h>

namespace torvane::artwork
{
// The application icon at size x size pixels, with a transparent surround (ARGB).
juce::Image drawAppIcon (int size);
} // namespace torvane::artwork
