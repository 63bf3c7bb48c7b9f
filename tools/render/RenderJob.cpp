#include "tools/render/RenderJob.h"

#include "processor/StateReader.h"
#include "processor/TorvaneAudioProcessor.h"
#include "tools/render/DemoInput.h"
#include "tools/render/InputFrames.h"
#include "tools/render/OfflineHost.h"
#include "tools/render/ParameterAssignment.h"
#include "tools/render/RenderError.h"

#include <cmath>
#include <iostream>
#include <sys/stat.h>

namespace torvane::render
{
namespace
{
    std::string quoted (const juce::File& f) { return "'" + f.getFullPathName().toStdString() + "'"; }

    std::unique_ptr<juce::AudioFormatReader> openInput (const RenderOptions& options)
    {
        if (options.input == juce::File())
            return createDemoInputReader (options.demoSampleRate);

        if (options.input.isDirectory())
            throw RenderError::failure ("input " + quoted (options.input) + " is a directory, not an audio file");
        if (! options.input.existsAsFile())
            throw RenderError::failure ("input file " + quoted (options.input) + " does not exist");

        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (options.input));
        if (reader == nullptr)
            throw RenderError::failure ("cannot read " + quoted (options.input) + ": not a readable WAV, AIFF or FLAC file");
        if (reader->numChannels < 1 || ! (reader->sampleRate >= 1000.0 && reader->sampleRate <= 768000.0))
            throw RenderError::failure ("cannot render " + quoted (options.input) +
                                        ": it has no channels or an unusable sample rate");
        const auto bits = static_cast<int> (reader->bitsPerSample);
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32 && bits != 64)
            throw RenderError::failure ("cannot read " + quoted (options.input) + ": its header gives " + std::to_string (bits) +
                                        " bits per sample");

        // A damaged or cut-off file claims more than it holds; the readers would pad the rest
        // with silence, for as long as the header says.
        const auto present = framesInFile (options.input, static_cast<int> (reader->numChannels), bits);
        if (present && *present < reader->lengthInSamples)
            throw RenderError::failure ("cannot render " + quoted (options.input) + ": it holds " + std::to_string (*present) +
                                        " sample frames but its header claims " + std::to_string (reader->lengthInSamples));
        return reader;
    }

    // Both paths name one existing file, whatever links lead there.
    bool sameFile (const juce::File& a, const juce::File& b)
    {
        struct stat first
        {
        }, second {};
        return a != juce::File() && b != juce::File() && stat (a.getFullPathName().toRawUTF8(), &first) == 0 &&
               stat (b.getFullPathName().toRawUTF8(), &second) == 0 && first.st_dev == second.st_dev &&
               first.st_ino == second.st_ino;
    }

    void refuseOverwritingTheSources (const RenderOptions& options)
    {
        for (const auto& [written, what] :
             {std::pair {options.output, "output"}, std::pair {options.stateToSave, "--save-state file"}})
            for (const auto& [read, source] :
                 {std::pair {options.input, "input"}, std::pair {options.stateToLoad, "--state file"}})
                if (sameFile (written, read))
                    throw RenderError::usage (std::string ("the ") + what + " " + quoted (written) + " would overwrite the " +
                                              source + " " + quoted (read) + "; name another " + what);
    }

    void loadState (juce::AudioProcessor& processor, const juce::ValueTree& currentState, const juce::File& file)
    {
        juce::MemoryBlock data;
        if (! file.existsAsFile() || file.getSize() > stateReader::largestText + 8 || ! file.loadFileAsData (data))
            throw RenderError::failure ("cannot read the state file " + quoted (file));

        // The processor ignores data it does not recognise; a state file the user named must not
        // be ignored silently. The processor's own reader decides, so nothing else parses it.
        const auto read = stateReader::fromBinary (data.getData(), static_cast<int> (data.getSize()));
        if (! read.tree.hasType (currentState.getType()))
            throw RenderError::failure ("the state file " + quoted (file) + " is not a saved Torvane state" +
                                        (read.error.isNotEmpty() ? " (" + read.error.toStdString() + ")" : ""));
        processor.setStateInformation (data.getData(), static_cast<int> (data.getSize()));
    }

    void saveState (juce::AudioProcessor& processor, const juce::File& file)
    {
        juce::MemoryBlock data;
        processor.getStateInformation (data);
        if (! file.getParentDirectory().createDirectory() || ! file.replaceWithData (data.getData(), data.getSize()))
            throw RenderError::failure ("cannot write the state file " + quoted (file));
    }

    // Writes to file; errors name the path the user gave.
    std::unique_ptr<juce::AudioFormatWriter> createWriter (const juce::File& file, const juce::File& userPath, double sampleRate)
    {
        auto stream = std::make_unique<juce::FileOutputStream> (file);
        if (! stream->openedOk())
            throw RenderError::failure ("cannot write " + quoted (userPath));

        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::WavAudioFormat().createWriterFor (stream.get(), sampleRate, 2, 32, {}, 0));
        if (writer == nullptr)
            throw RenderError::failure ("cannot write a WAV file at " + juce::String (sampleRate).toStdString() + " Hz");
        stream.release(); // now owned by the writer
        return writer;
    }
} // namespace

void runRenderJob (const RenderOptions& options)
{
    refuseOverwritingTheSources (options);
    auto input = openInput (options);
    const double sampleRate = input->sampleRate;

    TorvaneAudioProcessor processor;
    if (options.stateToLoad != juce::File())
        loadState (processor, processor.getValueTreeState().state, options.stateToLoad);
    for (const auto& [id, text] : options.parameterTexts)
        std::cout << id << " = " << setParameterFromText (processor.getValueTreeState(), id, text) << "\n";
    if (options.stateToSave != juce::File())
        saveState (processor, options.stateToSave);

    if (options.output.isDirectory() || ! options.output.getParentDirectory().createDirectory())
        throw RenderError::failure ("cannot write " + quoted (options.output));

    // Rendered into a temporary file that replaces the output only when complete.
    juce::TemporaryFile temporary (options.output);
    auto writer = createWriter (temporary.getFile(), options.output, sampleRate);
    const auto tailSamples = static_cast<juce::int64> (std::llround (options.tailSeconds * sampleRate));
    {
        OfflineHost host (processor, sampleRate, options.blockSize,
                          {options.bpm, {options.timeSigNumerator, options.timeSigDenominator}});
        // Seeded after the preparation, right before the first block.
        if (options.seed)
            processor.setRandomSeed (*options.seed);
        host.render (*input, *writer, options.output.getFullPathName(), tailSamples);
    }
    writer.reset(); // completes the WAV header
    if (! temporary.overwriteTargetFileWithTemporary())
        throw RenderError::failure ("cannot write " + quoted (options.output));

    const auto seconds = static_cast<double> (input->lengthInSamples + tailSamples) / sampleRate;
    std::cout << "wrote " << options.output.getFullPathName() << " (" << juce::String (seconds, 2) << " s, 2 channels, "
              << juce::String (sampleRate, 0) << " Hz, 32-bit float)\n";
}
} // namespace torvane::render
