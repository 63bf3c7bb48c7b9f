/*
 * Builds the factory bank from the preset resources compiled into the binary and finds presets in
 * it by name. readBank parses each resource as preset text, keeps those whose state is valid and
 * sorts them by original file name. factoryPresets keeps the result in a function-local static, so
 * the parsing runs once, on the first call, and findFactoryPreset searches that same vector.
 */
#include "processor/FactoryPresets.h"

#include "processor/PresetFile.h"

#include <PresetData.h>

#include <algorithm>

namespace torvane
{
namespace
{
    std::vector<FactoryPreset> readBank()
    {
        std::vector<std::pair<juce::String, FactoryPreset>> byFile;
        for (int i = 0; i < PresetData::namedResourceListSize; ++i)
        {
            int size = 0;
            const auto* data = PresetData::getNamedResource (PresetData::namedResourceList[i], size);
            const auto read = presetFile::fromText (data, static_cast<size_t> (size));
            jassert (read.state.isValid()); // a factory preset that does not read is a build fault
            if (! read.state.isValid())
                continue;
            const auto& s = read.state;
            byFile.push_back ({PresetData::originalFilenames[i],
                               {s["name"].toString(), s["category"].toString(), s["description"].toString(), s}});
        }
        // Ordering by original file name rather than by resource index fixes the bank order, and
        // with it every index that findFactoryPreset returns.
        std::sort (byFile.begin(), byFile.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<FactoryPreset> bank;
        for (auto& entry : byFile)
            bank.push_back (std::move (entry.second));
        return bank;
    }
} // namespace

const std::vector<FactoryPreset>& factoryPresets()
{
    static const std::vector<FactoryPreset> bank = readBank();
    return bank;
}

int findFactoryPreset (const juce::String& name)
{
    const auto& bank = factoryPresets();
    // Only the query is trimmed, not the stored names; the first match, ignoring case, wins, so a
    // later preset with the same name is never found.
    for (size_t i = 0; i < bank.size(); ++i)
        if (bank[i].name.equalsIgnoreCase (name.trim()))
            return static_cast<int> (i);
    return -1;
}
} // namespace torvane
