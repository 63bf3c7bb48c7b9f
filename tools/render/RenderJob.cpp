/*
 * Turns one set of parsed options into a finished WAV. It checks the targets, opens the input or
 * the demo input, and configures a TorvaneAudioProcessor in a fixed order: state file, preset,
 * history, lines, --set values, then saving the state. It then converts the --at changes into
 * sample positions. Finally it renders through OfflineHost into a temporary file that replaces the
 * output only after the writer is closed. Bad option values are thrown as usage RenderErrors and
 * unreadable or unwritable files as failures; checkRenderJobs is also run on a whole batch before
 * any job renders.
 */
#include "tools/render/RenderJob.h"

#include "processor/AudioFileReader.h"
#include "processor/HistoryFile.h"
#include "processor/ParameterSyntax.h"
#include "processor/TorvaneAudioProcessor.h"
#include "tools/render/DemoInput.h"
#include "tools/render/LineAssignment.h"
#include "tools/render/OfflineHost.h"
#include "tools/render/OutputFile.h"
#include "tools/render/ParameterAssignment.h"
#include "tools/render/RenderError.h"
#include "tools/render/StateFile.h"

#include <cmath>
#include <iostream>

namespace torvane::render
{
namespace
{

    // An empty File, the default of options.input, selects the generated demo at the --rate value.
    // A file that cannot be opened becomes a failure that carries the opener's own error text.
    std::unique_ptr<juce::AudioFormatReader> openInput (const RenderOptions& options)
    {
        if (options.input == juce::File())
            return createDemoInputReader (options.demoSampleRate);
        auto opened = openAudioFile (options.input);
        if (opened.reader == nullptr)
            throw RenderError::failure ("cannot read " + quoted (options.input) + ": " + opened.error.toStdString());
        return std::move (opened.reader);
    }

    // --history: the file's first ten seconds become the frozen history; the shared reader
    // checks it first, and nothing past those ten seconds is read.
    void loadHistoryFile (TorvaneAudioProcessor& processor, const juce::File& file)
    {
        // An unusable read throws, and the reader's error text is appended only when it gave one.
        // The printed length has two decimals, so 441000 samples at 44100 Hz prints 10.00.
        const auto read = readHistoryFile (file);
        if (! read.isUsable())
            throw RenderError::failure ("cannot read " + quoted (file) +
                                        (read.error.isNotEmpty() ? ": " + read.error.toStdString() : std::string()));
        processor.loadAudioIntoHistory (read.audio, read.sampleRate);
        std::cout << "history: " << juce::String (read.audio.getNumSamples() / read.sampleRate, 2) << " s of "
                  << file.getFileName() << ", Freeze on\n";
    }

    // The writer is stereo with 32 bits per sample. The stream is released to the writer only
    // after the writer exists, so when creation fails and this throws, the unique_ptr still
    // deletes the stream.
    std::unique_ptr<juce::AudioFormatWriter> createWriter (std::unique_ptr<juce::FileOutputStream> stream, double sampleRate)
    {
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
            // Both are needed: the processor's parameter to apply the change, and the syntax to
            // read the text in the parameter's own units and print it back.
            if (parameter == nullptr || ! syntax)
                throw RenderError::usage ("unknown parameter '" + id.toStdString() + "' (see --help for the list)");
            const auto value = syntax->read (text);
            if (! value)
                throw RenderError::usage (id.toStdString() + " takes " + syntax->range().toStdString() + ", not '" +
                                          text.toStdString() + "'");
            const auto exactSample = seconds * sampleRate; // compared before rounding: 1e300 s fits no integer
            // The negated comparison also refuses NaN. The rounded test catches a time just short
            // of the end that rounds onto it: with totalSamples 100, an exactSample of 99.6 rounds
            // to 100 and is refused.
            if (! (exactSample < static_cast<double> (totalSamples)) || std::llround (exactSample) >= totalSamples)
                throw RenderError::usage (
                    "--at " + (seconds < 1.0e9 ? juce::String (seconds, 3) : juce::String (seconds)).toStdString() +
                    " s lies beyond the render's " +
                    juce::String (static_cast<double> (totalSamples) / sampleRate, 3).toStdString() + " s (input and tail)");
            // Stored at the rounded sample, as the normalized 0..1 value that the parameter's own
            // conversion gives.
            changes.push_back ({std::llround (exactSample), parameter, parameter->convertTo0to1 (*value)});
            std::cout << "at " << juce::String (seconds, 3) << " s: " << id << " = " << syntax->write (*value) << "\n";
        }
        // stable_sort keeps the given order among changes that land on the same sample.
        std::stable_sort (changes.begin(), changes.end(), [] (const auto& a, const auto& b) { return a.sample < b.sample; });
        return changes;
    }
} // namespace

