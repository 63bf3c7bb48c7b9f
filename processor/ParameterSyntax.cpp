/*
 * Turns a parameter's value in range units into text in its own unit or by name, and reads such
 * text back. forParameter picks a Kind by parameter id; read and readTyped both go through
 * interpret, which matches names first and otherwise splits the text into a number and a unit,
 * maps the number onto the range and records whether it lay inside. read drops readings beyond the
 * range while readTyped keeps their clamped value. range and example build --help texts from the
 * kindTexts table or from the name list.
 */
#include "processor/ParameterSyntax.h"

#include "modulation/ParameterLaws.h"
#include "processor/Parameters.h"

#include <cmath>
#include <regex>

namespace torvane
{
namespace
{
    // A decimal number and what follows it, spaces allowed between.
    struct Quantity
    {
        double number;
        juce::String unit; // lower case, may be empty
    };

    std::optional<Quantity> readQuantity (const juce::String& text)
    {
        // An optional sign, digits with an optional point or a leading point, an optional
        // exponent, then any non-space run as the unit: "0.12 s" gives 0.12 and "s", "120ms" gives
        // 120 and "ms".
        static const std::regex pattern (R"(\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)\s*(\S*)\s*)");
        std::smatch match;
        const auto s = text.toStdString();
        if (! std::regex_match (s, match, pattern))
            return std::nullopt;
        const double number = std::strtod (match[1].str().c_str(), nullptr);
        // An exponent too large for a double, as in 1e999, reads as infinity and is refused.
        if (! std::isfinite (number))
            return std::nullopt;
        return Quantity {number, juce::String::fromUTF8 (match[2].str().c_str()).toLowerCase()};
    }

    template <typename Names> juce::StringArray namesOf (const Names& array)
    {
        juce::StringArray result;
        for (const auto* name : array)
            result.add (name);
        return result;
    }

    juce::String squeezed (const juce::String& name) { return name.removeCharacters (" ").toLowerCase(); }

    double decibelsOf (float v) { return 20.0 * std::log10 (static_cast<double> (normalisedToGain (v))); }

    // The gain law rises steadily from silence at 0 to 0 dB at 1: found by halving.
    float valueForDecibels (double decibels)
    {
        // 40 halvings of 0..1 narrow the bracket far below float precision; returning high keeps a
        // value whose level is at or above the decibels asked for.
        float low = 0.0f, high = 1.0f;
        for (int i = 0; i < 40; ++i)
        {
            const float middle = 0.5f * (low + high);
            (decibelsOf (middle) < decibels ? low : high) = middle;
        }
        return high;
    }

