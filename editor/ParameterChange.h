#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace torvane
{
// One step of a parameter's history: its normalised value before and after. Applying a step is
// a gesture of its own, so a host that records automation records the undo too.
class ParameterChange : public juce::UndoableAction
{
public:
    ParameterChange (juce::AudioProcessorParameter& changed, float valueBefore, float valueAfter)
        : parameter (changed), before (valueBefore), after (valueAfter)
    {
    }

    bool perform() override { return apply (after); }
    bool undo() override { return apply (before); }
    int getSizeInUnits() override { return 1; }

private:
    bool apply (float value)
    {
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (value);
        parameter.endChangeGesture();
        return true;
    }

    juce::AudioProcessorParameter& parameter;
    const float before, after;
};
} // namespace torvane
