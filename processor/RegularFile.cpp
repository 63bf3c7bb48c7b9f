/*
 * Uses stat, which follows symbolic links, to sort a path into a reason a person can read for why
 * it cannot be read as a file, or an empty string when it is a regular file.
 */
#include "processor/RegularFile.h"

#include <sys/stat.h>

namespace torvane
{
juce::String whyNotARegularFile (const juce::File& file)
{
    struct stat info
    {
    };
    // Because stat follows links, a link that fails here points at nothing, so the message names
    // the target it points to.
    if (stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return file.isSymbolicLink() ? "it is a link to " + file.getLinkedTarget().getFullPathName() + ", which does not exist"
                                     : juce::String ("it does not exist");
    if (S_ISREG (info.st_mode))
        return {};
    if (S_ISDIR (info.st_mode))
        return "it is a directory, not a file";
    if (S_ISFIFO (info.st_mode))
        return "it is a FIFO (named pipe), not a file";
    if (S_ISSOCK (info.st_mode))
        return "it is a socket, not a file";
    if (S_ISCHR (info.st_mode) || S_ISBLK (info.st_mode))
        return "it is a device, not a file";
    return "it is not a regular file";
}
} // namespace torvane
