#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace torvane
{
class TorvaneAudioProcessor;
}

namespace torvane::render
{
// State files: the plug-in's binary state as a host keeps it, or the same state as readable
// XML text (a preset a person can edit):
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <savedParameters version="1">
//     <PARAM id="grainLength" value="0.2244897931814194"/>     one per parameter, 0..1 (grainWindow 0..4)
//     <lines>
//       <pitch>
//         <point x="0.0" y="0.5" offset="0.0" random="0.0" lfo1="0.0" lfo2="0.0" lockX="1"/> ...
//       </pitch> ...                                            position, gain, pan, reverse, pitch, feedback
//     </lines>
//     <history sampleRate=".." frames=".." writePosition=".." planes=".." data="..."/>   if saved frozen
//   </savedParameters>
//
// Both forms are read by the plug-in's own guarded reader and validated as a host's restore
// is; a file that is not a state of ours is an error, not ignored.
void loadStateFile (TorvaneAudioProcessor& processor, const juce::File& file);

// Loads a factory preset by name, else a user preset by name or a preset file; throws a
// failure naming what is wrong with it.
void loadPreset (TorvaneAudioProcessor& processor, const juce::String& nameOrFile);

// Writes the processor's state; a file named *.xml gets the indented XML text.
void saveStateFile (juce::AudioProcessor& processor, const juce::File& file);
} // namespace torvane::render
