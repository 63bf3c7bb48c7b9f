#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvane
{
// Draws a ring around whichever control inside its parent holds the keyboard focus, so a
// control that acts on Return or Space always shows that it will. It lies over the whole parent,
// takes no mouse clicks and repaints when the focus moves.
class FocusFrame : public juce::Component, private juce::FocusChangeListener
{
public:
    FocusFrame();
    ~FocusFrame() override;

    void paint (juce::Graphics&) override;

    // The focused control it rings (a dial while its value is typed), or nothing (the window).
    juce::Component* ringedControl() const;

    static constexpr juce::uint32 ringColour = 0xfff0c419; // amber: apart from every tab colour

private:
    void globalFocusChanged (juce::Component*) override { repaint(); }
};
} // namespace torvane
