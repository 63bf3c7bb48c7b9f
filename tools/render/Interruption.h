#pragma once

#include <juce_core/juce_core.h>

namespace torvane::render
{
// SIGINT, SIGTERM and SIGHUP (a closed terminal or ssh session) end the program at once,
// wherever it is: the temporary output being written, if any, is removed, the reason goes to
// stderr, and the exit status is 128 + the signal's number, as shells report it.
void catchInterruptions();

// While one lives, a signal removes this file before the program ends. One at a time.
class RemovedOnInterruption
{
public:
    explicit RemovedOnInterruption (const juce::File& file);
    ~RemovedOnInterruption();

    JUCE_DECLARE_NON_COPYABLE (RemovedOnInterruption)
};
} // namespace torvane::render
