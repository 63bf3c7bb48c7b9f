#include "tools/render/ParameterAssignment.h"

#include "tools/render/RenderError.h"

namespace torvane::render
{
namespace
{
    // The grammar the parameters' parsers read a number with: space, sign, then digits with
    // at most one point. Text without it would silently read as 0.
    bool hasLeadingNumber (const juce::String& text)
    {
        auto p = text.trimStart().getCharPointer();
        if (*p == '+' || *p == '-')
            ++p;
        if (*p == '.')
            ++p;
        return juce::CharacterFunctions::isDigit (*p);
    }

    // The texts a stepped parameter shows for its values, when none of them is a number.
    juce::StringArray valueNames (const juce::RangedAudioParameter& parameter)
    {
        const int steps = parameter.getNumSteps();
        if (! (parameter.isDiscrete() || parameter.isBoolean()) || steps < 2 || steps > 64)
            return {};

        juce::StringArray names;
        for (int i = 0; i < steps; ++i)
        {
            const auto name = parameter.getText (static_cast<float> (i) / static_cast<float> (steps - 1), 0);
            if (hasLeadingNumber (name))
                return {};
            names.add (name);
        }
        return names;
    }

    std::string quoted (const juce::String& s) { return "'" + s.toStdString() + "'"; }
} // namespace

juce::String setParameterFromText (juce::AudioProcessorValueTreeState& state, const juce::String& id, const juce::String& text)
{
    auto* parameter = state.getParameter (id);
    if (parameter == nullptr)
        throw RenderError::usage ("unknown parameter " + quoted (id) + " (see --help for the list)");

    auto parsedText = text;
    if (const auto names = valueNames (*parameter); ! names.isEmpty())
    {
        // Case is forgiven, but the parser gets the name exactly as the parameter shows it.
        const int index = names.indexOf (text, true);
        if (index < 0)
            throw RenderError::usage (id.toStdString() + " takes " + names.joinIntoString (" or ").toStdString() + ", not " +
                                      quoted (text));
        parsedText = names[index];
    }
    else if (! hasLeadingNumber (text))
    {
        throw RenderError::usage (id.toStdString() + " takes a number in its own units (for example " +
                                  parameter->getCurrentValueAsText().toStdString() + "), not " + quoted (text));
    }

    parameter->setValueNotifyingHost (parameter->getValueForText (parsedText));
    return parameter->getCurrentValueAsText();
}

juce::StringArray describeParameters (juce::AudioProcessor& processor)
{
    juce::StringArray lines;
    for (auto* p : processor.getParameters())
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p))
            lines.add (parameter->getParameterID() + ": " + parameter->getText (parameter->getDefaultValue(), 0));
    return lines;
}
} // namespace torvane::render
