#include "tools/render/StateFile.h"

#include "processor/StateReader.h"
#include "processor/TorvaneAudioProcessor.h"
#include "tools/render/RenderError.h"

#include <limits>

namespace torvane::render
{
namespace
{
    std::string quoted (const juce::File& f) { return "'" + f.getFullPathName().toStdString() + "'"; }

    // XML text in the binary wrapping the processor restores from.
    juce::MemoryBlock wrapped (const juce::MemoryBlock& text)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.writeInt (static_cast<int> (stateReader::binaryMarker));
        out.writeInt (static_cast<int> (text.getSize()));
        out.write (text.getData(), text.getSize());
        out.writeByte (0);
        out.flush();
        return block;
    }
} // namespace

void loadStateFile (TorvaneAudioProcessor& processor, const juce::File& file)
{
    juce::MemoryBlock data;
    if (! file.existsAsFile() || file.getSize() > stateReader::largestText + 9 || ! file.loadFileAsData (data))
        throw RenderError::failure ("cannot read the state file " + quoted (file));

    // The processor ignores data it does not recognise; a state file the user named must not
    // be ignored silently. The processor's own reader decides, so nothing else parses it.
    const auto read = stateReader::fromBinaryOrText (data.getData(), data.getSize());
    if (! read.tree.hasType (processor.getValueTreeState().state.getType()))
        throw RenderError::failure ("the state file " + quoted (file) + " is not a saved Torvane state" +
                                    (read.error.isNotEmpty() ? " (" + read.error.toStdString() + ")" : ""));
    const bool binary = data.getSize() >= 4 && juce::ByteOrder::littleEndianInt (data.getData()) == stateReader::binaryMarker;
    const auto state = binary ? data : wrapped (data);
    processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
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
        const auto xml = stateReader::fromBinary (data.getData(), static_cast<int> (data.getSize())).tree.createXml();
        const auto text = xml != nullptr ? xml->toString (format) : juce::String();
        data.replaceAll (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
    if (! file.getParentDirectory().createDirectory() || ! file.replaceWithData (data.getData(), data.getSize()))
        throw RenderError::failure ("cannot write the state file " + quoted (file));
}
} // namespace torvane::render
