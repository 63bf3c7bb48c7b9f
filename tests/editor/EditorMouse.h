#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvane::testing
{
// Drives one component with the framework's mouse events from the main mouse source: presses
// with click counts and modifiers, drags that remember where the press was, releases.
class EditorMouse
{
public:
    explicit EditorMouse (juce::Component& component) : target (component) {}

    static constexpr auto shift = juce::ModifierKeys::shiftModifier;
    static constexpr auto ctrl = juce::ModifierKeys::ctrlModifier;
    static constexpr auto alt = juce::ModifierKeys::altModifier;

    void press (juce::Point<float> at, int modifiers = 0, int clicks = 1)
    {
        downAt = at;
        downTime = downTime + juce::RelativeTime::milliseconds (100);
        numClicks = clicks;
        target.mouseDown (event (at, modifiers | juce::ModifierKeys::leftButtonModifier, false));
    }

    void drag (juce::Point<float> to, int modifiers = 0)
    {
        target.mouseDrag (event (to, modifiers | juce::ModifierKeys::leftButtonModifier, true));
    }

    // Drags in equal steps from the last position: a slow hand.
    void dragInSteps (juce::Point<float> from, juce::Point<float> by, int steps, int modifiers = 0)
    {
        for (int i = 1; i <= steps; ++i)
            drag (from + by * static_cast<float> (i) / static_cast<float> (steps), modifiers);
    }

    void release (juce::Point<float> at, int modifiers = 0) { target.mouseUp (event (at, modifiers, false)); }

    // The mouse moving with no button down, and leaving the component.
    void move (juce::Point<float> to) { target.mouseMove (event (to, 0, false)); }
    void leave (juce::Point<float> at) { target.mouseExit (event (at, 0, false)); }

    // A press and release of the right button: the click that opens a popup menu.
    void rightClick (juce::Point<float> at)
    {
        downAt = at;
        downTime = downTime + juce::RelativeTime::milliseconds (100);
        numClicks = 1;
        target.mouseDown (event (at, juce::ModifierKeys::rightButtonModifier, false));
        target.mouseUp (event (at, 0, false));
    }

    void click (juce::Point<float> at, int modifiers = 0, int clicks = 1)
    {
        press (at, modifiers, clicks);
        release (at, modifiers);
    }

    // The two presses a double-click is made of: the first counts one click, the second two.
    void doubleClick (juce::Point<float> at, int modifiers = 0)
    {
        click (at, modifiers, 1);
        click (at, modifiers, 2);
    }

private:
    juce::MouseEvent event (juce::Point<float> at, int modifiers, bool dragged) const
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys (modifiers),
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &target, &target, downTime, downAt, downTime, numClicks,
                                 dragged);
    }

    juce::Component& target;
    juce::Point<float> downAt;
    juce::Time downTime {0};
    int numClicks = 1;
};

// Where the value (x, y) of a line is drawn in a line editor of 584 x 100: a 574 x 90 drawing area
// inside a 5-pixel margin.
inline juce::Point<float> linePixel (float x, float y) { return {x * 574.0f + 5.0f, (1.0f - y) * 90.0f + 5.0f}; }
} // namespace torvane::testing
