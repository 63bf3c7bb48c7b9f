/*
 * Turns the text of a --line option into the points of one of the engine's lines. The name is
 * looked up in lineTypes, and its position there is the index passed to engine.line. The text is
 * split at commas into points, and each point at colons into x, y and named amounts; every number
 * is checked against the lineRules ranges. Any failure throws a usage RenderError naming the line,
 * and only a fully checked set of points replaces the line's points.
 */
#include "tools/render/LineAssignment.h"

#include "modulation/LineIds.h"
#include "modulation/LineRules.h"
#include "tools/render/RenderError.h"

#include <charconv>
#include <cmath>

namespace torvane::render
{
namespace
{
    // The position of a name here is the line index it selects, so this order decides which engine
    // line each name sets; setLineFromText searches EngineView::numLines entries of it.
    const juce::Identifier* const lineTypes[] {&lineIds::position, &lineIds::gain,  &lineIds::pan,
                                               &lineIds::reverse,  &lineIds::pitch, &lineIds::feedback};

    [[noreturn]] void refuse (const juce::String& name, const juce::String& why)
    {
        throw RenderError::usage ("--line " + name.toStdString() + ": " + why.toStdString());
    }

    // Parses the whole trimmed text with from_chars, so "0.5 " passes but "0.5x", an empty text,
    // "nan" or a value outside low..high is refused; for example, "1.2" against 0..1 is refused,
    // naming the range.
    float numberIn (const juce::String& name, const juce::String& what, const juce::String& text, float low, float high)
    {
        const auto s = text.trim().toStdString();
        double value = 0.0;
        const auto [end, error] = std::from_chars (s.data(), s.data() + s.size(), value);
        if (s.empty() || error != std::errc() || end != s.data() + s.size() || ! std::isfinite (value) || value < low ||
            value > high)
            refuse (name,
                    what + " takes a number from " + juce::String (low) + " to " + juce::String (high) + ", not '" + text + "'");
        return static_cast<float> (value);
    }
} // namespace

juce::String lineNames()
{
    juce::StringArray names;
    for (const auto* type : lineTypes)
        names.add (type->toString());
    // Joined as "position, gain, pan, reverse, pitch, feedback"; the last separator then becomes "
    // or ".
    return names.joinIntoString (", ").replace (", feedback", " or feedback");
}

void setLineFromText (const EngineView& engine, const juce::String& name, const juce::String& text)
{
    int index = 0;
    // An exact, case-sensitive match; index ends at numLines when no name matches.
    while (index < EngineView::numLines && lineTypes[index]->toString() != name)
        ++index;
    if (index == EngineView::numLines)
        throw RenderError::usage ("--line takes NAME=x:y,x:y,... with NAME one of " + lineNames().toStdString() + ", not '" +
                                  name.toStdString() + "'");

    auto& line = engine.line (index);
    // A fresh tree of the line's own type collects the new points, so the line itself is untouched
    // until every point has passed its checks.
    juce::ValueTree points (line.tree.getType());
    const auto pointTexts = juce::StringArray::fromTokens (text, ",", "");
    if (pointTexts.size() < 2 || pointTexts.size() > ValueTreeControl::maxPoints)
        refuse (name, "a line has 2 to " + juce::String (ValueTreeControl::maxPoints) + " points, not " +
                          juce::String (pointTexts.size()));

    float lastX = 0.0f;
    for (int i = 0; i < pointTexts.size(); ++i)
    {
        const auto fields = juce::StringArray::fromTokens (pointTexts[i], ":", "");
        // Fields beyond the first two are amounts.
        if (fields.size() < 2)
            refuse (name, "a point is x:y, not '" + pointTexts[i] + "'");
        auto inRange = [&] (const char* what, const juce::String& field, lineRules::Range range)
        { return numberIn (name, what, field, static_cast<float> (range.low), static_cast<float> (range.high)); };
        const float x = inRange ("x", fields[0], lineRules::xRange);
        const float y = inRange ("y", fields[1], lineRules::yRange);
        // Amounts left out stay 0; a key given twice keeps its last value.
        float amounts[4] {}; // in the order of lineRules::amountIds
        const auto& amountIds = lineRules::amountIds();
        for (int f = 2; f < fields.size(); ++f)
        {
            const auto key = fields[f].upToFirstOccurrenceOf ("=", false, false).trim();
            size_t a = 0;
            while (a < amountIds.size() && key != amountIds[a].toString())
                ++a;
            // The key alone matches for "random" with no '=', so the separate check for '=' is
            // what refuses an amount that has no number.
            if (a == amountIds.size() || ! fields[f].contains ("="))
                refuse (name, "a point's amounts are offset=, random=, lfo1= and lfo2=, not '" + fields[f] + "'");
            const auto range = lineRules::amountRange (amountIds[a]);
            amounts[a] = numberIn (name, key, fields[f].fromFirstOccurrenceOf ("=", false, false), static_cast<float> (range.low),
                                   static_cast<float> (range.high));
        }

        // The end points must lie exactly at x 0 and x 1: "0:0.5,0.9:1" is refused because its
        // last point lies at 0.9.
        const bool first = i == 0, last = i == pointTexts.size() - 1;
        if ((first && x != 0.0f) || (last && x != 1.0f))
            refuse (name, juce::String ("the ") + (first ? "first point lies at x 0" : "last point lies at x 1") + ", not at " +
                              fields[0].trim());
        // Equal x values pass, so two neighbouring points may share an x; only a fall is refused.
        if (x < lastX)
            refuse (name,
                    "x must not fall from one point to the next (" + juce::String (lastX) + " then " + fields[0].trim() + ")");
        lastX = x;
        // The last argument is true only for the first and the last point.
        points.appendChild (ValueTreeControl::createPoint (x, y, amounts[0], amounts[1], amounts[2], amounts[3], first || last),
                            nullptr);
    }

    // The checks above refuse what the line rule would quietly mend; the rule still has the last word.
    line.replacePoints (lineRules::valid (points));
}
} // namespace torvane::render
