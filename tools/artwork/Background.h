#pragma once

#include <juce_graphics/juce_graphics.h>

namespace torvane::artwork
{
// The editor's 640 x 480 background: the framed slate panel with the title, the grooves around
// the LFO panels, and every static label and symbol the controls need. Opaque (RGB).
juce::Image drawBackground();
} // namespace torvane::artwork
