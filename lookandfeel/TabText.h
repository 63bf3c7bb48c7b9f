#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvane::tabText
{
// The colour a tab's text is drawn in: the bar's own front-tab or tab text colour when the bar
// sets one, else the look-and-feel's when it sets one, else the given colour.
juce::Colour resolveColour (const juce::TabBarButton& button, const juce::LookAndFeel& lookAndFeel, juce::Colour colour);

// Lays the button's text out in a box length x depth and draws it at the graphics context's
// origin. The layout is made for a box 1.1 times as deep, which sets the font a little larger
// than the base style's, while it is still drawn into the real depth.
void draw (juce::Graphics& g, const juce::TabBarButton& button, float length, float depth, juce::Colour colour);
} // namespace torvane::tabText
