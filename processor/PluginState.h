#pragma once

#include "modulation/ValueTreeControl.h"
#include "processor/EditorSize.h"
#include "processor/LineViewSettings.h"
#include "processor/StateReader.h"
#include "processor/engine/HistorySnapshot.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <optional>

namespace torvane
{
// The plug-in's saved state: the parameter values, the six lines, the editor window's size and
// how it shows the lines, as one "savedParameters" tree written as XML in the host's project.
//
//   <savedParameters version="1" editorWidth="640" editorHeight="480" showGrainMarks="1" snapToTicks="0">
//     <PARAM id="dryGain" value="0"/> ...                        one per parameter
//     <lines><position><point x=".." y=".." .../> ...</position> ... </lines>
//     <history sampleRate=".." frames=".." planes=".." data=".."/>   only when saved frozen
//   </savedParameters>
//
// A restore reads the text with stateReader (StateReader.h) and validates everything before it
// changes anything: data that is not such a tree, or comes from a later version, is refused whole; within a state, every value is
// made finite and brought into its range, and every line into a shape the editor and the engine accept.
// The window size came later as two optional attributes, which older builds ignore: a state without
// them opens the window at its default size, and any other pair is brought to the nearest legal size.
// So did the two line-view switches: missing, or anything but 0, 1, "true" or "false", they read as
// their defaults (grain marks shown, no snapping).
// The frozen history came later too (HistoryCodec.h), as an element older builds skip: a damaged
// one is refused on its own, and the rest of the state is restored.
namespace pluginState
{
    inline constexpr int currentVersion = 1;

    // The root tree's type, the parameter tree's own. Read from here, not from the parameter tree,
    // which a restore on another thread may be replacing while a save runs.
    inline const juce::Identifier stateType {"savedParameters"};

    using Lines = std::array<ValueTreeControl*, 6>; // position, gain, pan, reverse, pitch, feedback

    // `history` is a frozen history's element (HistoryCodec.h), or an invalid tree for none.
    // How the window is: its size and how it shows the lines.
    struct WindowState
    {
        EditorSize size;
        LineViewOptions lineView;
    };

    juce::ValueTree capture (juce::AudioProcessorValueTreeState& parameters, const Lines& lines, WindowState window,
                             const juce::ValueTree& history = {});

    // A host's binary state: the framework's wrapping of the XML text (marker, length, text, a
    // zero byte), then, when there is a history, its packed bytes as a chunk ("TvHs", length,
    // bytes) that readers of the wrapping never reach.
    juce::MemoryBlock toBinary (const juce::ValueTree& state, const juce::MemoryBlock& historyBytes);

    // The history chunk's bytes after a binary state's XML text; empty when there is none.
    juce::MemoryBlock appendedHistory (const void* data, size_t sizeInBytes);

    struct Restored
    {
        juce::ValueTree parameters;           // "savedParameters" with one PARAM per parameter
        std::array<juce::ValueTree, 6> lines; // validated points; invalid trees for lines to reset
        WindowState window;
        std::optional<HistorySnapshot> history; // a frozen history that passed every check
    };

    // A checked copy of a saved state, or nothing if the data cannot be taken as one (and then,
    // in refusal, why: "it was saved by a later version ..."). A value that is not a number is
    // read as if it were missing: a parameter gets its default, a point's property 0. A damaged
    // history is left out on its own; `historyBytes` are those a binary state carries after its text.
    std::optional<Restored> validate (const juce::ValueTree& saved, juce::AudioProcessorValueTreeState& parameters,
                                      const Lines& lines, juce::String* refusal = nullptr,
                                      const juce::MemoryBlock& historyBytes = {});

    // Validated line points, for a line of the given type (lineRules::valid). An invalid tree
    // when the saved line holds no point.
    juce::ValueTree validateLine (const juce::ValueTree& saved, const juce::Identifier& type);
} // namespace pluginState
} // namespace torvane
