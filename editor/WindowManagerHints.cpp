/*
 * Sets the X size hints of a component's native window so that window managers offer only sizes
 * between a minimum and a maximum, at one aspect ratio and in fixed steps, on top of a fixed
 * frame. Logical sizes are turned into physical pixels with the peer's platform scale factor
 * before they go to the server. On other platforms the call does nothing.
 */
#include "editor/WindowManagerHints.h"

#if JUCE_LINUX || JUCE_BSD
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace torvane
{
void setWindowManagerSizeHints (juce::Component& window, juce::BorderSize<int> frame, juce::Rectangle<int> smallest,
                                juce::Rectangle<int> largest, juce::Point<int> step)
{
#if JUCE_LINUX || JUCE_BSD
    auto* peer = window.getPeer();
    // A component that is not on the desktop has no native window, so there is nothing to hint.
    if (peer == nullptr)
        return;
    // A connection of our own: size hints are a property of the window on the server.
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;
    const auto scale = peer->getPlatformScaleFactor();
    auto physical = [scale] (int logical) { return juce::roundToInt (logical * scale); };
    XSizeHints hints {};
    hints.flags = PMinSize | PMaxSize | PBaseSize | PAspect | PResizeInc;
    hints.base_width = physical (frame.getLeftAndRight());
    hints.base_height = physical (frame.getTopAndBottom());
    // The limits include the frame: with a frame 0 wide and 20 tall, scale 2 and a smallest size
    // of 640 x 480, the minimum is 0 + 1280 by 40 + 960, that is 1280 x 1000.
    hints.min_width = hints.base_width + physical (smallest.getWidth());
    hints.min_height = hints.base_height + physical (smallest.getHeight());
    hints.max_width = hints.base_width + physical (largest.getWidth());
    hints.max_height = hints.base_height + physical (largest.getHeight());
    // Equal minimum and maximum ratios fix the aspect at the smallest size's. Scaling both sides
    // would not change the ratio, so the logical values serve.
    hints.min_aspect.x = hints.max_aspect.x = smallest.getWidth();
    hints.min_aspect.y = hints.max_aspect.y = smallest.getHeight();
    // A zero step, or one that scales below one pixel, becomes 1, so the increment is never zero.
    hints.width_inc = std::max (1, physical (step.x));
    hints.height_inc = std::max (1, physical (step.y));
    XSetWMNormalHints (display, reinterpret_cast<::Window> (peer->getNativeHandle()), &hints);
    XCloseDisplay (display); // flushes the request
#else
    juce::ignoreUnused (window, frame, smallest, largest, step);
#endif
}
} // namespace torvane
