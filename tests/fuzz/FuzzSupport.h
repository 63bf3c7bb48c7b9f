#pragma once

#include "processor/TorvaneAudioProcessor.h"

#include <cstdio>
#include <cstdlib>

namespace torvane::fuzzing
{
// The framework's message manager, created once for the whole run.
void initialiseFramework();

// Stops the run with a message: libFuzzer saves the input that led here.
[[noreturn]] inline void fail (const char* what)
{
    std::fprintf (stderr, "invariant broken: %s\n", what);
    std::abort();
}

// Every parameter finite and within its range, every line sorted by x with 2..cap points.
void checkInvariants (TorvaneAudioProcessor& processor);
} // namespace torvane::fuzzing
