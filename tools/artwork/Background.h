#pragma once

#include <juce_graphics/juce_graphics.h>

namespace torvane::artwork
{
// The editor's background: the framed slate panel with the title, the grooves around the LFO
// panels, and every static label and symbol the controls need. Opaque (RGB). Drawn for the
// 640 x 480 layout at the given number of pixels per layout unit: 1 for 640 x 480, 2 for the
// 1280 x 960 picture that high-resolution windows show.
juce::Image drawBackground (int scale);
} // namespace torvane::artwork
