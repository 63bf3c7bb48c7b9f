/*
 * Colour lookup and text layout shared by both tab styles, so tabs drawn by either match.
 */
#include "lookandfeel/TabText.h"

namespace torvane::tabText
{
juce::Colour resolveColour (const juce::TabBarButton& button, const juce::LookAndFeel& lookAndFeel, juce::Colour colour)
{
    // A button outside any tabbed bar always gets the given colour.
    if (const auto* bar = button.findParentComponentOfClass<juce::TabbedButtonBar>())
    {
        const auto id = button.isFrontTab() ? juce::TabbedButtonBar::frontTextColourId : juce::TabbedButtonBar::tabTextColourId;
        if (bar->isColourSpecified (id))
            return bar->findColour (id);
        if (lookAndFeel.isColourSpecified (id))
            return lookAndFeel.findColour (id);
    }
    return colour;
}

void draw (juce::Graphics& g, const juce::TabBarButton& button, float length, float depth, juce::Colour colour)
{
    juce::TextLayout layout;
    juce::LookAndFeel_V3::createTabTextLayout (button, length, depth * 1.1f, colour, layout);
    // Drawn at the context's origin, so callers set any translation or rotation beforehand.
    layout.draw (g, {length, depth});
}
} // namespace torvane::tabText
