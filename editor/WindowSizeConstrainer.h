#pragma once

#include "processor/EditorSize.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvane
{
// Keeps the window at a legal size (EditorSize: exactly 4:3, 640 x 480 to 1920 x 1440) whoever
// resizes it: the corner resizer, the host's window frame, a host asking for a size of its own.
// A drag by one edge follows that edge; anything else gets the nearest legal size. The edges
// that are not being dragged stay where they are.
class WindowSizeConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    WindowSizeConstrainer();

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft, bool isStretchingBottom,
                      bool isStretchingRight) override;
};
} // namespace torvane
