#include "modulation/LineDefaults.h"

#include "modulation/LineIds.h"
#include "modulation/LineText.h"

namespace torvane
{
namespace
{
    // Only the position line has a movable inner point; every end point is locked.
    juce::ValueTree lineOf (const juce::Identifier& type, std::initializer_list<LinePoint> points)
    {
        juce::ValueTree line (type);
        for (const auto& p : points)
            line.appendChild (ValueTreeControl::createPoint (p.x, p.y, p.offset, p.random, p.lfo1, p.lfo2, p.lockX), nullptr);
        return line;
    }

    // A flat line across the timeline at y with a random spread.
    juce::ValueTree flatLine (const juce::Identifier& type, float y, float randomAmount)
    {
        return lineOf (type, {{0.0f, y, 0.0f, randomAmount, 0.0f, 0.0f, true}, {1.0f, y, 0.0f, randomAmount, 0.0f, 0.0f, true}});
    }
} // namespace

juce::ValueTree defaultPoints (const juce::Identifier& type)
{
    if (type == lineIds::position) // falls from 1 at the newest input to 0 one second back
        return lineOf (type, {{0.0f, 1.0f, 0, 0, 0, 0, true}, {0.1f, 0.0f, 0, 0, 0, 0, false}, {1.0f, 0.0f, 0, 0, 0, 0, true}});
    if (type == lineIds::gain) // falls linearly from full gain to silence
        return lineOf (type, {{0.0f, 1.0f, 0, 0, 0, 0, true}, {1.0f, 0.0f, 0, 0, 0, 0, true}});
    if (type == lineIds::pan) // centred, spread a quarter either side
        return flatLine (type, 0.5f, 0.5f);
    if (type == lineIds::reverse)
        return flatLine (type, 0.0f, 0.0f);
    if (type == lineIds::pitch || type == lineIds::feedback) // 0 semitones, 0 % feedback
        return flatLine (type, 0.5f, 0.0f);
    return juce::ValueTree (type);
}

void setUpLine (ValueTreeControl& line)
{
    const auto type = line.tree.getType();
    line.replacePoints (defaultPoints (type));

    using Text = juce::String (*) (float);
    auto setTexts = [&line] (Text value, Text amount)
    {
        line.valueToText = value;
        line.amountToText = amount;
    };

    if (type == lineIds::position || type == lineIds::reverse)
        setTexts (lineText::percent, lineText::halfPercent);
    else if (type == lineIds::gain)
        setTexts (lineText::decibels, lineText::halfPercent);
    else if (type == lineIds::pan)
        setTexts (lineText::pan, lineText::halfPercent);
    else if (type == lineIds::pitch)
        setTexts (lineText::pitch, lineText::pitchAmount);
    else if (type == lineIds::feedback)
        setTexts (lineText::feedback, lineText::feedbackAmount);
}
} // namespace torvane
