#include "processor/HostStateNotifier.h"

namespace torvane
{
HostStateNotifier::HostStateNotifier (juce::AudioProcessor& p, const std::array<ValueTreeControl*, 6>& lines) : processor (p)
{
    for (size_t i = 0; i < lines.size(); ++i)
    {
        trees[i] = lines[i]->tree;
        trees[i].addListener (this);
    }
}

HostStateNotifier::~HostStateNotifier()
{
    cancelPendingUpdate();
    for (auto& tree : trees)
        tree.removeListener (this);
}

void HostStateNotifier::stateEdited()
{
    if (restoring.load() == 0 && juce::MessageManager::existsAndIsCurrentThread())
        triggerAsyncUpdate();
}

void HostStateNotifier::handleAsyncUpdate()
{
    processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true));
}
} // namespace torvane
