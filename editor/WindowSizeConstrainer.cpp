/*
 * Holds every proposed window rectangle to one of EditorSize's legal sizes. The constructor
 * publishes the limits and the ratio for hosts that read them, and checkBounds replaces whatever
 * rectangle is proposed with a legal one.
 */
#include "editor/WindowSizeConstrainer.h"

namespace torvane
{
WindowSizeConstrainer::WindowSizeConstrainer()
{
    // What hosts read to size their frame; checkBounds below is what holds the window to it.
    constexpr EditorSize smallest {EditorSize::minimumStep}, largest {EditorSize::maximumStep};
    setSizeLimits (smallest.width(), smallest.height(), largest.width(), largest.height());
    setFixedAspectRatio (static_cast<double> (smallest.width()) / smallest.height());
}

void WindowSizeConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>&, const juce::Rectangle<int>&,
                                         bool isStretchingTop, bool isStretchingLeft, bool isStretchingBottom,
                                         bool isStretchingRight)
{
    const auto vertical = isStretchingTop || isStretchingBottom;
    const auto horizontal = isStretchingLeft || isStretchingRight;
    // A drag on the top or bottom edge alone picks the size by height, and one on the left or
    // right edge alone picks it by width. Corner drags, and requests that stretch no edge, take
    // the nearest size to both.
    const auto size = vertical && ! horizontal   ? EditorSize::forHeight (bounds.getHeight())
                      : horizontal && ! vertical ? EditorSize::forWidth (bounds.getWidth())
                                                 : EditorSize::nearest (bounds.getWidth(), bounds.getHeight());
    // When the left or top edge moves, the opposite edge stays put. A result 800 wide with the
    // right edge at 1000 puts x at 200.
    const auto x = isStretchingLeft ? bounds.getRight() - size.width() : bounds.getX();
    const auto y = isStretchingTop ? bounds.getBottom() - size.height() : bounds.getY();
    bounds = {x, y, size.width(), size.height()};
}
} // namespace torvane
