#pragma once

#include "processor/HostStateNotifier.h"

#include <juce_events/juce_events.h>

#include <atomic>

namespace torvane
{
// How the window shows and edits the lines: whether the grains playing now are drawn over the
// line, and whether a dragged point snaps to the timeline's ticks without Alt held. The user's
// choice for this plug-in instance, saved with the project like the window's size, so that the
// next window and the next session keep it.
struct LineViewOptions
{
    bool showGrainMarks = true;
    bool snapToTicks = false;

    bool operator== (const LineViewOptions& other) const noexcept
    {
        return showGrainMarks == other.showGrainMarks && snapToTicks == other.snapToTicks;
    }
    bool operator!= (const LineViewOptions& other) const noexcept { return ! (*this == other); }
};

// The processor's copy of the options. A change from the window tells the host that the state
// changed; one from a restore does not (HostStateNotifier decides). Either way the listeners, the
// window's buttons and line editors, hear of it on the message thread: at once when the change
// was made there, on its next turn after a host's restore on another thread (which never
// touches the list of listeners). A state may be saved on any thread.
class LineViewSettings : public juce::ChangeBroadcaster, private juce::AsyncUpdater
{
public:
    explicit LineViewSettings (HostStateNotifier& notifier) noexcept : hostNotifier (notifier) {}
    ~LineViewSettings() override { cancelPendingUpdate(); }

    LineViewOptions get() const noexcept;
    void set (LineViewOptions options);

private:
    void handleAsyncUpdate() override { sendSynchronousChangeMessage(); }
    static int toBits (LineViewOptions options) noexcept;

    HostStateNotifier& hostNotifier;
    std::atomic<int> bits {toBits ({})};
};
} // namespace torvane
