/*
 * Runs history loads on a background thread and hands the results to the message thread. load puts
 * a numbered Request into the pending slot and wakes the thread. run takes the request, and
 * loadNow reads, converts and resamples the file. Its Result goes into the finished slot, followed
 * by an async update. handleAsyncUpdate acts only on a result whose number is still the latest, so
 * each newer load makes older work stop at its next check and drops any result that work produced.
 */
#include "processor/HistoryFileLoader.h"

#include "modulation/ParameterLaws.h"
#include "processor/HistoryFile.h"
#include "processor/engine/HistoryFromAudio.h"
#include "processor/engine/HistoryResampler.h"

namespace torvane
{
namespace
{
    // One decimal below ten seconds and none above: 3.24 becomes "3.2 s" and 185.0 becomes "185
    // s".
    juce::String seconds (double s) { return juce::String (s, s < 10.0 ? 1 : 0) + " s"; }

    // How much of the file became the history, for people: "3.2 s", "the first 10 s of 185 s".
    juce::String howMuch (const HistoryFileAudio& read)
    {
        const double loaded = read.audio.getNumSamples() / read.sampleRate;
        const double whole = static_cast<double> (read.fileFrames) / read.sampleRate;
        // When the file holds more frames than were read, the text names both lengths.
        auto text = read.fileFrames > read.audio.getNumSamples() ? "the first " + seconds (loaded) + " of " + seconds (whole)
                                                                 : seconds (loaded);
        if (read.nonFiniteSamples > 0)
            text << "; " << juce::String (read.nonFiniteSamples) << " samples that were not numbers play as silence";
        return text;
    }
} // namespace

HistoryFileLoader::HistoryFileLoader (std::function<void (HistorySnapshot)> d)
    : juce::Thread ("Torvane history loader"), deliver (std::move (d))
{
}

HistoryFileLoader::~HistoryFileLoader()
{
    // The loading thread stops at its next piece of a second; nothing it had is delivered.
    latestRequest.fetch_add (1);
    stopThread (-1);
    cancelPendingUpdate();
}

void HistoryFileLoader::load (const juce::File& file, int targetSampleRate)
{
    // fetch_add returns the old value, so adding one gives this request's number, which is now the
    // latest.
    const auto number = latestRequest.fetch_add (1) + 1;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        pending = Request {file, targetSampleRate, number};
        // Clears a result from an older load that the message thread has not taken yet.
        finished.reset();
    }
    setStatus (State::loading, file, {});
    // The thread starts on the first load and keeps running until the loader is destroyed.
    if (! isThreadRunning())
        startThread();
    notify();
}

void HistoryFileLoader::run()
{
    while (! threadShouldExit())
    {
        std::optional<Request> request;
        {
            const std::lock_guard<std::mutex> lock (mutex);
            // Swapping leaves pending empty, so each request is taken once. A load that arrives
            // during loadNow waits in pending for the next pass.
            request.swap (pending);
        }
        if (! request.has_value())
        {
            wait (-1);
            continue;
        }
        if (auto result = loadNow (*request); result.has_value())
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                finished = std::move (result);
            }
            triggerAsyncUpdate();
        }
    }
}

std::optional<HistoryFileLoader::Result> HistoryFileLoader::loadNow (const Request& request)
{
    // True once the thread must exit or a newer load has been requested.
    const auto abandoned = [this, &request] { return threadShouldExit() || latestRequest.load() != request.number; };
    const auto read = readHistoryFile (request.file, abandoned);
    if (read.stopped || abandoned())
        return std::nullopt;
    if (! read.isUsable())
        return Result {request.number, std::nullopt, read.error.isNotEmpty() ? read.error : juce::String ("it holds no audio")};

    auto history = historyFromAudio (read.audio, read.sampleRate);
    // Resamples only when a target rate is given and differs from the file's, to historySeconds at
    // the target rate.
    if (request.targetSampleRate > 0 && history.sampleRate != request.targetSampleRate)
        history = resampleHistory (history, request.targetSampleRate,
                                   static_cast<int> (laws::historySeconds) * request.targetSampleRate);
    // Checked again because the conversion and resampling may take long.
    if (abandoned())
        return std::nullopt;
    return Result {request.number, std::move (history), howMuch (read)};
}

void HistoryFileLoader::handleAsyncUpdate()
{
    std::optional<Result> result;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        result.swap (finished);
    }
    // A result for a load that a newer one replaced is dropped.
    if (! result.has_value() || result->number != latestRequest.load())
        return;
    if (result->history.has_value())
    {
        deliver (std::move (*result->history));
        // current.file is the file of this load, because load set it and the number check proved
        // that no newer load has come since.
        setStatus (State::loaded, current.file, result->detail);
    }
    else
    {
        setStatus (State::refused, current.file, result->detail);
    }
}

void HistoryFileLoader::setStatus (State state, const juce::File& file, const juce::String& detail)
{
    current.state = state;
    current.file = file;
    current.detail = detail;
    // The number changes even when the state and file repeat, so the window can tell that a new
    // status arrived.
    ++current.number;
}
} // namespace torvane
