#include "tools/render/RenderJob.h"

#include "processor/TorvaneAudioProcessor.h"
#include "tools/render/DemoInput.h"
#include "tools/render/InputFrames.h"
#include "tools/render/LineAssignment.h"
#include "tools/render/OfflineHost.h"
#include "tools/render/ParameterAssignment.h"
#include "tools/render/ParameterSyntax.h"
#include "tools/render/RenderError.h"
#include "tools/render/StateFile.h"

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
    // The --at changes in the order of their times (in the order given for equal times), each
    // checked as --set checks a value.
    std::vector<OfflineHost::ParameterChange> timedChanges (TorvaneAudioProcessor& processor,
                                                            const std::vector<TimedAssignment>& assignments,
                                                            juce::int64 totalSamples, double sampleRate)
    {
        std::vector<OfflineHost::ParameterChange> changes;
        for (const auto& [seconds, id, text] : assignments)
        {
            auto* parameter = processor.getValueTreeState().getParameter (id);
            const auto syntax = ParameterSyntax::forParameter (id);
            if (parameter == nullptr || ! syntax)
                throw RenderError::usage ("unknown parameter '" + id.toStdString() + "' (see --help for the list)");
            const auto value = syntax->read (text);
            if (! value)
                throw RenderError::usage (id.toStdString() + " takes " + syntax->range().toStdString() + ", not '" +
                                          text.toStdString() + "'");
            const auto sample = static_cast<juce::int64> (std::llround (seconds * sampleRate));
            if (sample >= totalSamples)
                throw RenderError::usage ("--at " + juce::String (seconds, 3).toStdString() + " s lies beyond the render's " +
                                          juce::String (static_cast<double> (totalSamples) / sampleRate, 3).toStdString() +
                                          " s (input and tail)");
            changes.push_back ({sample, parameter, parameter->convertTo0to1 (*value)});
            std::cout << "at " << juce::String (seconds, 3) << " s: " << id << " = " << syntax->write (*value) << "\n";
        }
        std::stable_sort (changes.begin(), changes.end(), [] (const auto& a, const auto& b) { return a.sample < b.sample; });
        return changes;
    }
} // namespace

void runRenderJob (const RenderOptions& options)
{
    refuseOverwritingTheSources (options);
    auto input = openInput (options);
    const double sampleRate = input->sampleRate;

    TorvaneAudioProcessor processor;
    if (options.stateToLoad != juce::File())
        loadStateFile (processor, options.stateToLoad);
    for (const auto& [name, points] : options.lineTexts)
        setLineFromText (processor.getEngineView(), name, points);
    for (const auto& [id, text] : options.parameterTexts)
    {
        const auto value = setParameterFromText (processor.getValueTreeState(), id, text); // may throw: print nothing before
        std::cout << id << " = " << value << "\n";
    }
    if (options.stateToSave != juce::File())
        saveStateFile (processor, options.stateToSave);
    const auto tailSamples = static_cast<juce::int64> (std::llround (options.tailSeconds * sampleRate));
    const auto changes = timedChanges (processor, options.timedAssignments, input->lengthInSamples + tailSamples, sampleRate);

    if (options.output.isDirectory() || ! options.output.getParentDirectory().createDirectory())
        throw RenderError::failure ("cannot write " + quoted (options.output));

    // Rendered into a temporary file that replaces the output only when complete.
    juce::TemporaryFile temporary (options.output);
    auto writer = createWriter (temporary.getFile(), options.output, sampleRate);
    float peak = 0.0f;
    {
        OfflineHost host (processor, sampleRate, options.blockSize,
                          {options.bpm, {options.timeSigNumerator, options.timeSigDenominator}});
        // Seeded after the preparation, right before the first block.
        if (options.seed)
            processor.setRandomSeed (*options.seed);
        peak = host.render (*input, *writer, options.output.getFullPathName(), tailSamples, changes);
    }
    writer.reset(); // completes the WAV header
    if (! temporary.overwriteTargetFileWithTemporary())
        throw RenderError::failure ("cannot write " + quoted (options.output));

    const auto seconds = static_cast<double> (input->lengthInSamples + tailSamples) / sampleRate;
    const auto peakText = peak > 0.0f ? juce::String (juce::Decibels::gainToDecibels (peak), 1) : juce::String ("-inf");
    std::cout << "wrote " << options.output.getFullPathName() << " (" << juce::String (seconds, 2) << " s, 2 channels, "
              << juce::String (sampleRate, 0) << " Hz, 32-bit float, peak " << peakText << " dBFS)\n"
              << "settings: " << changedParameters (processor) << "\n";
    if (peak > 1.0f)
        std::cout << "note: the output peaks above 0 dBFS; the float file keeps it, but converting it to 16 or 24 bits "
                     "would clip\n";
}
} // namespace torvane::render
