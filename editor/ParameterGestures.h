#pragma once

#include "editor/EditHistory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace torvane
{
// Records every parameter gesture made in the window as one step of its history: a dial drag,
// a typed value, a wheel turn, a menu choice, a button click. It hears the gesture's start and
// end from the parameter; the window's controls start and end one around every change they
// make, and nothing else does, so host automation is never recorded.
class ParameterGestures : private juce::AudioProcessorParameter::Listener
{
public:
    ParameterGestures (juce::AudioProcessor& processor, EditHistory& history);
    ~ParameterGestures() override;

private:
    // Host automation may call this on the audio thread: it does nothing.
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int index, bool starting) override;

    struct Gesture
    {
        float start = 0.0f;
        EditHistory::Mark mark = 0;
    };

    const juce::Array<juce::AudioProcessorParameter*>& parameters;
    EditHistory& history;
    std::vector<Gesture> gestures;

    JUCE_DECLARE_NON_COPYABLE (ParameterGestures)
};
} // namespace torvane
