#pragma once

#include "lookandfeel/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvane
{
// The grain window's curve on a small dark panel. It only draws: the editor computes the curve
// in the view's own pixels into shapePath and repaints the view when the selection changes.
class WindowShape : public juce::Component
{
public:
    static constexpr juce::uint32 panelColour = 0xff181818;
    static constexpr juce::uint32 frameColour = 0xff000000;
    static constexpr juce::uint32 curveColour = palette::accent;

    WindowShape() = default;

    // An open polyline, stroked and never filled.
    juce::Path shapePath;

    void paint (juce::Graphics&) override;
    void resized() override {}

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowShape)
};
} // namespace torvane
