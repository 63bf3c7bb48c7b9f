#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace torvane::render
{
// The file a path leads to: symbolic links followed to their end (a link to a name that does
// not exist yet leads to that name). An output named through a link is written where the link
// points, and the link stays.
juce::File followLinks (const juce::File& file);

// Both paths name one existing file (same device and inode), whatever links lead there.
bool sameFile (const juce::File& a, const juce::File& b);

// Throws a RenderError naming `what` ("the output", "the --save-state file") unless the file
// can be replaced by a new one: a regular file or a new name in a folder that exists or can be
// made. A device, FIFO, socket or folder is refused, never replaced.
void checkWritableTarget (const juce::File& file, const std::string& what);

// Data written beside the target under a temporary name, which replaces the target only when
// complete; removed if the program fails or a signal ends it. Errors give the system's reason.
class TemporaryOutput
{
public:
    TemporaryOutput (const juce::File& target, const std::string& what);
    ~TemporaryOutput();

    // The stream to write to; owned by this until released.
    std::unique_ptr<juce::FileOutputStream> takeStream() { return std::move (stream); }

    // Renames the written file onto the target.
    void commit();

private:
    juce::File target, temporary;
    std::string what;
    std::unique_ptr<juce::FileOutputStream> stream;
    bool committed = false;

    JUCE_DECLARE_NON_COPYABLE (TemporaryOutput)
};
} // namespace torvane::render
