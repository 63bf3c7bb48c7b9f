#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace torvane
{
// Calls back whenever a component may have appeared on or vanished from the screen: when it or
// any of its parents is shown or hidden, or its window changes. A component's own visibility
// hooks miss a parent being shown, so views that run timers while showing use this.
class ShowingWatcher : private juce::ComponentMovementWatcher
{
public:
    ShowingWatcher (juce::Component& watched, std::function<void()> onChange)
        : juce::ComponentMovementWatcher (&watched), changed (std::move (onChange))
    {
    }

private:
    using juce::ComponentMovementWatcher::componentMovedOrResized;
    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override { changed(); }
    void componentVisibilityChanged() override { changed(); }
    using juce::ComponentMovementWatcher::componentVisibilityChanged;

    std::function<void()> changed;
};
} // namespace torvane
