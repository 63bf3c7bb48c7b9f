/*
 * Rings the focused control by painting over its parent: each paint looks up the focused
 * component, and every desktop focus change triggers a repaint.
 */
#include "editor/FocusFrame.h"

namespace torvane
{
FocusFrame::FocusFrame()
{
    // Lying over the whole parent, it must let every click through to the controls beneath.
    setInterceptsMouseClicks (false, false);
    setAlwaysOnTop (true);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

FocusFrame::~FocusFrame() { juce::Desktop::getInstance().removeFocusChangeListener (this); }

juce::Component* FocusFrame::ringedControl() const
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    auto* parent = getParentComponent();
    // Focus outside this frame's parent, or on a control that is not on screen, gets no ring.
    if (focused == nullptr || parent == nullptr || ! parent->isParentOf (focused) || ! focused->isShowing())
        return nullptr;
    // A value being typed into a dial's box rings the dial.
    if (auto* slider = focused->findParentComponentOfClass<juce::Slider>())
        return slider;
    return focused;
}

void FocusFrame::paint (juce::Graphics& g)
{
    if (auto* control = ringedControl())
    {
        const auto area = getLocalArea (control, control->getLocalBounds()).toFloat().expanded (2.0f);
        g.setColour (juce::Colour (ringColour));
        g.drawRoundedRectangle (area, 3.0f, 2.0f);
    }
}
} // namespace torvane
