#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvane::tooltips
{
// What a dial's or slider's tooltip says about dragging it.
inline constexpr const char* dialGestures =
    "Drag up or down; Shift-drag for fine steps, Ctrl-drag to follow the mouse's speed. "
    "Click the value to type one (units as shown: 250ms, 0.25s, -6dB, -inf, 2Hz, 1/8, 90deg). "
    "Tab to it and use the arrow keys.";
inline constexpr const char* sliderGestures = "Drag up or down; Shift-drag for fine steps. Tab to it and use the arrow keys.";

// Keeps the control's tooltip as "name: value" and what it does, the value read afresh at
// every change.
void describe (juce::Slider& slider, const juce::String& name, const juce::String& what);
void describe (juce::Button& button, const juce::String& name, const juce::String& what);
void describe (juce::ComboBox& box, const juce::String& name, const juce::String& what);
} // namespace torvane::tooltips
