#pragma once

#include "modulation/ValueTreeControl.h"
#include "processor/TorvaneAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvane
{
// Draws one breakpoint line over the timeline and lets the user edit it with the mouse: drag
// points and segments, double-click to add, delete or reset, shift-drag to change the amount
// the modulation tabs select. The component keeps a 5-pixel margin on every side; x runs over
// the timeline (0 newest input, 1 oldest) and y over the property's value (1 at the top).
//
// It writes straight into the line's tree, holding the line's edit lock for every read and
// change, and follows changes made elsewhere (a restored state, another editor) as a change
// listener: one rebuild per burst. Message thread only.
class LineControl : public juce::Component, private juce::ChangeListener
{
public:
    LineControl (TorvaneAudioProcessor& processor, ValueTreeControl& model);
    ~LineControl() override;

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    // Rebuilds the drawing from the tree and repaints; call after changing amountProperty or
    // bandColour.
    void pointMoved();

    // "2.50s, " or, with showBeats and a usable host tempo, "1 : 2.000, ".
    juce::String getTime (float x) const;

    // Written by the editor window.
    juce::String amountProperty {"offset"};
    juce::Colour bandColour {0x8835bde3};
    bool showBeats = false;

    // What the user is holding, for the window and tests: the held point's child index (-1
    // when none), whether the point before it moves along, and the two value labels.
    int getHeldIndex() const noexcept { return heldIndex; }
    bool isHoldingSegment() const noexcept { return holdingSegment; }
    juce::Rectangle<int> getPointLabel() const noexcept { return pointLabel; }
    juce::Rectangle<int> getNeighbourLabel() const noexcept { return neighbourLabel; }
    const juce::String& getPointLabelText() const noexcept { return pointLabelText; }
    const juce::String& getNeighbourLabelText() const noexcept { return neighbourLabelText; }

    static constexpr int margin = 5;
    static constexpr float hitRadius = 6.0f;
    static constexpr int labelHeight = 13;
    static constexpr float labelFontHeight = 11.0f;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    juce::Point<float> toPixels (float x, float y) const noexcept;
    juce::Identifier amountId() const { return juce::Identifier (amountProperty); }
    bool editsAmount (const juce::ModifierKeys&) const;

    bool pressPoint (const juce::MouseEvent&);
    bool pressSegment (const juce::MouseEvent&);
    void addPointAt (const juce::MouseEvent&);
    void hold (int index, bool segment, const juce::MouseEvent&);
    void dropHoldIfStale();

    void dragAmount (float speed, int deltaY, juce::Point<float>& labelPoint);
    void dragPosition (float speed, juce::Point<int> delta, bool snap, juce::Point<float>& labelPoint);
    void showPositionTexts (float heldX);
    void placeLabels (juce::Point<float> heldPoint);
    juce::Rectangle<int> placeLabel (juce::Point<float> point, const juce::String& text) const;
    void paintLabel (juce::Graphics&, juce::Rectangle<int> bounds, const juce::String& text) const;

    TorvaneAudioProcessor& processor;
    ValueTreeControl& model;

    int heldIndex = -1;
    bool holdingSegment = false;
    juce::Point<float> segmentOffset;
    juce::Point<int> lastMouse;
    float heldY = 0.0f;
    const bool isPitch;

    juce::Path linePath, bandPath;
    float drawWidth = 0.0f, drawHeight = 0.0f;
    juce::Array<juce::Rectangle<float>> pointMarks;

    juce::Rectangle<int> pointLabel {0, 0, 50, labelHeight};
    juce::Rectangle<int> neighbourLabel;
    juce::String pointLabelText, neighbourLabelText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LineControl)
};
} // namespace torvane
