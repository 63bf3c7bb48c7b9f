#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvane::testing
{
// A top-level window that goes "on screen" without a display: its peer is a stand-in that
// tracks visibility and bounds and draws nothing. Views that react to being shown (timers
// that run only while showing, looks that follow keyboard focus) can be tested headless with it.
class HeadlessWindow : public juce::Component
{
public:
    HeadlessWindow() { setOpaque (true); }
    ~HeadlessWindow() override { removeFromDesktop(); }

    void open()
    {
        addToDesktop (0);
        setVisible (true);
    }

private:
    class Peer : public juce::ComponentPeer
    {
    public:
        Peer (juce::Component& window, int flags) : juce::ComponentPeer (window, flags) {}

        void* getNativeHandle() const override { return nullptr; }
        void setVisible (bool) override {}
        void setTitle (const juce::String&) override {}
        void setBounds (const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
        juce::Rectangle<int> getBounds() const override { return bounds; }
        using juce::ComponentPeer::globalToLocal;
        using juce::ComponentPeer::localToGlobal;
        juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
        juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
        void setMinimised (bool shouldBeMinimised) override { minimised = shouldBeMinimised; }
        bool isMinimised() const override { return minimised; }
        void setFullScreen (bool) override {}
        bool isFullScreen() const override { return false; }
        void setIcon (const juce::Image&) override {}
        bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
        OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
        juce::BorderSize<int> getFrameSize() const override { return {}; }
        bool setAlwaysOnTop (bool) override { return false; }
        void toFront (bool) override {}
        void toBehind (juce::ComponentPeer*) override {}
        bool isFocused() const override { return focused; }
        void grabFocus() override { focused = true; }
        void repaint (const juce::Rectangle<int>&) override {}
        void performAnyPendingRepaintsNow() override {}
        void setAlpha (float) override {}
        juce::StringArray getAvailableRenderingEngines() override { return {"Software Renderer"}; }
        void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

    private:
        juce::Rectangle<int> bounds;
        bool minimised = false, focused = false;
    };

    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new Peer (*this, styleFlags); }
};

// Mouse clicks and keys through the window's peer, as the windowing system delivers them.
struct PeerInput
{
    juce::ComponentPeer& peer;
    juce::int64 time = 1000;

    void click (juce::Component& target, juce::Point<int> at)
    {
        const auto p = target.localPointToGlobal (at).toFloat();
        time += 1000; // far apart: never a double-click
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, juce::ModifierKeys::leftButtonModifier, 0.0f,
                               0.0f, time);
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, {}, 0.0f, 0.0f, time + 50);
    }
    // The mouse moving with no button down, as far as here.
    void move (juce::Component& target, juce::Point<int> to)
    {
        time += 20;
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, target.localPointToGlobal (to).toFloat(), {}, 0.0f,
                               0.0f, time);
    }
    bool key (const juce::KeyPress& k) { return peer.handleKeyPress (k); }
};
} // namespace torvane::testing
