#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace torvane
{
// A preset is a saved state written as readable XML text, the form the renderer's --save-state
// writes. The factory bank, the user's presets and the renderer share these two functions.
namespace presetFile
{
    struct Read
    {
        juce::ValueTree state; // a "savedParameters" tree; invalid when the text is unusable
        juce::String problem;  // why it is unusable, for people: "line 3: not well-formed"
    };

    // Reads the text through the guarded state reader and says whether it holds a state of
    // ours. The state still goes through the processor's own checks when it is loaded.
    Read fromText (const char* text, size_t length);
    Read fromFile (const juce::File& file);

    // The state as indented XML, one element a line, for a person to read and edit.
    juce::String toText (const juce::ValueTree& state);
} // namespace presetFile
} // namespace torvane
