#pragma once

#include "modulation/ValueTreeControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvane
{
// Lies over the line area and tells what it means: small marks at its top and bottom for the
// shown line ("+12 st" and "-12 st" on the pitch line), and, when a modulation tab other than
// Offset is chosen and every point of the shown line has a zero amount for it, how to set one
// ("Shift-drag a point to set its LFO 1 depth"). Takes no mouse clicks; follows the shown line
// as a change listener.
class LineAreaGuide : public juce::Component, private juce::ChangeListener
{
public:
    LineAreaGuide();
    ~LineAreaGuide() override;

    // The line shown, with what its top and bottom mean.
    void showLine (ValueTreeControl& line, const juce::String& topMeaning, const juce::String& bottomMeaning);
    // The amount the modulation tabs chose ("offset", "random", "lfo1", "lfo2") and its tab name.
    void showAmount (const juce::Identifier& amount, const juce::String& tabName);

    // The hint shown now, empty when none.
    juce::String hint() const;

    void paint (juce::Graphics&) override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { repaint(); }

    ValueTreeControl* line = nullptr;
    juce::String top, bottom, tab;
    juce::Identifier amount {"offset"};
};
} // namespace torvane
