#include "tools/render/Interruption.h"

#include <atomic>
#include <csignal>

namespace torvane::render
{
namespace
{
    std::atomic<int> caughtSignal {0};
    static_assert (std::atomic<int>::is_always_lock_free, "written from a signal handler");

    extern "C" void rememberSignal (int signal) { caughtSignal.store (signal); }
} // namespace

void catchInterruptions()
{
    std::signal (SIGINT, rememberSignal);
    std::signal (SIGTERM, rememberSignal);
}

int interruptingSignal() noexcept { return caughtSignal.load(); }
} // namespace torvane::render
