/*
 * Packs the two view options into one atomic int so that any thread can read or set them; a real
 * change tells the host notifier, then the listeners.
 */
#include "processor/LineViewSettings.h"

namespace torvane
{
namespace
{
    constexpr int grainMarksBit = 1, snapBit = 2;
} // namespace

int LineViewSettings::toBits (LineViewOptions options) noexcept
{
    return (options.showGrainMarks ? grainMarksBit : 0) | (options.snapToTicks ? snapBit : 0);
}

LineViewOptions LineViewSettings::get() const noexcept
{
    const int now = bits.load (std::memory_order_relaxed);
    return {(now & grainMarksBit) != 0, (now & snapBit) != 0};
}

void LineViewSettings::set (LineViewOptions options)
{
    // exchange stores the new bits and returns the old ones; equal bits mean no change, so nobody
    // is told.
    if (bits.exchange (toBits (options), std::memory_order_relaxed) == toBits (options))
        return;
    hostNotifier.stateEdited();
    if (juce::MessageManager::existsAndIsCurrentThread())
        sendSynchronousChangeMessage();
    else
        triggerAsyncUpdate();
}
} // namespace torvane
