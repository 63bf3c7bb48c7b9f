#pragma once

#include "processor/engine/EngineParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace torvane
{
// Parameter ids, in the order the host lists them.
namespace ids
{
    inline constexpr const char* dryGain = "dryGain";
    inline constexpr const char* wetGain = "wetGain";
    inline constexpr const char* grainLength = "grainLength";
    inline constexpr const char* grainDensity = "grainDensity";
    inline constexpr const char* grainWindow = "grainWindow";
    inline constexpr const char* freeze = "freeze";
    inline constexpr const char* positionOffset = "positionOffset";
    inline constexpr const char* gainOffset = "gainOffset";
    inline constexpr const char* panOffset = "panOffset";
    inline constexpr const char* reverseOffset = "reverseOffset";
    inline constexpr const char* pitchOffset = "pitchOffset";
    inline constexpr const char* feedbackOffset = "feedbackOffset";
    inline constexpr const char* quality = "quality"; // added in version 2: last, so older automation keeps its meaning

    // "lfo1rate", "lfo2waveform", ...: LFO n's parameters are "lfo" + n + suffix.
    juce::String lfo (int n, const char* suffix);
} // namespace ids

// Version hint of the parameter ids: 1 for the first 22, 2 for those added since (appended).
inline constexpr int parameterVersion = 1;
inline constexpr int qualityParameterVersion = 2;

// The 23 parameters with their ranges, defaults, texts and flags, in host order.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

// The engine's live values, taken from the tree's parameters; valid while the tree lives.
EngineParameters liveValues (juce::AudioProcessorValueTreeState& state);
} // namespace torvane
