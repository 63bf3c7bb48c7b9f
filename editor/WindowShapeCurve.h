#pragma once

#include <juce_graphics/juce_graphics.h>

namespace torvane
{
// The editor's picture of a grain window, as an open polyline in a view of width x height
// pixels: one point per pixel column, a window value of 1 six pixels below the top and 0 six
// pixels above the bottom, six pixels clear of the sides. window is the grain-window choice
// 0..4 (Hanning, Triangle, Ramp Up, Ramp Down, Square); anything else draws a flat line at 0.
juce::Path windowShapeCurve (int window, int width, int height);

// The window's value 0..1 at f in 0..1, as the curve draws it.
float windowShapeValue (int window, float f) noexcept;
} // namespace torvane
