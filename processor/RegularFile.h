#pragma once

#include <juce_core/juce_core.h>

namespace torvane
{
// Why a path cannot be read as a file, for people ("it is a FIFO (named pipe), not a file"), or
// nothing when it names a regular file, directly or through links. Asked before a file is
// opened: opening a FIFO waits for a writer, and a device has no end.
juce::String whyNotARegularFile (const juce::File& file);
} // namespace torvane
