/*
 * Paints the panel, then the 2-pixel frame, then the stored path in the curve colour. The curve is
 * drawn last so that it lies over the frame where they meet.
 */
#include "editor/WindowShape.h"

namespace torvane
{
void WindowShape::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (juce::Colour (panelColour));
    g.fillRect (bounds);
    g.setColour (juce::Colour (frameColour));
    g.drawRect (bounds, 2.0f);
    g.setColour (juce::Colour (curveColour));
    g.strokePath (shapePath, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace torvane
