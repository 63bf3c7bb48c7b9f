#pragma once

#include <juce_graphics/juce_graphics.h>

namespace torvane
{
// The window's background picture, drawn at the resolution the window is shown at: the 640 x 480
// picture at one screen pixel per layout unit, the 1280 x 960 one (the same drawing at 2x) above
// that. Where neither matches the screen pixels exactly (a window at 1.5x, say), the picture is
// resampled once for that size and kept, so that a repaint is a copy and not a resampling.
class BackgroundPicture
{
public:
    BackgroundPicture();

    // Fills the area, which shows the 640 x 480 layout, with the picture.
    void draw (juce::Graphics& g, juce::Rectangle<int> area);

    const juce::Image& getSingleSize() const noexcept { return singleSize; }
    const juce::Image& getDoubleSize() const noexcept { return doubleSize; }

private:
    juce::Image singleSize, doubleSize, resampled;
};
} // namespace torvane
