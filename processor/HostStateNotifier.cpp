/*
 * Listens to each of the lines for edits the user makes. It turns each edit, or a stateEdited
 * call, into a host notification of a non-parameter state change, and a burst of edits becomes one
 * notification.
 */
#include "processor/HostStateNotifier.h"

namespace torvane
{
HostStateNotifier::HostStateNotifier (juce::AudioProcessor& p, const std::array<ValueTreeControl*, 6>& allLines)
    : processor (p), lines (allLines)
{
    for (auto* line : lines)
        line->addUserEditListener (this);
}

HostStateNotifier::~HostStateNotifier()
{
    cancelPendingUpdate();
    for (auto* line : lines)
        line->removeUserEditListener (this);
}

void HostStateNotifier::stateEdited()
{
    // Repeated triggers before the update runs produce a single call to handleAsyncUpdate.
    if (restoring.load() == 0 && juce::MessageManager::existsAndIsCurrentThread())
        triggerAsyncUpdate();
}

void HostStateNotifier::handleAsyncUpdate()
{
    processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true));
}
} // namespace torvane
