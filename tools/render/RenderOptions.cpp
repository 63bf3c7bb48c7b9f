/*
 * Parses the torvane-render command line into a RenderOptions, splits it into one job per input,
 * and builds the --help text. parseRenderOptions walks the arguments once. Bare words become
 * inputs and the help and version flags set booleans. Every other option takes its value from the
 * next argument or from after '=', and one of the small parsers here checks it. A bad value throws
 * a usage RenderError naming the option. renderJobs copies the options into one job per input and
 * derives each output name.
 */
#include "tools/render/RenderOptions.h"

#include "processor/FactoryPresets.h"
#include "tools/render/RenderError.h"

#include <charconv>
#include <cmath>
#include <string>

namespace torvane::render
{
namespace
{
    // Whole-text numbers only: "512k" or "1e" is a mistake, not 512 or 1.
    template <typename Number> std::optional<Number> parseNumber (const juce::String& text)
    {
        // Parsed with std::from_chars, which takes no leading space or plus sign. The whole text
        // must be consumed, so "512k" stops at k and is refused.
        const auto s = text.toStdString();
        Number value {};
        const auto [end, error] = std::from_chars (s.data(), s.data() + s.size(), value);
        if (s.empty() || error != std::errc() || end != s.data() + s.size())
            return std::nullopt;
        // For floating types from_chars also reads "inf" and "nan", which would otherwise pass the
        // range checks.
        if constexpr (std::is_floating_point_v<Number>)
            if (! std::isfinite (value))
                return std::nullopt;
        return value;
    }

    template <typename Number>
    Number numberInRange (const juce::String& option, const juce::String& text, Number lo, Number hi, const char* what)
    {
        const auto value = parseNumber<Number> (text);
        // A minus sign is outside a range from 0, even on -0.
        if (! value || *value < lo || *value > hi || (lo >= Number {} && text.trim().startsWithChar ('-')))
            throw RenderError::usage (option.toStdString() + " takes " + what + ", not " + quoted (text));
        return *value;
    }

