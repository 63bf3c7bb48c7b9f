/*
 * Draws the embedded background picture over an area. When the area is wider in screen pixels than
 * the layout, the 2x image is used if it loaded. The picture is resampled only when the chosen
 * image's size differs from the screen pixel size, and that copy is kept in `resampled` and reused
 * until the pixel size changes.
 */
#include "editor/BackgroundPicture.h"

#include "editor/EditorLayout.h"

#include <BinaryData.h>

namespace torvane
{
BackgroundPicture::BackgroundPicture()
    : singleSize (juce::ImageCache::getFromMemory (BinaryData::background_png, BinaryData::background_pngSize)),
      doubleSize (juce::ImageCache::getFromMemory (BinaryData::background2x_png, BinaryData::background2x_pngSize))
{
}

void BackgroundPicture::draw (juce::Graphics& g, juce::Rectangle<int> area)
{
    if (area.isEmpty() || g.getClipBounds().isEmpty())
        return;

    // Screen pixels: the area's size times the display's scale.
    const auto displayScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto pixelWidth = juce::roundToInt (static_cast<float> (area.getWidth()) * displayScale);
    const auto pixelHeight = juce::roundToInt (static_cast<float> (area.getHeight()) * displayScale);
    const auto& source = pixelWidth > editorLayout::width && doubleSize.isValid() ? doubleSize : singleSize;
    if (! source.isValid())
        return;

    const auto* shown = &source;
    if (source.getWidth() != pixelWidth || source.getHeight() != pixelHeight)
    {
        // For example, at scale 1.5 a 640 x 480 area needs 960 x 720 pixels. Neither image matches
        // that, so it is rescaled once, and later repaints at that scale reuse the copy.
        if (resampled.getWidth() != pixelWidth || resampled.getHeight() != pixelHeight)
            resampled = source.rescaled (pixelWidth, pixelHeight, juce::Graphics::highResamplingQuality);
        shown = &resampled;
    }
    g.drawImage (*shown, area.toFloat());
}
} // namespace torvane
