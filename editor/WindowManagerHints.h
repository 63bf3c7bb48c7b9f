#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvane
{
// Tells the X window manager the sizes a top-level window may take: a minimum and a maximum,
// a fixed aspect ratio and the steps between sizes, all for the part of the window beyond a
// fixed frame (the title bar and borders drawn inside it). Window managers then offer only
// those sizes when the user drags the frame. Does nothing without an X display.
void setWindowManagerSizeHints (juce::Component& window, juce::BorderSize<int> frame, juce::Rectangle<int> smallest,
                                juce::Rectangle<int> largest, juce::Point<int> step);
} // namespace torvane
