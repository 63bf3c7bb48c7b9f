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
// The lines announce each finished edit the user made in the window; other changes come through
// stateEdited. Edits arrive on the message thread; a burst of them (a shape applied to a line)
// becomes one notification on the next message-loop turn. Nothing that happens while a saved
// state is being restored, or on any other thread, is an edit: it tells the host nothing.
class HostStateNotifier : private ValueTreeControl::UserEditListener, private juce::AsyncUpdater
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
    void lineEditedByUser (ValueTreeControl&) override { stateEdited(); }
    void handleAsyncUpdate() override;

    juce::AudioProcessor& processor;
    std::array<ValueTreeControl*, 6> lines;
    std::atomic<int> restoring {0};
};
} // namespace torvane
