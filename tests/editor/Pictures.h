#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace torvane::testing
{
// Helpers for drawing views headless into images and reading the pixels back.

// A fresh ARGB image filled with one colour (transparent black by default).
inline juce::Image blankImage (int width, int height, juce::Colour fill = juce::Colours::transparentBlack)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    image.clear (image.getBounds(), fill);
    return image;
}

// Draws a drawing hook or paint call into a fresh image.
inline juce::Image draw (int width, int height, const std::function<void (juce::Graphics&)>& drawing,
                         juce::Colour background = juce::Colours::transparentBlack)
{
    auto image = blankImage (width, height, background);
    juce::Graphics g (image);
    drawing (g);
    return image;
}

// Paints a component and its children as the window would, over the given background.
inline juce::Image paint (juce::Component& component, juce::Colour background = juce::Colours::transparentBlack)
{
    return draw (
        component.getWidth(), component.getHeight(), [&] (juce::Graphics& g) { component.paintEntireComponent (g, false); },
        background);
}

// Saves the picture as PNG when TORVANE_SAVE_PICTURES names a directory, so a person can look at it.
inline void savePicture (const juce::Image& image, const juce::String& name)
{
    const char* directory = std::getenv ("TORVANE_SAVE_PICTURES");
    if (directory == nullptr)
        return;
    const auto file = juce::File (directory).getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (image, stream);
}

// Colours many pictures are checked against. The panel is the editor's background, so anything a
// drawing hook leaves alone shows as it.
inline const juce::Colour black {0xff000000};
inline const juce::Colour white {0xffffffff};
inline const juce::Colour panel {0xff181818};

inline juce::String describe (juce::Colour c) { return "0x" + c.toDisplayString (true).toLowerCase(); }

// Every channel (alpha included) within the tolerance: 0 for pixel-exact checks, a little
// more where a curve or slanted edge is anti-aliased across the pixel.
inline ::testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance = 0)
{
    const auto actual = image.getPixelAt (x, y);
    const auto near = [tolerance] (juce::uint8 a, juce::uint8 b) { return std::abs (int (a) - int (b)) <= tolerance; };
    if (near (actual.getAlpha(), expected.getAlpha()) && near (actual.getRed(), expected.getRed()) &&
        near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << describe (actual) << ", expected "
                                         << describe (expected) << " within " << tolerance;
}

// The rows of the area in which any pixel differs from the given colour: the vertical extent
// of what was drawn there. Empty when nothing was.
inline juce::Range<int> inkRows (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    juce::Range<int> rows;
    bool found = false;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y) != background)
            {
                rows = found ? rows.getUnionWith ({y, y + 1}) : juce::Range<int> (y, y + 1);
                found = true;
                break;
            }
    return rows;
}

// The largest value of one channel over an area, for text whose strokes are anti-aliased.
inline int brightest (const juce::Image& image, juce::Rectangle<int> area, const std::function<int (juce::Colour)>& channel)
{
    int best = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            best = std::max (best, channel (image.getPixelAt (x, y)));
    return best;
}
} // namespace torvane::testing
