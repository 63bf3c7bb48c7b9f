#pragma once

#include "modulation/LineShapes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace torvane
{
// The whole-line commands of the line editor's right-click menu.
enum class ShapeTool
{
    reset,
    copy,
    paste,
    flipHorizontally,
    flipVertically,
    rampUp,
    rampDown,
    triangle,
    randomSteps
};

// The counts the "Random steps" submenu offers; the largest fills the line's point cap.
inline constexpr std::array<int, 6> randomStepCounts {2, 4, 8, 16, 32, lineShapes::maxSteps};

// The menu, whose items call choose with their tool (and, for random steps, the count).
// Copy needs a place to copy to; Paste needs a copied line.
juce::PopupMenu createShapeMenu (bool canCopy, bool canPaste, std::function<void (ShapeTool, int steps)> choose);

// The points a tool that changes the line makes of it. copied is the clipboard's line (for
// Paste), random the source of the random levels. Copy changes nothing: it gives the line back.
juce::ValueTree shapeLine (ShapeTool, const juce::ValueTree& line, const lineShapes::LineKind& kind,
                           const juce::ValueTree& copied, int steps, juce::Random& random);
} // namespace torvane
