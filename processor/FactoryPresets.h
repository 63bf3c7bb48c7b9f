#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace torvane
{
// The factory bank: presets compiled into the plug-in from resources/presets, in the order of
// their file names. Each file is a saved state whose root also carries the preset's name, its
// category and a one-line description. Read once, on first use; the hosts' programs.
struct FactoryPreset
{
    juce::String name, category, description;
    juce::ValueTree state;
};

const std::vector<FactoryPreset>& factoryPresets();

// The bank index of the preset with this name (case forgiven), or -1.
int findFactoryPreset (const juce::String& name);
} // namespace torvane
