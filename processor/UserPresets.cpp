/*
 * Keeps the user's presets as XML files in one folder per user. folder picks the place, list reads
 * every file through presetFile into entries sorted by name, save writes a state under a name made
 * legal for a file, and remove deletes one.
 */
#include "processor/UserPresets.h"

#include "processor/PresetFile.h"

#include <algorithm>

namespace torvane::userPresets
{
juce::File folder()
{
    const auto xdg = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    // XDG_DATA_HOME counts only when it holds an absolute path; an empty or relative value falls
    // back to ~/.local/share.
    const auto base = juce::File::isAbsolutePath (xdg)
                          ? juce::File (xdg)
                          : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
    return base.getChildFile ("Torvane").getChildFile ("Presets");
}

std::vector<Entry> list (const juce::File& presetFolder)
{
    std::vector<Entry> entries;
    // Only this folder's own files, not subfolders; an unreadable file still gets an entry with
    // its problem.
    for (const auto& file : presetFolder.findChildFiles (juce::File::findFiles, false, "*.xml"))
    {
        auto read = presetFile::fromFile (file);
        entries.push_back ({file.getFileNameWithoutExtension(), file, read.state, read.problem});
    }
    // A natural comparison orders numbers by value: "Pad 2" comes before "Pad 10".
    std::sort (entries.begin(), entries.end(), [] (const auto& a, const auto& b) { return a.name.compareNatural (b.name) < 0; });
    return entries;
}

juce::File save (const juce::String& name, const juce::ValueTree& state, const juce::File& presetFolder)
{
    const auto fileName = juce::File::createLegalFileName (name.trim());
    // A name that is empty after cleaning, or starts with a dot, gives no file.
    if (fileName.isEmpty() || fileName.startsWithChar ('.') || ! presetFolder.createDirectory())
        return {};
    const auto file = presetFolder.getChildFile (fileName + ".xml");
    // An existing preset of the same name is replaced.
    return file.replaceWithText (presetFile::toText (state)) ? file : juce::File();
}

bool remove (const juce::File& file) { return file.existsAsFile() && file.deleteFile(); }
} // namespace torvane::userPresets
