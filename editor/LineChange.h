#pragma once

#include "modulation/ValueTreeControl.h"

#include <juce_data_structures/juce_data_structures.h>

namespace torvane
{
// One step of a line's history: all of its points before and after. Undo and redo put back a
// whole list of points the line really had, so the line is never left unsorted or with an end
// unlocked, whatever the edits in between.
class LineChange : public juce::UndoableAction
{
public:
    LineChange (ValueTreeControl& line, juce::ValueTree pointsBefore, juce::ValueTree pointsAfter)
        : model (line), before (std::move (pointsBefore)), after (std::move (pointsAfter))
    {
    }

    bool perform() override
    {
        model.replacePoints (after);
        model.noteUserEdit();
        return true;
    }

    bool undo() override
    {
        model.replacePoints (before);
        model.noteUserEdit();
        return true;
    }

    int getSizeInUnits() override { return 1 + before.getNumChildren() + after.getNumChildren(); }

private:
    ValueTreeControl& model;
    const juce::ValueTree before, after;
};
} // namespace torvane
