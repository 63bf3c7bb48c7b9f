#pragma once

#include "processor/engine/HistorySnapshot.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace torvane
{
// Loads an audio file into the history on a thread of its own, so that neither the window nor
// the audio waits for a large or slow file: the file is opened with every header checked,
// its first ten seconds decoded and resampled to the engine's rate there, and the finished
// history is delivered on the message thread. A file that cannot be used never gets further
// than the loading thread; the status says why, for the window to show.
//
// Owned by the processor, so a load started from a window finishes (or is refused) even if the
// window closes meanwhile; the status stays for the next window. A new load abandons one still
// running. Destroying the loader stops its thread and drops what it had not delivered.
class HistoryFileLoader : private juce::Thread, private juce::AsyncUpdater
{
public:
    enum class State
    {
        idle,
        loading,
        loaded,
        refused
    };

    struct Status
    {
        State state = State::idle;
        juce::File file;
        juce::String detail;      // loaded: how much of the file; refused: why, to follow "cannot load NAME: "
        std::uint32_t number = 0; // changes with every new status
    };

    // deliver runs on the message thread with each history loaded.
    explicit HistoryFileLoader (std::function<void (HistorySnapshot)> deliver);
    ~HistoryFileLoader() override;

    // Message thread. The history comes at targetSampleRate (0: at the file's own rate).
    void load (const juce::File& file, int targetSampleRate);

    // Message thread.
    const Status& status() const noexcept { return current; }
    bool isLoading() const noexcept { return current.state == State::loading; }

private:
    struct Request
    {
        juce::File file;
        int targetSampleRate = 0;
        std::uint32_t number = 0;
    };

    struct Result
    {
        std::uint32_t number = 0;
        std::optional<HistorySnapshot> history; // nothing when refused
        juce::String detail;
    };

    void run() override;
    void handleAsyncUpdate() override;
    std::optional<Result> loadNow (const Request&);
    void setStatus (State state, const juce::File& file, const juce::String& detail);

    std::function<void (HistorySnapshot)> deliver;
    Status current;
    std::atomic<std::uint32_t> latestRequest {0};
    std::mutex mutex; // guards the two slots between the message thread and the loading thread
    std::optional<Request> pending;
    std::optional<Result> finished;
};
} // namespace torvane
