/*
 * Installs one handler for SIGINT, SIGTERM and SIGHUP that removes a registered file, reports the
 * signal on stderr and exits with 128 plus its number. RemovedOnInterruption copies a path into a
 * fixed buffer and raises an atomic flag. The handler reads the buffer only while that flag is up,
 * and the destructor lowers it again. The constructor lowers the flag before overwriting the
 * buffer, so the handler never reads a path that is only partly copied.
 */
#include "tools/render/Interruption.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace torvane::render
{
namespace
{
    // Written by the program, read by the signal handler: only plain memory and an atomic flag.
    char pathToRemove[PATH_MAX];
    std::atomic<bool> havePathToRemove {false};
    static_assert (std::atomic<bool>::is_always_lock_free, "read from a signal handler");

    void writeText (const char* text) { [[maybe_unused]] const auto written = write (STDERR_FILENO, text, std::strlen (text)); }

    // Only async-signal-safe calls: unlink, write, _exit.
    extern "C" void endOnSignal (int signal)
    {
        if (havePathToRemove.load())
            unlink (pathToRemove);
        // The signal's digits are built without library calls: signal 15 gives "15", while signal
        // 2 gives "02", of which only "2" is written, starting from number + 1.
        char number[4] {static_cast<char> ('0' + signal / 10 % 10), static_cast<char> ('0' + signal % 10), 0, 0};
        writeText ("torvane-render: stopped by signal ");
        writeText (signal >= 10 ? number : number + 1);
        writeText ("; nothing written\n");
        _exit (128 + signal);
    }
} // namespace

void catchInterruptions()
{
    struct sigaction action
    {
    };
    action.sa_handler = endOnSignal;
    sigemptyset (&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset (&action.sa_mask, signal); // one handler at a time
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction (signal, &action, nullptr);
}

RemovedOnInterruption::RemovedOnInterruption (const juce::File& file)
{
    const auto path = file.getFullPathName();
    havePathToRemove = false;
    // A path that does not fit with its terminating zero leaves the flag down, so that file is not
    // removed on a signal.
    if (static_cast<size_t> (path.getNumBytesAsUTF8()) < sizeof (pathToRemove))
    {
        std::memcpy (pathToRemove, path.toRawUTF8(), static_cast<size_t> (path.getNumBytesAsUTF8()) + 1);
        havePathToRemove = true;
    }
}

RemovedOnInterruption::~RemovedOnInterruption() { havePathToRemove = false; }
} // namespace torvane::render
