#include "modulation/LineDefaults.h"

#include "modulation/LineIds.h"
#include "modulation/LineText.h"
#include "processor/ParameterText.h"

namespace torvane
{
namespace
{
    // A flat line across the timeline at y with a random spread, both ends locked.
    void addFlatLine (ValueTreeControl& line, float y, float randomAmount)
    {
        line.addPoint (0, 0.0f, y, 0.0f, randomAmount, 0.0f, 0.0f, true);
        line.addPoint (1, 1.0f, y, 0.0f, randomAmount, 0.0f, 0.0f, true);
    }
} // namespace

void setUpLine (ValueTreeControl& line)
{
    const auto type = line.tree.getType();

    if (type == lineIds::position)
    {
        // Falls from 1 at the newest input to 0 at one second back, with a movable inner point.
        line.addPoint (0, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, true);
        line.addPoint (1, 0.1f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, false);
        line.addPoint (2, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, true);
        line.valueToText = lineText::percent;
        line.amountToText = lineText::halfPercent;
    }
    else if (type == lineIds::gain)
    {
        line.addPoint (0, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, true);
        line.addPoint (1, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, true);
        line.valueToText = text::decibels;
        line.amountToText = lineText::halfPercent;
    }
    else if (type == lineIds::pan)
    {
        addFlatLine (line, 0.5f, 0.5f);
        line.valueToText = lineText::pan;
        line.amountToText = lineText::halfPercent;
    }
    else if (type == lineIds::reverse)
    {
        addFlatLine (line, 0.0f, 0.0f);
        line.valueToText = lineText::percent;
        line.amountToText = lineText::halfPercent;
    }
    else if (type == lineIds::pitch)
    {
        addFlatLine (line, 0.5f, 0.0f);
        line.valueToText = lineText::pitch;
        line.amountToText = lineText::pitchAmount;
    }
    else if (type == lineIds::feedback)
    {
        addFlatLine (line, 0.5f, 0.0f);
        line.valueToText = lineText::feedback;
        line.amountToText = lineText::feedbackAmount;
    }
}
} // namespace torvane
