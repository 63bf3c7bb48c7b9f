#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvane
{
// A slider whose drag turns steady and ten times finer while Shift is held, as in most
// plug-ins, on top of the framework's own modes (Ctrl: the speed follows the mouse's speed).
// Pressing or releasing Shift mid-drag never makes the value jump: the slider follows a
// virtual mouse that moves by the scaled distance of each event.
class FineSlider : public juce::Slider
{
public:
    static constexpr float fineScale = 0.1f;

    void mouseDown (const juce::MouseEvent& e) override
    {
        virtualMouse = lastMouse = e.position;
        juce::Slider::mouseDown (e);
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        const float scale = e.mods.isShiftDown() ? fineScale : 1.0f;
        virtualMouse += (e.position - lastMouse) * scale;
        lastMouse = e.position;
        juce::Slider::mouseDrag (e.withNewPosition (virtualMouse));
    }

    // The arrow keys are the window's: it moves a focused slider as one step of its undo history.
    bool keyPressed (const juce::KeyPress& key) override
    {
        for (auto code : {juce::KeyPress::upKey, juce::KeyPress::downKey, juce::KeyPress::leftKey, juce::KeyPress::rightKey})
            if (key.isKeyCode (code))
                return false;
        return juce::Slider::keyPressed (key);
    }

private:
    juce::Point<float> virtualMouse, lastMouse;
};
} // namespace torvane
