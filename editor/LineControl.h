#pragma once

#include "editor/EditHistory.h"
#include "editor/GrainMarksView.h"
#include "editor/LineClipboard.h"
#include "editor/ShapeTool.h"
#include "modulation/ValueTreeControl.h"
#include "processor/TorvaneAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace torvane
{
// Draws one breakpoint line over the timeline and lets the user edit it with the mouse: drag
// points and segments, double-click to add, delete or reset, shift-drag to change the amount
// the modulation tabs select. The component keeps a 5-pixel margin on every side; x runs over
// the timeline (0 newest input, 1 oldest) and y over the property's value (1 at the top).
//
// It writes straight into the line's tree, holding the line's edit lock for every read and
// change, and follows changes made elsewhere (a restored state, another editor) as a change
// listener: one rebuild per burst. It follows the processor's line-view settings (grain marks
// shown, snapping) the same way. Message thread only.
//
// A view of their own draws the grains playing now (GrainMarksView) over the band; the line,
// its point marks and the labels lie over the grains.
class LineControl : public juce::Component, public juce::SettableTooltipClient, private juce::ChangeListener
{
public:
    LineControl (TorvaneAudioProcessor& processor, ValueTreeControl& model);
    ~LineControl() override;

    void resized() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void visibilityChanged() override;

    // Over a point, its label says all there is to know: the area's long tooltip waits.
    juce::String getTooltip() override;

    // Rebuilds the drawing from the tree and repaints; call after changing amountProperty or
    // bandColour.
    void pointMoved();

    // With a history, every press that changes the line (a whole drag, a double-click) becomes
    // one step of it. Without one (a line editor on its own), edits are simply made.
    void setEditHistory (EditHistory* history) noexcept { editHistory = history; }

    // Ends the press in progress, if any: what it changed so far becomes a step, and the rest
    // of the drag moves nothing. The window calls it before an undo or redo.
    void endPress();

    // Makes the line's points copies of the children of points, as one step of the history.
    void applyPoints (const juce::ValueTree& points);

    // A right-click opens the shape menu at the mouse; its items run applyTool. Copy and Paste
    // use the clipboard the window shares among its line editors (none: both are disabled).
    void setClipboard (LineClipboard* sharedClipboard) noexcept { clipboard = sharedClipboard; }
    juce::PopupMenu createShapeMenu();
    void applyTool (ShapeTool tool, int steps = 0);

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

    // The point under the resting mouse (-1 when none, and while a press holds one): it is
    // drawn larger in the band's colour, with the label a drag shows, at the same place.
    int getHoveredIndex() const noexcept { return hoveredIndex; }
    juce::Rectangle<int> getHoverLabel() const noexcept { return hoverLabel; }
    const juce::String& getHoverLabelText() const noexcept { return hoverLabelText; }

    // The grain marks as last drawn, for the window and tests.
    using DrawnGrain = GrainMarksView::DrawnGrain;
    static constexpr double staleGrainsMs = GrainMarksView::staleGrainsMs;
    int getNumDrawnGrains() const noexcept { return grains.getNumDrawnGrains(); }
    DrawnGrain getDrawnGrain (int index) const noexcept { return grains.getDrawnGrain (index); }

    // A dragged point's x snaps to the ticks the timeline shows (seconds, or beats, or bars when
    // beats lie closer than this on the drawing width: see TimelineGrid::snap) while Alt is held,
    // or, with the window's Snap on, while it is not: Alt then moves the point freely.
    static constexpr float minimumTickGap = 4.0f;

    // Whether the grain marks are drawn, as the processor's line-view settings say.
    bool showsGrainMarks() const noexcept { return grains.isVisible(); }

    static constexpr int margin = 5;
    static constexpr float hitRadius = 6.0f;
    static constexpr float markDiameter = 8.0f, highlightDiameter = 10.0f;
    static constexpr int labelHeight = 13;
    static constexpr float labelFontHeight = 11.0f;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void followLineView();

    juce::Point<float> toPixels (float x, float y) const noexcept;
    juce::Identifier amountId() const { return juce::Identifier (amountProperty); }
    bool editsAmount (const juce::ModifierKeys&) const;

    static bool hits (juce::Point<float> pointPixel, juce::Point<float> mouse) noexcept;
    void hover (std::optional<juce::Point<float>> mouse);
    void updateHover();
    bool isHighlighted (int index) const noexcept;

    bool pressPoint (const juce::MouseEvent&);
    bool pressSegment (const juce::MouseEvent&);
    void addPointAt (const juce::MouseEvent&);
    void hold (int index, bool segment, const juce::MouseEvent&);
    void dropHoldIfStale();
    void finishStep();
    void replaceLine (const juce::ValueTree& before, const juce::ValueTree& after);

    void dragAmount (float speed, int deltaY, juce::Point<float>& labelPoint);
    void dragPosition (float speed, juce::Point<int> delta, bool toSemitones, bool toTicks, juce::Point<float>& labelPoint);
    float snapToTicks (float x) const;
    void showShapeMenu();
    void showPositionTexts (float pointX);
    void placeLabels (juce::Point<float> heldPoint);
    juce::Rectangle<int> placeLabel (juce::Point<float> point, const juce::String& text) const;
    void paintLabel (juce::Graphics&, juce::Rectangle<int> bounds, const juce::String& text) const;
    float lineHeightAt (float pixelX) const noexcept;

    TorvaneAudioProcessor& processor;
    ValueTreeControl& model;
    EditHistory* editHistory = nullptr;
    juce::ValueTree pointsAtPress;       // the line as the current press found it
    std::uint32_t pressReplacements = 0; // the line's replacement count when the press began
    EditHistory::Mark pressMark = 0;
    LineClipboard* clipboard = nullptr;
    juce::Random randomLevels; // the shape menu's random steps; the engine's source is the audio thread's

    int heldIndex = -1;
    bool holdingSegment = false;
    juce::Point<float> segmentOffset;
    juce::Point<int> lastMouse;
    float heldX = 0.0f, heldY = 0.0f; // the held point before snapping: they accumulate the drag
    const bool isPitch;

    juce::Path linePath, bandPath;
    float drawWidth = 0.0f, drawHeight = 0.0f;
    juce::Array<juce::Rectangle<float>> pointMarks;
    juce::Array<juce::Point<float>> linePixels; // the drawn line's corners, left to right

    GrainMarksView grains; // between the band and the line

    std::optional<juce::Point<float>> hoverMouse; // where the mouse rests over the area, if it does
    int hoveredIndex = -1;
    juce::Rectangle<int> hoverLabel;
    juce::String hoverLabelText;

    juce::Rectangle<int> pointLabel {0, 0, 50, labelHeight};
    juce::Rectangle<int> neighbourLabel;
    juce::String pointLabelText, neighbourLabelText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LineControl)
};
} // namespace torvane
