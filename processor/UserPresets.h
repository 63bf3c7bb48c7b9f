#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace torvane
{
// The user's presets: one XML file each, in the form the factory presets and the renderer's
// --save-state use, in $XDG_DATA_HOME/Torvane/Presets (~/.local/share/Torvane/Presets when
// XDG_DATA_HOME is not set). A file that cannot be used is listed with the reason and never
// loaded, not even in part. Message thread only.
namespace userPresets
{
    juce::File folder();

    struct Entry
    {
        juce::String name; // the file name without ".xml"
        juce::File file;
        juce::ValueTree state; // invalid when the file is unusable
        juce::String problem;  // why it is unusable
    };

    // Every *.xml file in the folder, sorted by name.
    std::vector<Entry> list (const juce::File& folder = userPresets::folder());

    // Writes the state as name.xml (creating the folder); the file, or none when it could not
    // be written or the name makes no file name.
    juce::File save (const juce::String& name, const juce::ValueTree& state, const juce::File& folder = userPresets::folder());

    bool remove (const juce::File& file);
} // namespace userPresets
} // namespace torvane