// Precondition: jobs is not empty, since front() is read. Only the first job's inputs, state and
// history are collected, because renderJobs copies one set of options into every job;
// jobs.front().inputs therefore already lists every input of the batch.
void checkRenderJobs (const std::vector<RenderOptions>& jobs)
{
    // Every file written, compared with every file read, in the whole batch, before anything
    // is rendered: a batch must not replace one of its own inputs, whatever links lead there.
    std::vector<std::pair<juce::File, std::string>> written;
    for (const auto& job : jobs)
    {
        checkWritableTarget (job.output, "the output");
        written.push_back ({job.output, "the output"});
        if (job.stateToSave != juce::File())
        {
            checkWritableTarget (job.stateToSave, "the state file");
            // Each pair is compared twice, by the paths after followLinks and by sameFile, so a
            // link or a second name for one file is caught by either test.
            if (followLinks (job.stateToSave) == followLinks (job.output) || sameFile (job.stateToSave, job.output))
                throw RenderError::usage ("the --save-state file " + quoted (job.stateToSave) + " is also the output " +
                                          quoted (job.output) + "; name another file for the state");
            written.push_back ({job.stateToSave, "the --save-state file"});
        }
    }
    std::vector<std::pair<juce::File, std::string>> read;
    for (const auto& input : jobs.front().inputs)
        read.push_back ({input, "input"});
    if (jobs.front().stateToLoad != juce::File())
        read.push_back ({jobs.front().stateToLoad, "--state file"});
    if (jobs.front().historyFile != juce::File())
        read.push_back ({jobs.front().historyFile, "--history file"});

    for (const auto& [file, what] : written)
        for (const auto& [source, kind] : read)
            if (followLinks (file) == followLinks (source) || sameFile (file, source))
                throw RenderError::usage (what + " " + quoted (file) + " would overwrite the " + kind + " " + quoted (source) +
                                          "; name another " + (what == "the output" ? "output" : "--save-state file"));
    // Each pair of outputs is compared once, with j after i. renderJobs compares only path text,
    // while this comparison also follows links.
    for (size_t i = 0; i < jobs.size(); ++i)
        for (size_t j = i + 1; j < jobs.size(); ++j)
            if (followLinks (jobs[i].output) == followLinks (jobs[j].output) || sameFile (jobs[i].output, jobs[j].output))
                throw RenderError::usage ("two inputs would both write " + quoted (followLinks (jobs[i].output)));
}

void runRenderJob (const RenderOptions& options)
{
    // Checked again as a batch of one, so a single job gets the same refusals before anything is
    // read or written.
    checkRenderJobs ({options});
    auto input = openInput (options);
    // The render runs at the input's own rate, which for the demo input is the --rate value.
    const double sampleRate = input->sampleRate;

    TorvaneAudioProcessor processor;
    // Each step acts on the processor the earlier ones left, so --line and --set values are
    // applied after the state, the preset and the history.
    if (options.stateToLoad != juce::File())
        loadStateFile (processor, options.stateToLoad);
    if (options.presetName.isNotEmpty())
        loadPreset (processor, options.presetName);
    if (options.historyFile != juce::File())
        loadHistoryFile (processor, options.historyFile);
    for (const auto& [name, points] : options.lineTexts)
        setLineFromText (processor.getEngineView(), name, points);
    for (const auto& [id, text] : options.parameterTexts)
    {
        const auto value = setParameterFromText (processor.getValueTreeState(), id, text); // may throw: print nothing before
        std::cout << id << " = " << value << "\n";
    }
    // Saved after every option but before any --at change, so the state file holds the settings
    // the render starts with.
    if (options.stateToSave != juce::File())
        saveStateFile (processor, options.stateToSave);
    // A 1.0 s tail at 48000 Hz adds 48000 samples. The --at limit below is the input plus this
    // tail.
    const auto tailSamples = static_cast<juce::int64> (std::llround (options.tailSeconds * sampleRate));
    const auto changes = timedChanges (processor, options.timedAssignments, input->lengthInSamples + tailSamples, sampleRate);

    // Rendered into a temporary file that replaces the output only when complete.
    TemporaryOutput temporary (options.output, "the output");
    auto writer = createWriter (temporary.takeStream(), sampleRate);
    float peak = 0.0f;
    {
        // Scoped, so the host is gone before the writer is reset and the file is committed.
        OfflineHost host (processor, sampleRate, options.blockSize,
                          {options.bpm, {options.timeSigNumerator, options.timeSigDenominator}});
        // Seeded after the preparation, right before the first block.
        if (options.seed)
            processor.setRandomSeed (*options.seed);
        peak = host.render (*input, *writer, options.output.getFullPathName(), tailSamples, changes);
    }
    writer.reset(); // completes the WAV header
    // The commit comes only after the header is complete. An exception anywhere earlier skips it,
    // so an existing output stays as it was.
    temporary.commit();

    const auto seconds = static_cast<double> (input->lengthInSamples + tailSamples) / sampleRate;
    // A zero peak has no decibel value and prints -inf; a peak of 0.5 prints -6.0.
    const auto peakText = peak > 0.0f ? juce::String (juce::Decibels::gainToDecibels (peak), 1) : juce::String ("-inf");
    std::cout << "wrote " << options.output.getFullPathName() << " (" << juce::String (seconds, 2) << " s, 2 channels, "
              << juce::String (sampleRate, 0) << " Hz, 32-bit float, peak " << peakText << " dBFS)\n"
              << "settings: " << changedParameters (processor) << "\n";
    // Only a CheckedAudioReader counts non-finite samples, so the demo reader or any other reader
    // type skips this note. The channel is printed one-based.
    if (const auto* checked = dynamic_cast<const CheckedAudioReader*> (input.get()); checked && checked->nonFiniteSamples() > 0)
        std::cout << "note: the input holds " << checked->nonFiniteSamples()
                  << " samples that are not finite numbers (NaN or infinite), read as silence; the first is at sample frame "
                  << checked->firstNonFiniteFrame() << " (" << juce::String (checked->firstNonFiniteFrame() / sampleRate, 3)
                  << " s) on channel " << checked->firstNonFiniteChannel() + 1 << "\n";
    if (peak > 1.0f)
        std::cout << "note: the output peaks above 0 dBFS; the float file keeps it, but converting it to 16 or 24 bits "
                     "would clip\n";
}
} // namespace torvane::render