    juce::File fileFromArgument (const juce::String& path)
    {
        // A relative path is resolved against the working directory when parsed, so later changes
        // of directory do not move it.
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    void parseTimeSignature (const juce::String& text, RenderOptions& options)
    {
        // With no "/", the first half is the whole text and the second is empty. The empty half
        // fails to parse, and the contains test refuses it as well.
        const auto numerator = parseNumber<int> (text.upToFirstOccurrenceOf ("/", false, false));
        const auto denominator = parseNumber<int> (text.fromFirstOccurrenceOf ("/", false, false));
        // The denominator must be positive before isPowerOfTwo is asked. "7/8" passes, "3/6" fails
        // on the 6, and "4/128" fails on the limit of 64.
        const bool powerOfTwo = denominator && *denominator > 0 && juce::isPowerOfTwo (*denominator);
        if (! text.contains ("/") || ! numerator || *numerator < 1 || *numerator > 64 || ! powerOfTwo || *denominator > 64)
            throw RenderError::usage ("--time-sig takes N/D with N in 1..64 and D one of 1, 2, 4, ..., 64, not " + quoted (text));
        options.timeSigNumerator = *numerator;
        options.timeSigDenominator = *denominator;
    }

    std::pair<juce::String, juce::String> parseAssignment (const juce::String& option, const juce::String& text, const char* form)
    {
        // Split at the first '=', so a value may itself contain '=': "a = b=c" gives the name "a"
        // and the value "b=c". Only the name must be non-empty.
        const auto name = text.upToFirstOccurrenceOf ("=", false, false).trim();
        if (! text.contains ("=") || name.isEmpty())
            throw RenderError::usage (option.toStdString() + " takes " + form + ", not " + quoted (text));
        return {name, text.fromFirstOccurrenceOf ("=", false, false).trim()};
    }

    // Seconds, or milliseconds with "ms": "3", "3s", "1500ms".
    double parseTime (const juce::String& text)
    {
        const auto trimmed = text.trim();
        // "1500ms" gives 1.5, while "3s" and "3" give 3. The test ignores case, so "MS" counts
        // too, and trailing s or S letters are dropped.
        const bool ms = trimmed.endsWithIgnoreCase ("ms");
        const auto number = ms ? trimmed.dropLastCharacters (2) : trimmed.trimCharactersAtEnd ("sS");
        const auto value = parseNumber<double> (number.trim());
        // signbit refuses -0, which compares equal to 0.0 and would pass the first test.
        if (! value || *value < 0.0 || std::signbit (*value))
            throw RenderError::usage ("--at takes a time in seconds (3s) or milliseconds (1500ms) from 0, not " + quoted (text));
        return ms ? *value / 1000.0 : *value;
    }
} // namespace

RenderOptions parseRenderOptions (const juce::StringArray& arguments)
{
    RenderOptions options;
    options.output = fileFromArgument ("out/render.wav");
    // Records only whether --rate was given, for the check after the loop.
    bool haveRate = false;

    for (int i = 0; i < arguments.size(); ++i)
    {
        auto option = arguments[i];

        if (option == "-h" || option == "--help")
        {
            options.showHelp = true;
            continue;
        }

        if (option == "--version")
        {
            options.showVersion = true;
            continue;
        }

        // Any word not starting with '-' is an input. So is a lone "-", which becomes a file named
        // "-" in the working directory.
        if (! option.startsWith ("-") || option == "-")
        {
            options.inputs.add (fileFromArgument (option));
            continue;
        }

        // Every other option takes a value: the next argument, or the text after '='.
        juce::String value;
        // Only long options take the "--name=value" form. "-o=x" goes to the other branch and is
        // refused as unknown, and "--help=x" falls through to the final else as an unknown
        // "--help".
        if (option.startsWith ("--") && option.contains ("="))
        {
            value = option.fromFirstOccurrenceOf ("=", false, false);
            option = option.upToFirstOccurrenceOf ("=", false, false);
        }
        else
        {
            static const juce::StringArray known {"-o",         "--output",     "--set",   "--seed", "--bpm",
                                                  "--time-sig", "--tail",       "--block", "--rate", "--state",
                                                  "--preset",   "--save-state", "--line",  "--at",   "--history"};
            if (! known.contains (option))
                throw RenderError::usage ("unknown option " + quoted (option) + " (see --help)");
            if (i + 1 >= arguments.size())
                throw RenderError::usage (option.toStdString() + " needs a value");
            // The next argument is taken whatever it looks like, so "--bpm -5" reads -5 as the
            // value, and the range check refuses it.
            value = arguments[++i];
        }

        if (option == "-o" || option == "--output")
        {
            options.output = fileFromArgument (value);
            // A trailing slash marks a folder even before it exists. Without one, only an existing
            // directory counts.
            options.outputIsFolder = value.endsWith ("/") || options.output.isDirectory();
        }
        else if (option == "--set")
            options.parameterTexts.push_back (parseAssignment (option, value, "ID=VALUE (for example grainLength=120ms)"));
        else if (option == "--line")
            options.lineTexts.push_back (parseAssignment (option, value, "NAME=x:y,x:y,... (for example pitch=0:0.5,1:0.8)"));
        else if (option == "--at")
        {
            // --at takes two arguments: the time, from the next argument or after '=', and then
            // ID=VALUE from the argument after that.
            if (i + 1 >= arguments.size())
                throw RenderError::usage ("--at needs a time and ID=VALUE (for example --at 3s freeze=On)");
            const auto [id, text] =
                parseAssignment (option, arguments[++i], "a time and ID=VALUE (for example --at 3s freeze=On)");
            // The assignment was split first, so a malformed ID=VALUE is reported before a bad
            // time.
            options.timedAssignments.push_back ({parseTime (value), id, text});
        }
        else if (option == "--seed")
            options.seed = numberInRange<std::uint64_t> (option, value, 0, UINT64_MAX, "a whole number from 0");
        else if (option == "--bpm")
            options.bpm = numberInRange (option, value, 1.0, 999.0, "a tempo from 1 to 999");
        else if (option == "--time-sig")
            parseTimeSignature (value, options);
        else if (option == "--tail")
            options.tailSeconds = numberInRange (option, value, 0.0, 3600.0, "seconds from 0 to 3600");
        else if (option == "--block")
            options.blockSize = numberInRange (option, value, 1, 65536, "a block size from 1 to 65536");
        else if (option == "--rate")
        {
            // Read as an int, so "44100.5" is refused. The int is then stored in the double field.
            options.demoSampleRate = numberInRange (option, value, 8000, 384000, "a sample rate in Hz from 8000 to 384000");
            haveRate = true;
        }
        else if (option == "--state")
            options.stateToLoad = fileFromArgument (value);
        else if (option == "--preset")
            options.presetName = value;
        else if (option == "--save-state")
            options.stateToSave = fileFromArgument (value);
        else if (option == "--history")
            options.historyFile = fileFromArgument (value);
        else
            throw RenderError::usage ("unknown option " + quoted (option) + " (see --help)");
    }

    // An input file is rendered at its own rate: a --rate beside it would be silently ignored.
    if (! options.inputs.isEmpty() && haveRate && ! options.showHelp)
        throw RenderError::usage ("--rate sets the demo input's sample rate; an input file is rendered at its own rate");

    return options;
}

std::vector<RenderOptions> renderJobs (const RenderOptions& options)
{
    // outputIsFolder is set only by -o, so several inputs always need -o with a folder.
    if (options.inputs.size() > 1 && ! options.outputIsFolder)
        throw RenderError::usage ("several inputs are rendered into a folder: give -o FOLDER/");

    std::vector<RenderOptions> jobs;
    juce::StringArray outputs;
    // The loop runs at least once. With no inputs, inputs[0] on the empty juce::Array returns a
    // default File, which stands for the demo input.
    for (int i = 0; i < std::max (1, options.inputs.size()); ++i)
    {
        // Each job copies every option, the full inputs list included, which checkRenderJobs
        // relies on.
        auto job = options;
        job.input = options.inputs[i]; // none for the demo input
        if (options.outputIsFolder)
            job.output = options.output.getChildFile (
                (job.input == juce::File() ? juce::String ("demo") : job.input.getFileNameWithoutExtension()) + ".wav");
        // Names are compared as full path text: a/take.flac and b/take.wav both become
        // FOLDER/take.wav, and the second is refused.
        if (outputs.contains (job.output.getFullPathName()))
            throw RenderError::usage ("two inputs would both write " + quoted (job.output.getFullPathName()));
        outputs.add (job.output.getFullPathName());
        jobs.push_back (job);
    }
    return jobs;
}

juce::String usageText (const juce::StringArray& parameterList)
{
    juce::String text;
    text << "Usage: torvane-render [INPUT...] [options]\n"
            "\n"
            "Renders audio files (WAV, AIFF or FLAC) through the Torvane effect and writes\n"
            "stereo 32-bit float WAVs. Without INPUT it renders a built-in 8-second demo input.\n"
            "Several inputs render with the same settings into -o FOLDER/, each to <name>.wav;\n"
            "a file that fails is reported and the others are still rendered.\n"
            "A mono input feeds both input channels; of more channels the first two are used.\n"
            "\n"
            "Options:\n"
            "  -o, --output FILE     output WAV (default out/render.wav; folders are created);\n"
            "                        FOLDER/ or an existing folder: FOLDER/<input name>.wav\n"
            "  --set ID=VALUE        set a parameter in its own units or by name, e.g.\n"
            "                        grainLength=120ms, dryGain=-6dB, freeze=On (repeatable; in order)\n"
            "  --line NAME=POINTS    set a line's points: x:y[:offset=A:random=A:lfo1=A:lfo2=A],...\n"
            "                        NAME: position, gain, pan, reverse, pitch or feedback; x and y\n"
            "                        in 0..1, the first x 0, the last x 1, x never falling\n"
            "  --at TIME ID=VALUE    change a parameter at TIME (3s, 1500ms) into the render; the\n"
            "                        block is split there, so the change takes effect at that sample\n"
            "  --seed N              seed the effect's random source: equal seeds, equal output\n"
            "  --bpm BPM             host tempo (default 120)\n"
            "  --time-sig N/D        host time signature (default 4/4)\n"
            "  --tail SECONDS        silence appended so the grains can finish (default 1.0)\n"
            "  --block N             samples per processing block (default 512)\n"
            "  --rate HZ             sample rate of the demo input (default 44100)\n"
            "  --state FILE          load a saved state (binary, or XML text) before the --line\n"
            "                        and --set options apply\n"
            "  --preset NAME         load a factory preset (listed below) or a user preset: a\n"
            "                        name in ~/.local/share/Torvane/Presets, or a file; after\n"
            "                        --state, before --line and --set\n"
            "  --history FILE        granulate a WAV, AIFF or FLAC file: its first 10 s become the\n"
            "                        history and Freeze turns on (saved with --save-state)\n"
            "  --save-state FILE     save the state after the options applied (FILE.xml: as\n"
            "                        readable XML text)\n"
            "  -h, --help            show this text\n"
            "  --version             show the version of the effect and exit\n"
            "\n"
            "The host transport plays from the start; its position advances with every block.\n"
            "\n"
            "Parameters (id: default  (range; example)):\n";
    // The caller supplies the lines; each is indented by two spaces.
    for (const auto& line : parameterList)
        text << "  " << line << "\n";
    text << "\nFactory presets (--preset NAME):\n";
    // Each preset's name and category are padded to 30 characters, so the descriptions line up in
    // one column.
    for (const auto& preset : factoryPresets())
        text << "  " << (preset.name + " (" + preset.category + ")").paddedRight (' ', 30) << preset.description << "\n";
    return text;
}
} // namespace torvane::render
