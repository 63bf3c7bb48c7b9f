#pragma once

namespace torvane::render
{
// SIGINT and SIGTERM ask a render to stop: the block loop sees it, throws, and the temporary
// output is removed on the way out, as on any other error.
void catchInterruptions();

// The signal that asked to stop, or 0.
int interruptingSignal() noexcept;
} // namespace torvane::render
