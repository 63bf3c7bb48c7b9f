/*
 * Each overload builds a tooltip from the name, the control's current value text and the
 * description. It installs that builder as the control's change callback and runs it once, so the
 * tooltip is set at once and then follows every change.
 */
#include "editor/ControlTooltips.h"

namespace torvane::tooltips
{
void describe (juce::Slider& slider, const juce::String& name, const juce::String& what)
{
    auto update = [&slider, name, what]
    { slider.setTooltip (name + ": " + slider.getTextFromValue (slider.getValue()) + "\n" + what); };
    slider.onValueChange = update;
    update();
}

void describe (juce::Button& button, const juce::String& name, const juce::String& what)
{
    auto update = [&button, name, what]
    { button.setTooltip (name + ": " + (button.getToggleState() ? "On" : "Off") + "\n" + what); };
    button.onStateChange = update;
    update();
}

void describe (juce::ComboBox& box, const juce::String& name, const juce::String& what)
{
    auto update = [&box, name, what] { box.setTooltip (name + ": " + box.getText() + "\n" + what); };
    // Wraps any `onChange` set earlier so it still runs first; the slider and button overloads
    // replace their callback instead.
    box.onChange = [update, previous = box.onChange]
    {
        if (previous != nullptr)
            previous();
        update();
    };
    update();
}
} // namespace torvane::tooltips
