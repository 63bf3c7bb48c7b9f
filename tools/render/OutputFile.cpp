/*
 * Checks and writes output files so that a target is replaced only by a complete file. followLinks
 * and checkWritableTarget decide where a name leads and whether it may be written. TemporaryOutput
 * writes a sibling file under a random name and registers it with the signal guard. Its commit
 * renames that file onto the target.
 */
#include "tools/render/OutputFile.h"

#include "processor/RegularFile.h"
#include "tools/render/Interruption.h"
#include "tools/render/RenderError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace torvane::render
{
namespace
{
    // Only what runs while the guard lives removes the file on a signal.
    std::unique_ptr<RemovedOnInterruption> removalGuard;
} // namespace

juce::File followLinks (const juce::File& file)
{
    auto followed = file;
    // At most 40 hops; a link still found after them is reported by checkWritableTarget as links
    // going round in a circle.
    for (int hops = 0; hops < 40 && followed.isSymbolicLink(); ++hops)
        followed = followed.getLinkedTarget();
    return followed;
}

bool sameFile (const juce::File& a, const juce::File& b)
{
    struct stat first
    {
    }, second {};
    // An empty File never matches, and a path that cannot be stat'ed, such as a name not yet
    // created, gives false.
    return a != juce::File() && b != juce::File() && stat (a.getFullPathName().toRawUTF8(), &first) == 0 &&
           stat (b.getFullPathName().toRawUTF8(), &second) == 0 && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

void checkWritableTarget (const juce::File& file, const std::string& what)
{
    const auto target = followLinks (file);
    if (target.isSymbolicLink())
        throw RenderError::failure ("cannot write " + what + " " + quoted (file) + ": its links go round in a circle");
    if (target.exists())
    {
        if (const auto why = whyNotARegularFile (target); why.isNotEmpty())
            throw RenderError::failure (
                "cannot write " + what + " " + quoted (file) + ": " +
                (target == file ? why : "it leads to '" + target.getFullPathName() + "', and " + why).toStdString() +
                "; name a file");
    }
    else
    {
        // The folders are made only when something is written: a check leaves nothing behind.
        auto folder = target.getParentDirectory();
        // Climbs to the nearest existing ancestor and stops at the root, whose parent is itself;
        // that ancestor must be a folder for the missing folders to be made later.
        while (! folder.exists() && folder != folder.getParentDirectory())
            folder = folder.getParentDirectory();
        if (! folder.isDirectory())
            throw RenderError::failure ("cannot write " + what + " " + quoted (file) + ": " + quoted (folder) +
                                        " is not a folder");
    }
}

// For "out.wav" the temporary name is "out_temp" plus eight hex digits plus ".wav";
// getNonexistentSibling picks another name if that one is taken.
TemporaryOutput::TemporaryOutput (const juce::File& t, const std::string& w)
    : target (followLinks (t)),
      temporary (target
                     .getSiblingFile (target.getFileNameWithoutExtension() + "_temp" +
                                      juce::String::toHexString (juce::Random::getSystemRandom().nextInt()).paddedLeft ('0', 8) +
                                      target.getFileExtension())
                     .getNonexistentSibling()),
      what (w)
{
    // JUCE's createDirectory also makes missing parent folders and succeeds when the folder
    // already exists.
    if (! target.getParentDirectory().createDirectory())
        throw RenderError::failure ("cannot write " + what + " " + quoted (t) + ": its folder " +
                                    quoted (target.getParentDirectory()) + " cannot be made");
    // The guard is set before the stream creates the file, so a signal from then on removes it.
    removalGuard = std::make_unique<RemovedOnInterruption> (temporary);
    stream = std::make_unique<juce::FileOutputStream> (temporary);
    if (! stream->openedOk())
        throw RenderError::failure ("cannot write " + what + " " + quoted (t) + ": " +
                                    stream->getStatus().getErrorMessage().toStdString());
}

TemporaryOutput::~TemporaryOutput()
{
    // The stream is closed before the file is deleted.
    stream.reset();
    if (! committed)
        temporary.deleteFile();
    removalGuard.reset();
}

void TemporaryOutput::commit()
{
    stream.reset();
    // A rename within one folder replaces the target in one step. On failure, committed stays
    // false and the destructor removes the temporary file.
    if (std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        throw RenderError::failure ("cannot write " + what + " " + quoted (target) + ": " + std::strerror (errno));
    committed = true;
}
} // namespace torvane::render
