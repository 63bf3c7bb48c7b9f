#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace torvane::render
{
// Sets the parameter with this id from text in its own units or by one of its names, as
// ParameterSyntax reads it ("120ms", "-6dB", "1/8", "Ramp Up", "On"). Throws a usage
// RenderError for an unknown id, or for a text with another unit or outside the range, naming
// the range: "grainLength takes 10ms..500ms, not '2s'". Nothing is clamped silently.
// Returns the value the parameter now has, written as --set takes it.
juce::String setParameterFromText (juce::AudioProcessorValueTreeState& state, const juce::String& id, const juce::String& text);

// One line for each parameter: its id, its default, its range and an example, all as --set
// takes them.
juce::StringArray describeParameters (juce::AudioProcessor& processor);

// "id=value" for every parameter away from its default, in --set form.
juce::String changedParameters (juce::AudioProcessor& processor);
} // namespace torvane::render
