#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace torvane
{
// How a parameter's value is written and read as text, in its own unit or by name: one reader
// for the window's value boxes, the host's text entry and the offline renderer's command line.
// Every text the renderer writes and every text a box shows, it reads back.
//
//   dryGain, wetGain    -infdB..0dB  ("-6dB", "-6", "-inf")
//   grainLength         10ms..500ms  ("120ms", "0.12s", "120")
//   grainDensity        1..100 grains per grain length
//   lfoNrate            0.1Hz..20Hz
//   lfoNphase           -180°..180° ("90°", "90deg", "90")
//   the offsets         0..1
//   grainWindow, lfoNsyncRate, lfoNwaveform, freeze, lfoNsync: by name ("Ramp Up", "1/8",
//   "Saw", "On"), case and spaces forgiven
//
// A bare number is in the unit the value is shown in. The command line refuses a value out of
// range; a value box brings it into the range, as a user who types 600ms into a 500 ms box expects.
class ParameterSyntax
{
public:
    // The syntax of the parameter with this id; nothing for an unknown id.
    static std::optional<ParameterSyntax> forParameter (const juce::String& id);

    // A plain number from 0 to 1: the reading of a parameter without a syntax of its own.
    static ParameterSyntax plainNumber() { return ParameterSyntax (Kind::plain); }

    // The parameter's value in range units (0..1, grainWindow 0..4) that the text means, or
    // nothing when the text has another unit or lies outside the range.
    std::optional<float> read (const juce::String& text) const;

    // As read(), but a value beyond the range is brought to its nearer end, and a bare number
    // also names a named value by its range value ("2" is the third window). Nothing when the
    // text means no value at all: the caller keeps the value it had.
    std::optional<float> readTyped (const juce::String& text) const;

    // A value in range units written as read() takes it back.
    juce::String write (float rangeValue) const;

    juce::String range() const;   // "10ms..500ms", or the names: "Off or On"
    juce::String example() const; // a value other than the default, for --help

private:
    struct Reading
    {
        float value;  // in range units, within the range
        bool inRange; // false when the text meant a value beyond the range
    };
    std::optional<Reading> interpret (const juce::String& text, bool namesTakeNumbers) const;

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
} // namespace torvane
