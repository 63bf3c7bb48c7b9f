#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace torvane::render
{
// Sets the parameter with this id from text in its own units ("120ms", "-6dB", "On") through
// the parameter's own text parser, as a host's text entry does. Throws a usage RenderError for
// an unknown id or a text the parameter cannot read: a numeric parameter needs a leading
// number; a parameter that shows names (freeze: On, Off) takes one of its names.
// Returns the parameter's display text of the value it now has.
juce::String setParameterFromText (juce::AudioProcessorValueTreeState& state, const juce::String& id, const juce::String& text);

// One line for each parameter: its id and its default as text.
juce::StringArray describeParameters (juce::AudioProcessor& processor);
} // namespace torvane::render
