/*
 * Connects the processor's parameters to ParameterSyntax. Text is read into a range value,
 * normalised to 0..1 and set, and values are written back in the same syntax. A parameter without
 * a syntax is refused by setParameterFromText as unknown and left out of both listings.
 */
#include "tools/render/ParameterAssignment.h"

#include "processor/ParameterSyntax.h"
#include "tools/render/RenderError.h"

namespace torvane::render
{
namespace
{
    juce::RangedAudioParameter& parameterOf (juce::AudioProcessorValueTreeState& state, const juce::String& id)
    {
        auto* parameter = state.getParameter (id);
        // A parameter that exists but has no syntax is refused like an unknown id, so only ids the
        // command line can write can be set.
        if (parameter == nullptr || ! ParameterSyntax::forParameter (id))
            throw RenderError::usage ("unknown parameter " + quoted (id) + " (see --help for the list)");
        return *parameter;
    }

    juce::String currentText (const juce::RangedAudioParameter& parameter)
    {
        // Converts the normalised value back to range units and writes it in --set form; it is
        // reached only for ids whose syntax was found.
        return ParameterSyntax::forParameter (parameter.getParameterID())
            ->write (parameter.convertFrom0to1 (parameter.getValue()));
    }
} // namespace

juce::String setParameterFromText (juce::AudioProcessorValueTreeState& state, const juce::String& id, const juce::String& text)
{
    auto& parameter = parameterOf (state, id);
    const auto syntax = ParameterSyntax::forParameter (id);
    const auto value = syntax->read (text);
    if (! value)
        throw RenderError::usage (id.toStdString() + " takes " + syntax->range().toStdString() + ", not " + quoted (text));
    // The range value is normalised for setValueNotifyingHost. The returned text is read back from
    // the parameter, so it shows the value as the parameter now holds it.
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (*value));
    return currentText (parameter);
}

juce::StringArray describeParameters (juce::AudioProcessor& processor)
{
    juce::StringArray lines;
    for (auto* p : processor.getParameters())
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (const auto syntax = ParameterSyntax::forParameter (parameter->getParameterID()))
                lines.add (parameter->getParameterID() + ": " +
                           syntax->write (parameter->convertFrom0to1 (parameter->getDefaultValue())) + "  (" + syntax->range() +
                           "; e.g. " + parameter->getParameterID() + "=" + syntax->example() + ")");
    return lines;
}

juce::String changedParameters (juce::AudioProcessor& processor)
{
    juce::StringArray changed;
    for (auto* p : processor.getParameters())
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (parameter->getValue() != parameter->getDefaultValue() &&
                ParameterSyntax::forParameter (parameter->getParameterID()))
                changed.add (parameter->getParameterID() + "=" + currentText (*parameter));
    return changed.isEmpty() ? juce::String ("all parameters at their defaults") : changed.joinIntoString (" ");
}
} // namespace torvane::render
