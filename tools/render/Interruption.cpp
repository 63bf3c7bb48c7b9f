#include "tools/render/Interruption.h"

#include <atomic>
#include <csignal>

namespace torvane::render
{
namespace
{
    std::atomic<int> caughtSignal {0};
    static_assert (std::atomic<int>::is_always_lock_free, "written from a signal handler");

    // The first signal asks the render to stop; a second one ends the program at once, in case
    // it is busy somewhere that does not look.
    extern "C" void rememberSignal (int signal)
    {
        if (caughtSignal.exchange (signal) != 0)
        {
            std::signal (signal, SIG_DFL);
            std::raise (signal);
        }
    }
} // namespace

void catchInterruptions()
{
    std::signal (SIGINT, rememberSignal);
    std::signal (SIGTERM, rememberSignal);
}

int interruptingSignal() noexcept { return caughtSignal.load(); }
} // namespace torvane::render
