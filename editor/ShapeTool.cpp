/*
 * Builds the line editor's right-click shape menu and turns a chosen tool into new points for a
 * line. createShapeMenu gives each item an action that reports its tool and step count to choose;
 * shapeLine, called later with that tool, maps it to one lineShapes function and falls back to
 * returning the line as it is.
 */
#include "editor/ShapeTool.h"

#include "modulation/LineDefaults.h"

namespace torvane
{
juce::PopupMenu createShapeMenu (bool canCopy, bool canPaste, std::function<void (ShapeTool, int)> choose)
{
    juce::PopupMenu menu;
    // The action captures choose, tool and steps by value, so it still works after createShapeMenu
    // returns; steps stays 0 for every item but the random steps ones.
    auto add = [&] (juce::PopupMenu& to, const juce::String& text, ShapeTool tool, bool enabled = true, int steps = 0)
    { to.addItem (text, enabled, false, [choose, tool, steps] { choose (tool, steps); }); };

    add (menu, "Reset", ShapeTool::reset);
    menu.addSeparator();
    add (menu, "Copy", ShapeTool::copy, canCopy);
    add (menu, "Paste", ShapeTool::paste, canPaste);
    menu.addSeparator();
    add (menu, "Flip horizontally", ShapeTool::flipHorizontally);
    add (menu, "Flip vertically", ShapeTool::flipVertically);
    menu.addSeparator();
    add (menu, "Ramp up", ShapeTool::rampUp);
    add (menu, "Ramp down", ShapeTool::rampDown);
    add (menu, "Triangle", ShapeTool::triangle);

    juce::PopupMenu steps;
    // One item per count, so "8 steps" calls choose with randomSteps and 8.
    for (const int count : randomStepCounts)
        add (steps, juce::String (count) + " steps", ShapeTool::randomSteps, true, count);
    menu.addSubMenu ("Random steps", steps);
    return menu;
}

juce::ValueTree shapeLine (ShapeTool tool, const juce::ValueTree& line, const lineShapes::LineKind& kind,
                           const juce::ValueTree& copied, int steps, juce::Random& random)
{
    switch (tool)
    {
        case ShapeTool::reset:
            return defaultPoints (kind.type);
        case ShapeTool::paste:
            // With no valid copied tree, Paste leaves the line unchanged.
            return copied.isValid() ? lineShapes::pasted (copied, kind) : line;
        case ShapeTool::flipHorizontally:
            return lineShapes::flippedHorizontally (line);
        case ShapeTool::flipVertically:
            return lineShapes::flippedVertically (line, kind);
        case ShapeTool::rampUp:
            return lineShapes::ramp (line, true);
        case ShapeTool::rampDown:
            return lineShapes::ramp (line, false);
        case ShapeTool::triangle:
            return lineShapes::triangle (line);
        case ShapeTool::randomSteps:
            return lineShapes::randomSteps (line, kind, steps, random);
        // Copy does not alter the line; it drops to the final return with the line given.
        case ShapeTool::copy:
            break;
    }
    return line;
}
} // namespace torvane
