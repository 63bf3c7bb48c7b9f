/*
 * Loads and saves processor state for the renderer. loadStateFile reads a binary or XML state
 * after file-type and size checks. loadPreset resolves a name as a factory preset, a user preset
 * or a path. saveStateFile writes the processor's current state, as indented XML text when the
 * name ends in .xml. Every refusal becomes a RenderError naming the file.
 */
#include "tools/render/StateFile.h"

#include "processor/FactoryPresets.h"
#include "processor/PluginState.h"
#include "processor/PresetFile.h"
#include "processor/RegularFile.h"
#include "processor/StateReader.h"
#include "processor/TorvaneAudioProcessor.h"
#include "processor/UserPresets.h"
#include "processor/engine/HistoryCodec.h"
#include "tools/render/OutputFile.h"
#include "tools/render/RenderError.h"

namespace torvane::render
{
void loadStateFile (TorvaneAudioProcessor& processor, const juce::File& file)
{
    if (const auto why = whyNotARegularFile (file); why.isNotEmpty())
        throw RenderError::failure ("cannot read the state file " + quoted (file) + ": " + why.toStdString());
    // Refused by size before loading, so an oversized file is never read whole into memory. The
    // message gives the limit in whole megabytes.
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
    // Parsed here only so that a file that is no state at all is reported with the reader's error.
    // restoreState then reads the same bytes itself; a non-empty string from it is its reason for
    // refusing.
    if (! read.tree.isValid())
        throw RenderError::failure ("the state file " + quoted (file) + " is not a saved Torvane state (" +
                                    read.error.toStdString() + ")");
    if (const auto refusal = processor.restoreState (data.getData(), static_cast<int> (data.getSize())); refusal.isNotEmpty())
        throw RenderError::failure ("the state file " + quoted (file) + " cannot be loaded: " + refusal.toStdString());
}

void loadPreset (TorvaneAudioProcessor& processor, const juce::String& nameOrFile)
{
    // A factory name is tried first, so a user preset or a file with the same name is never
    // reached.
    if (const int index = findFactoryPreset (nameOrFile); index >= 0)
    {
        const auto& preset = factoryPresets()[static_cast<size_t> (index)];
        processor.loadPreset (preset.state, preset.name, index);
        return;
    }
    // The name is made a legal file name with .xml inside the user folder. Only when that file is
    // missing is the name taken as a path from the working directory.
    auto file = userPresets::folder().getChildFile (juce::File::createLegalFileName (nameOrFile) + ".xml");
    if (! file.existsAsFile())
        file = juce::File::getCurrentWorkingDirectory().getChildFile (nameOrFile);
    if (! file.existsAsFile())
        throw RenderError::usage ("no preset named '" + nameOrFile.toStdString() +
                                  "': neither a factory preset (see --help) nor a file in " +
                                  userPresets::folder().getFullPathName().toStdString());
    const auto read = presetFile::fromFile (file);
    // Refused both when the file yields no valid state and when the processor's loadPreset returns
    // false. The reader's problem text is added when it has one.
    if (! read.state.isValid() || ! processor.loadPreset (read.state, file.getFileNameWithoutExtension()))
        throw RenderError::failure ("the preset " + quoted (file) + " cannot be used" +
                                    (read.problem.isNotEmpty() ? ": " + read.problem.toStdString() : std::string()));
}

void saveStateFile (juce::AudioProcessor& processor, const juce::File& file)
{
    juce::MemoryBlock data;
    processor.getStateInformation (data);
    if (file.hasFileExtension ("xml"))
    {
        // Indented, one element a line however long, so that a person can read and edit it.
        // A frozen history's samples travel after the binary state's text; in a readable state
        // they go into the history element.
        auto tree = stateReader::fromBinary (data.getData(), static_cast<int> (data.getSize())).tree;
        if (auto history = tree.getChildWithName (historyCodec::elementType); history.isValid())
            history.copyPropertiesFrom (
                historyCodec::withData (history, pluginState::appendedHistory (data.getData(), data.getSize())), nullptr);
        const auto text = presetFile::toText (tree);
        data.replaceAll (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
    // The bytes are written through a temporary that replaces the target only on commit, so a
    // failed write leaves any existing file as it was.
    checkWritableTarget (file, "the state file");
    TemporaryOutput temporary (file, "the state file");
    auto stream = temporary.takeStream();
    // The comma expression flushes before the status is read, so an error that shows up only at
    // the flush is still caught.
    if (! stream->write (data.getData(), data.getSize()) || (stream->flush(), stream->getStatus().failed()))
        throw RenderError::failure ("cannot write the state file " + quoted (file) + ": " +
                                    stream->getStatus().getErrorMessage().toStdString());
    // The stream is released before the commit, so the file is closed when it replaces the target.
    stream.reset();
    temporary.commit();
}
} // namespace torvane::render
