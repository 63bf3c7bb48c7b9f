#pragma once

#include "modulation/ValueTreeControl.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace torvane
{
// Tells the host that the plug-in's own state changed (the lines' points and amounts, the window's
// settings), so that the host marks its session as modified and asks before quitting without
// saving. Parameters are not its business: the host hears of those through the parameters.
//
// Edits come from the window on the message thread; a burst of them (a drag) becomes one
// notification on the next message-loop turn. Changes made while a saved state is being restored,
// or on any other thread, are not edits and tell the host nothing.
class HostStateNotifier : private juce::ValueTree::Listener, private juce::AsyncUpdater
{
public:
    HostStateNotifier (juce::AudioProcessor& processor, const std::array<ValueTreeControl*, 6>& lines);
    ~HostStateNotifier() override;

    // A change the window made outside the lines (its size, a preset it loaded).
    void stateEdited();

    // Held while a saved state replaces the current one.
    class ScopedRestore
    {
    public:
        explicit ScopedRestore (HostStateNotifier& n) noexcept : notifier (n) { ++notifier.restoring; }
        ~ScopedRestore() { --notifier.restoring; }
        ScopedRestore (const ScopedRestore&) = delete;
        ScopedRestore& operator= (const ScopedRestore&) = delete;

    private:
        HostStateNotifier& notifier;
    };

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { stateEdited(); }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { stateEdited(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { stateEdited(); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { stateEdited(); }
    void handleAsyncUpdate() override;

    juce::AudioProcessor& processor;
    std::array<juce::ValueTree, 6> trees;
    std::atomic<int> restoring {0};
};
} // namespace torvane
