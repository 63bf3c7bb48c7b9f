#include "editor/TorvaneAudioProcessorEditor.h"

namespace torvane
{
// Defined with the editor, so that the processor's code never needs the editor's.
juce::AudioProcessorEditor* TorvaneAudioProcessor::createEditor() { return new TorvaneAudioProcessorEditor (*this); }
} // namespace torvane