    const juce::String degreeSign = juce::String (juce::CharPointer_UTF8 ("\xc2\xb0"));
} // namespace

std::optional<ParameterSyntax> ParameterSyntax::forParameter (const juce::String& id)
{
    auto isLfo = [&id] (const char* suffix) { return id == ids::lfo (1, suffix) || id == ids::lfo (2, suffix); };
    if (id == ids::dryGain || id == ids::wetGain)
        return ParameterSyntax (Kind::decibels);
    if (id == ids::grainLength)
        return ParameterSyntax (Kind::milliseconds);
    if (id == ids::grainDensity)
        return ParameterSyntax (Kind::count);
    // The window names count 0, 1, 2, ..., matching a range of whole numbers.
    if (id == ids::grainWindow)
        return ParameterSyntax (Kind::names, namesOf (laws::windowNames), true);
    if (id == ids::freeze || isLfo ("sync"))
        return ParameterSyntax (Kind::names, {"Off", "On"});
    if (isLfo ("rate"))
        return ParameterSyntax (Kind::hertz);
    if (isLfo ("syncRate"))
        return ParameterSyntax (Kind::names, namesOf (laws::syncRateNames));
    if (isLfo ("phase"))
        return ParameterSyntax (Kind::degrees);
    if (isLfo ("waveform"))
        return ParameterSyntax (Kind::names, namesOf (laws::lfoWaveformNames));
    if (id == ids::quality)
        return ParameterSyntax (Kind::names, {"Linear", "HQ"});
    for (const auto* offset :
         {ids::positionOffset, ids::gainOffset, ids::panOffset, ids::reverseOffset, ids::pitchOffset, ids::feedbackOffset})
        if (id == offset)
            return ParameterSyntax (Kind::plain);
    return std::nullopt;
}

std::optional<float> ParameterSyntax::read (const juce::String& text) const
{
    const auto reading = interpret (text, false);
    if (reading && reading->inRange)
        return reading->value;
    return std::nullopt;
}

std::optional<float> ParameterSyntax::readTyped (const juce::String& text) const
{
    if (const auto reading = interpret (text, true))
        return reading->value;
    return std::nullopt;
}

std::optional<ParameterSyntax::Reading> ParameterSyntax::interpret (const juce::String& text, bool namesTakeNumbers) const
{
    if (kind == Kind::names)
    {
        // Case and spaces are ignored, so "rampup" finds "Ramp Up"; two names spread over 0..1
        // give 0 and 1, seventeen give steps of 1/16.
        for (int i = 0; i < names.size(); ++i)
            if (squeezed (names[i]) == squeezed (text))
                return Reading {countsWholeNumbers ? static_cast<float> (i)
                                                   : static_cast<float> (i) / static_cast<float> (names.size() - 1),
                                true};
        // read() refuses a bare number for a named parameter; readTyped() goes on to the numeric
        // cases below.
        if (! namesTakeNumbers)
            return std::nullopt;
    }

    // write shows 0 as "-infdB", so that text and "-inf" read back as 0.
    if (kind == Kind::decibels && (squeezed (text) == "-inf" || squeezed (text) == "-infdb"))
        return Reading {0.0f, true};
    const auto quantity = readQuantity (text);
    if (! quantity)
        return std::nullopt;
    const auto [x, unit] = *quantity;

    // x in the shown unit, between the values shown at 0 and at 1 of the range. Compared in the
    // parameter's own precision, so that every bound --help prints (0.1Hz is 0.1f) is inside the
    // range; a minus sign is out of a range that starts at 0, even on -0.
    const auto f = static_cast<float> (x);
    // Example: "-0" against 0..1 gives f 0 but is out of range through its sign bit, while against
    // -180..180 it is inside.
    auto inside = [x = x, f] (float low, float high) { return f >= low && f <= high && ! (low >= 0.0f && std::signbit (x)); };
    auto linear = [f, inside] (float low, float high) -> Reading {
        return {juce::jlimit (0.0f, 1.0f, (f - low) / (high - low)), inside (low, high)};
    };

    switch (kind)
    {
        case Kind::decibels:
            if (unit.isEmpty() || unit == "db")
                return Reading {x <= 0.0 ? valueForDecibels (x) : 1.0f, x <= 0.0};
            break;
        case Kind::milliseconds:
            if (unit.isEmpty() || unit == "ms" || unit == "s")
            {
                // "0.12s" becomes 120 ms; the length is clamped before it is normalised over the
                // span.
                const auto ms = static_cast<float> (unit == "s" ? x * 1000.0 : x);
                const float shortest = laws::minGrainMs, longest = laws::minGrainMs + laws::grainMsSpan;
                return Reading {(juce::jlimit (shortest, longest, ms) - shortest) / laws::grainMsSpan,
                                ! std::signbit (x) && ms >= shortest && ms <= longest};
            }
            break;
        case Kind::count:
            if (unit.isEmpty())
                return linear (laws::minDensity, laws::minDensity + laws::densitySpan);
            break;
        case Kind::hertz:
            if (unit.isEmpty() || unit == "hz")
            {
                const float lowest = laws::minLfoHz, highest = laws::minLfoHz + laws::lfoHzSpan;
                const float hz = juce::jlimit (lowest, highest, f);
                // The square root undoes the square in the rate law, the same square text::hertz
                // applies when it writes.
                return Reading {juce::jlimit (0.0f, 1.0f, std::sqrt ((hz - lowest) / laws::lfoHzSpan)), inside (lowest, highest)};
            }
            break;
        case Kind::degrees:
            if (unit.isEmpty() || unit == "deg" || unit == degreeSign)
                return linear (-180.0f, 180.0f);
            break;
        case Kind::plain:
            if (unit.isEmpty())
                return linear (0.0f, 1.0f);
            break;
        case Kind::names:
            if (unit.isEmpty())
            {
                // A bare number for names is read on 0..top and scaled back: with five
                // whole-number windows top is 4, so "2" gives share 0.5 and value 2; otherwise top
                // is 1 and the number is already the value.
                const float top = countsWholeNumbers ? static_cast<float> (names.size() - 1) : 1.0f;
                const auto share = linear (0.0f, top);
                return Reading {share.value * top, share.inRange};
            }
            break;
    }
    return std::nullopt;
}

juce::String ParameterSyntax::write (float v) const
{
    switch (kind)
    {
        case Kind::decibels:
        {
            const double decibels = decibelsOf (v);
            // Levels within 0.005 dB of zero print as 0.00 rather than -0.00dB.
            return v <= 0.0f ? juce::String ("-infdB") : juce::String (std::abs (decibels) < 0.005 ? 0.0 : decibels, 2) + "dB";
        }
        case Kind::milliseconds:
            return juce::String (laws::grainLengthMs (v), 2) + "ms";
        case Kind::count:
            return juce::String (laws::grainDensity (v), 2);
        case Kind::hertz:
            return juce::String (laws::lfoRateHz (v), 3) + "Hz";
        case Kind::degrees:
            return juce::String (v * 360.0f - 180.0f, 2) + degreeSign;
        case Kind::plain:
            return juce::String (v, 3);
        case Kind::names:
        {
            const auto index =
                static_cast<int> (std::lround (countsWholeNumbers ? v : v * static_cast<float> (names.size() - 1)));
            return names[juce::jlimit (0, names.size() - 1, index)];
        }
    }
    return {};
}

namespace
{
    // The range and an example of each kind with a unit, in the order of ParameterSyntax::Kind.
    struct KindText
    {
        const char* range;
        const char* example;
    };
    // Indexed by Kind's value; names has no entry, since range and example build its text from the
    // list.
    constexpr KindText kindTexts[] {{"-infdB..0dB", "-12dB"},
                                    {"10ms..500ms", "120ms"},
                                    {"1..100", "20"},
                                    {"0.1Hz..20Hz", "2Hz"},
                                    {"-180\xc2\xb0..180\xc2\xb0", "90deg"},
                                    {"0..1", "0.7"}};
} // namespace

juce::String ParameterSyntax::range() const
{
    if (kind != Kind::names)
        return juce::String::fromUTF8 (kindTexts[static_cast<int> (kind)].range);

    juce::String list;
    for (int i = 0; i < names.size(); ++i)
        list << (i == 0 ? "" : i == names.size() - 1 ? " or " : ", ") << "'" << names[i] << "'";
    return list;
}

juce::String ParameterSyntax::example() const
{
    // Integer division: two names give index 1, five give 3.
    return kind == Kind::names ? names[names.size() * 5 / 8] // "1/8", "Ramp Down", "Saw", "On"
                               : juce::String (kindTexts[static_cast<int> (kind)].example);
}
} // namespace torvane
