#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace torvane::render
{
// How the command line writes one parameter's values: in its own unit with its range, or by
// name. Every text it writes, it also reads.
//
//   dryGain, wetGain    -infdB..0dB  ("-6dB", "-6", "-inf")
//   grainLength         10ms..500ms  ("120ms", "0.12s", "120")
//   grainDensity        1..100 grains per grain length
//   lfoNrate            0.1Hz..20Hz
//   lfoNphase           -180°..180° ("90°", "90deg", "90")
//   the offsets         0..1
//   grainWindow, lfoNsyncRate, lfoNwaveform, freeze, lfoNsync: by name ("Ramp Up", "1/8",
//   "Saw", "On"), case and spaces forgiven
class ParameterSyntax
{
public:
    // The syntax of the parameter with this id; nothing for an unknown id.
    static std::optional<ParameterSyntax> forParameter (const juce::String& id);

    // The parameter's value in range units (0..1, grainWindow 0..4) that the text means, or
    // nothing when the text has another unit or lies outside the range.
    std::optional<float> read (const juce::String& text) const;

    // A value in range units written as read() takes it back.
    juce::String write (float rangeValue) const;

    juce::String range() const;   // "10ms..500ms", or the names: "Off or On"
    juce::String example() const; // a value other than the default, for --help

private:
    enum class Kind
    {
        decibels,
        milliseconds,
        count,
        hertz,
        degrees,
        plain,
        names
    };

    ParameterSyntax (Kind k, juce::StringArray valueNames = {}, bool namesCountWholeNumbers = false)
        : kind (k), names (std::move (valueNames)), countsWholeNumbers (namesCountWholeNumbers)
    {
    }

    Kind kind;
    juce::StringArray names;         // for Kind::names: the values of the range, lowest first
    bool countsWholeNumbers = false; // names stand for 0, 1, 2, ... rather than spreading over 0..1
};
} // namespace torvane::render
