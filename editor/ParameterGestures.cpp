/*
 * Turns each parameter gesture into one history step. At a gesture's start it notes the
 * parameter's value and a history mark; at its end it records a ParameterChange from that value to
 * the current one against the mark. A gesture with no net change records nothing.
 */
#include "editor/ParameterGestures.h"

#include "editor/ParameterChange.h"

namespace torvane
{
ParameterGestures::ParameterGestures (juce::AudioProcessor& processor, EditHistory& editHistory)
    : parameters (processor.getParameters()), history (editHistory), gestures (static_cast<size_t> (parameters.size()))
{
    for (auto* parameter : parameters)
        parameter->addListener (this);
}

ParameterGestures::~ParameterGestures()
{
    for (auto* parameter : parameters)
        parameter->removeListener (this);
}

// Calls from other threads, from steps the history is applying, and with unknown indices are
// ignored.
void ParameterGestures::parameterGestureChanged (int index, bool starting)
{
    // Steps being applied make gestures of their own; they are not new steps.
    if (! juce::MessageManager::existsAndIsCurrentThread() || history.isApplying() ||
        ! juce::isPositiveAndBelow (index, parameters.size()))
        return;

    auto& parameter = *parameters.getUnchecked (index);
    auto& gesture = gestures[static_cast<size_t> (index)];
    if (starting)
    {
        gesture = {parameter.getValue(), history.begin()};
        return;
    }
    const float end = parameter.getValue();
    // An exact float comparison, so only a gesture that returns precisely to its start records
    // nothing.
    if (end != gesture.start)
        history.record (std::make_unique<ParameterChange> (parameter, gesture.start, end), gesture.mark);
}
} // namespace torvane
