#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace torvane::render
{
// A parameter change at a point of the render: --at TIME ID=VALUE.
struct TimedAssignment
{
    double seconds;
    juce::String id, text;
};

// Everything the command line asks of one render.
struct RenderOptions
{
    juce::File input;               // none: the built-in demo input
    juce::File output;              // out/render.wav by default
    juce::Array<juce::File> inputs; // every input named; a batch when more than one
    bool outputIsFolder = false;    // -o DIR/ or an existing folder: each input to DIR/<name>.wav
    juce::File stateToLoad, stateToSave;
    juce::String presetName; // --preset: a factory name, a user preset's name or a file
    juce::File historyFile;  // --history: a file to granulate instead of the input's past
    std::vector<std::pair<juce::String, juce::String>> parameterTexts; // --set id=text, in order
    std::vector<std::pair<juce::String, juce::String>> lineTexts;      // --line name=points, in order
    std::vector<TimedAssignment> timedAssignments;                     // --at, in order
    std::optional<std::uint64_t> seed;
    double bpm = 120.0;
    int timeSigNumerator = 4;
    int timeSigDenominator = 4;
    double tailSeconds = 1.0;
    int blockSize = 512;
    double demoSampleRate = 44100.0;
    bool showHelp = false;
    bool showVersion = false;
};

// Reads the arguments after the program name; throws a usage RenderError naming the first
// argument it cannot accept. Relative paths are taken from the working directory.
RenderOptions parseRenderOptions (const juce::StringArray& arguments);

// One render for each input (or one of the demo input), each with its input and output set.
// Throws a usage RenderError when several inputs have no folder to go to, or two would write
// the same file.
std::vector<RenderOptions> renderJobs (const RenderOptions& options);

// The --help text; parameterList holds one line for each parameter.
juce::String usageText (const juce::StringArray& parameterList);
} // namespace torvane::render
