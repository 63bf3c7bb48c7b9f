#include "tools/render/StateFile.h"

#include "processor/HistoryCodec.h"
#include "processor/PluginState.h"
#include "processor/RegularFile.h"
#include "processor/StateReader.h"
#include "processor/TorvaneAudioProcessor.h"
#include "tools/render/OutputFile.h"
#include "tools/render/RenderError.h"

#include <limits>

namespace torvane::render
{
namespace
{
    std::string quoted (const juce::File& f) { return "'" + f.getFullPathName().toStdString() + "'"; }
} // namespace

void loadStateFile (TorvaneAudioProcessor& processor, const juce::File& file)
{
    if (const auto why = whyNotARegularFile (file); why.isNotEmpty())
        throw RenderError::failure ("cannot read the state file " + quoted (file) + ": " + why.toStdString());
    if (file.getSize() > stateReader::largestText + 9)
        throw RenderError::failure ("cannot read the state file " + quoted (file) + ": it is " + std::to_string (file.getSize()) +
                                    " bytes, more than a saved state can be (" +
                                    std::to_string (stateReader::largestText / (1024 * 1024)) + " MB)");
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
        throw RenderError::failure ("cannot read the state file " + quoted (file));

    // The processor's own reader and checks decide, as for a host's restore; but a state file
    // the user named must not be ignored silently when they refuse it.
    const auto read = stateReader::fromBinaryOrText (data.getData(), data.getSize());
    if (! read.tree.isValid())
        throw RenderError::failure ("the state file " + quoted (file) + " is not a saved Torvane state (" +
                                    read.error.toStdString() + ")");
    if (const auto refusal = processor.restoreState (data.getData(), static_cast<int> (data.getSize())); refusal.isNotEmpty())
        throw RenderError::failure ("the state file " + quoted (file) + " cannot be loaded: " + refusal.toStdString());
}

void saveStateFile (juce::AudioProcessor& processor, const juce::File& file)
{
    juce::MemoryBlock data;
    processor.getStateInformation (data);
    if (file.hasFileExtension ("xml"))
    {
        // Indented, one element a line however long, so that a person can read and edit it.
        juce::XmlElement::TextFormat format;
        format.lineWrapLength = std::numeric_limits<int>::max();
        format.newLineChars = "\n";
        // A frozen history's samples travel after the binary state's text; in a readable state
        // they go into the history element.
        auto tree = stateReader::fromBinary (data.getData(), static_cast<int> (data.getSize())).tree;
        if (auto history = tree.getChildWithName (historyCodec::elementType); history.isValid())
            tree.getChildWithName (historyCodec::elementType)
                .copyPropertiesFrom (
                    historyCodec::withData (history, pluginState::appendedHistory (data.getData(), data.getSize())), nullptr);
        const auto xml = tree.createXml();
        const auto text = xml != nullptr ? xml->toString (format) : juce::String();
        data.replaceAll (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
    checkWritableTarget (file, "the state file");
    TemporaryOutput temporary (file, "the state file");
    auto stream = temporary.takeStream();
    if (! stream->write (data.getData(), data.getSize()) || (stream->flush(), stream->getStatus().failed()))
        throw RenderError::failure ("cannot write the state file " + quoted (file) + ": " +
                                    stream->getStatus().getErrorMessage().toStdString());
    stream.reset();
    temporary.commit();
}
} // namespace torvane::render
