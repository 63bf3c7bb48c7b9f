/*
 * Reads and writes preset files in the same XML as the saved state. fromText only checks that the
 * text parses to a savedParameters tree, of a version this build reads, holding a PARAM or lines
 * element; it returns that tree or the reason it was refused. fromFile caps the file size before
 * loading, and toText writes without line wrapping and with "\n" newlines.
 */
#include "processor/PresetFile.h"

#include "processor/PluginState.h"
#include "processor/StateReader.h"

#include <limits>

namespace torvane::presetFile
{
Read fromText (const char* text, size_t length)
{
    auto read = stateReader::fromText (text, length);
    if (! read.tree.isValid())
        return {{}, read.error.isNotEmpty() ? read.error : juce::String ("not XML text")};
    if (! read.tree.hasType ("savedParameters"))
        return {{}, "not a Torvane preset (<" + read.tree.getType().toString() + ">)"};
    // A preset without a version is taken to be the current version.
    const auto version = read.tree.getProperty ("version", pluginState::currentVersion);
    if (static_cast<double> (version) > pluginState::currentVersion)
        return {{}, "made by a later version of Torvane"};
    if (! read.tree.getChildWithName ("PARAM").isValid() && ! read.tree.getChildWithName ("lines").isValid())
        return {{}, "holds no Torvane settings"};
    return {read.tree, {}};
}

Read fromFile (const juce::File& file)
{
    // The size is checked before loading, so an oversized file is never read into memory.
    if (file.getSize() > stateReader::largestText)
        return {{}, "too large for a preset"};
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
        return {{}, "cannot be read"};
    return fromText (static_cast<const char*> (data.getData()), data.getSize());
}

juce::String toText (const juce::ValueTree& state)
{
    juce::XmlElement::TextFormat format;
    format.lineWrapLength = std::numeric_limits<int>::max();
    format.newLineChars = "\n";
    const auto xml = state.createXml();
    return xml != nullptr ? xml->toString (format) : juce::String();
}
} // namespace torvane::presetFile
