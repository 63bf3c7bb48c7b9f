/*
 * Finds the format whose name matches the argument, ignoring case, searches the given folder with
 * it, and creates an instance of the first description named Torvane at the given rate and block
 * size. Otherwise it returns null and writes the reason to the error stream.
 */
#include "LoadPlugin.h"

#include <iostream>

namespace torvane::host
{
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::String& format, const juce::String& folder, double sampleRate,
                                                       int blockSize)
{
    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();
    for (auto* f : formats.getFormats())
    {
        // The comparison ignores case, so "vst3" as typed on the command line matches a format
        // named "VST3".
        if (f->getName().compareIgnoreCase (format) != 0)
            continue;
        // An LV2 search lists every plug-in installed on the machine, so the first one found is
        // rarely ours.
        for (const auto& identifier : f->searchPathsForPlugins (juce::FileSearchPath (folder), false, false))
        {
            juce::OwnedArray<juce::PluginDescription> found;
            f->findAllTypesForFile (found, identifier);
            for (auto* description : found)
            {
                if (description->name != "Torvane")
                    continue;
                juce::String error;
                auto instance = formats.createPluginInstance (*description, sampleRate, blockSize, error);
                if (instance == nullptr)
                    std::cerr << "cannot load " << identifier << ": " << error << std::endl;
                // Returns on the first description named Torvane, even when creating it failed, so
                // no later match is tried.
                return instance;
            }
        }
        // Only the first format with that name is searched.
        break;
    }
    std::cerr << "no " << format << " plug-in named Torvane found in " << folder << std::endl;
    return {};
}
} // namespace torvane::host
