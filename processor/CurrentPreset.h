#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <vector>

namespace torvane
{
class ValueTreeControl;

// Which preset the processor holds and whether the user has changed it since: the preset's
// parameter values and line points, kept when it was loaded, against the current ones. Message
// thread, and whichever thread a host restores a state on: a lock of its own keeps the two apart
// (the audio thread never comes here).
class CurrentPreset
{
public:
    using Lines = std::array<ValueTreeControl*, 6>;

    // Takes the processor's present settings as the preset's; program is its factory index or -1.
    void remember (const juce::String& name, int program, bool alreadyEdited, juce::AudioProcessor& processor,
                   const Lines& lines);

    juce::String name() const;
    int program() const;

    // True when a parameter or a line differs from the preset as it was loaded.
    bool isEdited (juce::AudioProcessor& processor, const Lines& lines) const;

private:
    juce::CriticalSection lock;
    juce::String presetName;
    int programIndex = 0;
    bool editedBeforeRestore = false;
    std::vector<float> values;
    std::array<juce::ValueTree, 6> points;
};
} // namespace torvane
