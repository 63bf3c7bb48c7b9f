#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace torvane::lineIds
{
// Tree types of the six lines, in the order the engine creates them.
inline const juce::Identifier position {"position"};
inline const juce::Identifier gain {"gain"};
inline const juce::Identifier pan {"pan"};
inline const juce::Identifier reverse {"reverse"};
inline const juce::Identifier pitch {"pitch"};
inline const juce::Identifier feedback {"feedback"};

// A line's children and their properties.
inline const juce::Identifier point {"point"};
inline const juce::Identifier x {"x"};
inline const juce::Identifier y {"y"};
inline const juce::Identifier offset {"offset"};
inline const juce::Identifier random {"random"};
inline const juce::Identifier lfo1 {"lfo1"};
inline const juce::Identifier lfo2 {"lfo2"};
inline const juce::Identifier lockX {"lockX"};
} // namespace torvane::lineIds
