#include "editor/LineControl.h"

#include "editor/LineChange.h"
#include "editor/TimelineGrid.h"
#include "modulation/LineIds.h"
#include "modulation/LineRules.h"
#include "modulation/TimelineText.h"

#include <cmath>
#include <utility>

namespace torvane
{
namespace
{
    // Numbers are stored as doubles and read back as floats; a missing property reads as 0.
    float readNumber (const juce::ValueTree& point, const juce::Identifier& name)
    {
        return static_cast<float> (static_cast<double> (point.getProperty (name, 0.0)));
    }

    void writeNumber (juce::ValueTree& point, const juce::Identifier& name, float value)
    {
        point.setProperty (name, static_cast<double> (value), nullptr);
    }

    bool isLocked (const juce::ValueTree& point) { return static_cast<bool> (point.getProperty (lineIds::lockX, false)); }

    // Limits v to [low, high]; low wins when the limits cross.
    float limit (float low, float high, float v) noexcept { return std::max (low, std::min (high, v)); }

    float interpolate (float left, float right, float t) noexcept { return left + (right - left) * t; }

    // Pitch moves in semitone steps: 24 over the value range.
    float snapToSemitone (float y) noexcept { return std::round (y * 24.0f) / 24.0f; }

    const juce::String plusMinus (juce::CharPointer_UTF8 ("\xc2\xb1"));

    constexpr float normalSpeed = 0.5f;
    constexpr float fineSpeed = 0.02f;
} // namespace

LineControl::LineControl (TorvaneAudioProcessor& owner, ValueTreeControl& line)
    : processor (owner), model (line), isPitch (line.isPitch), grains (owner.getEngineView(),
                                                                       [this] (float position)
                                                                       {
                                                                           const float x = toPixels (position, 0.0f).x;
                                                                           return juce::Point<float> {x, lineHeightAt (x)};
                                                                       })
{
    addChildComponent (grains);
    model.addChangeListener (this);
    processor.getLineViewSettings().addChangeListener (this);
    followLineView();
}

LineControl::~LineControl()
{
    processor.getLineViewSettings().removeChangeListener (this);
    model.removeChangeListener (this);
}

void LineControl::followLineView() { grains.setVisible (processor.getLineViewSettings().get().showGrainMarks); }

void LineControl::resized()
{
    drawWidth = static_cast<float> (getWidth() - 2 * margin);
    drawHeight = static_cast<float> (getHeight() - 2 * margin);
    grains.setBounds (getLocalBounds());
    pointMoved();
}

juce::Point<float> LineControl::toPixels (float x, float y) const noexcept
{
    return {x * drawWidth + static_cast<float> (margin), (1.0f - y) * drawHeight + static_cast<float> (margin)};
}

void LineControl::pointMoved()
{
    pointMarks.clearQuick();
    linePixels.clearQuick();
    linePath.clear();
    bandPath.clear();
    {
        const ValueTreeControl::ScopedEdit edit (model.getEditLock());
        const juce::Identifier amount = amountId();
        const int numPoints = model.tree.getNumChildren();

        // The band is the line shifted down by half the amount's height, then back along the
        // line shifted up by the same.
        auto pointAt = [&] (int i, float& halfBand)
        {
            const juce::ValueTree point = model.tree.getChild (i);
            halfBand = readNumber (point, amount) * 0.5f * drawHeight;
            return toPixels (readNumber (point, lineIds::x), readNumber (point, lineIds::y));
        };

        float halfBand = 0.0f;
        for (int i = 0; i < numPoints; ++i)
        {
            const auto p = pointAt (i, halfBand);
            if (i == 0)
            {
                linePath.startNewSubPath (p);
                bandPath.startNewSubPath (p.x, p.y + halfBand);
            }
            linePath.lineTo (p);
            bandPath.lineTo (p.x, p.y + halfBand);
            pointMarks.add (juce::Rectangle<float> (markDiameter, markDiameter).withCentre (p));
            linePixels.add (p);
        }
        for (int i = numPoints; --i >= 0;)
        {
            const auto p = pointAt (i, halfBand);
            bandPath.lineTo (p.x, p.y - halfBand);
        }
    }
    bandPath.closeSubPath();
    updateHover();
    repaint();
}

void LineControl::paint (juce::Graphics& g)
{
    // Lines without a random spread have no "random" band.
    if (amountProperty != lineIds::random.toString() || model.hasRandom)
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (margin, margin, getWidth() - 2 * margin, getHeight() - 2 * margin);
        if (! g.isClipEmpty() && ! bandPath.isEmpty())
        {
            g.setColour (bandColour);
            g.fillPath (bandPath);
        }
    }
}

void LineControl::paintOverChildren (juce::Graphics& g)
{
    // The line being edited lies over the grain marks, the band under them.
    g.setColour (juce::Colours::white);
    g.strokePath (linePath, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    for (int i = 0; i < pointMarks.size(); ++i)
    {
        // The point under the mouse or in the hand stands out in the band's colour.
        const bool highlighted = isHighlighted (i);
        const auto mark =
            highlighted ? pointMarks[i].withSizeKeepingCentre (highlightDiameter, highlightDiameter) : pointMarks[i];
        g.setColour (highlighted ? bandColour.withAlpha (1.0f) : juce::Colours::black);
        g.fillEllipse (mark);
        g.setColour (juce::Colours::white);
        g.drawEllipse (mark, 2.0f);
    }

    if (heldIndex != -1)
    {
        paintLabel (g, pointLabel, pointLabelText);
        if (holdingSegment)
            paintLabel (g, neighbourLabel, neighbourLabelText);
    }
    else if (hoveredIndex != -1)
        paintLabel (g, hoverLabel, hoverLabelText);
}

bool LineControl::isHighlighted (int index) const noexcept
{
    if (heldIndex >= 0)
        return index == heldIndex || (holdingSegment && index == heldIndex - 1);
    return index == hoveredIndex;
}

bool LineControl::hits (juce::Point<float> p, juce::Point<float> mouse) noexcept
{
    return mouse.x >= p.x - hitRadius && mouse.x < p.x + hitRadius && mouse.y >= p.y - hitRadius && mouse.y < p.y + hitRadius;
}

void LineControl::mouseMove (const juce::MouseEvent& e) { hover (e.position); }
void LineControl::mouseEnter (const juce::MouseEvent& e) { hover (e.position); }
void LineControl::mouseExit (const juce::MouseEvent&) { hover (std::nullopt); }
void LineControl::visibilityChanged() { hover (std::nullopt); }

juce::String LineControl::getTooltip()
{
    return hoveredIndex >= 0 || heldIndex >= 0 ? juce::String() : juce::SettableTooltipClient::getTooltip();
}

void LineControl::hover (std::optional<juce::Point<float>> mouse)
{
    hoverMouse = mouse;
    updateHover();
}

void LineControl::updateHover()
{
    // The first point under the mouse, as a press would take it; none while a press holds one.
    int index = -1;
    if (hoverMouse.has_value() && heldIndex < 0)
        for (int i = 0; i < linePixels.size() && index < 0; ++i)
            if (hits (linePixels.getReference (i), *hoverMouse))
                index = i;

    juce::String text;
    juce::Rectangle<int> label;
    if (index >= 0)
    {
        const ValueTreeControl::ScopedEdit edit (model.getEditLock());
        const juce::ValueTree point = model.tree.getChild (index);
        const float x = readNumber (point, lineIds::x), y = readNumber (point, lineIds::y);
        text = getTime (x) + model.valueToText (y);
        label = placeLabel ({x, y}, text);
    }
    if (index == hoveredIndex && text == hoverLabelText && label == hoverLabel)
        return;
    hoveredIndex = index;
    hoverLabelText = text;
    hoverLabel = label;
    repaint();
}

float LineControl::lineHeightAt (float pixelX) const noexcept
{
    // Beyond the end points the line holds its end values.
    if (linePixels.isEmpty())
        return static_cast<float> (getHeight()) * 0.5f;
    if (pixelX <= linePixels.getFirst().x)
        return linePixels.getFirst().y;
    for (int i = 1; i < linePixels.size(); ++i)
    {
        const auto left = linePixels.getReference (i - 1), right = linePixels.getReference (i);
        if (pixelX <= right.x)
            return right.x > left.x ? interpolate (left.y, right.y, (pixelX - left.x) / (right.x - left.x)) : right.y;
    }
    return linePixels.getLast().y;
}

void LineControl::paintLabel (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& text) const
{
    g.setColour (juce::Colour (0xaa000000));
    g.fillRect (bounds);
    g.setColour (juce::Colours::white);
    g.setFont (labelFontHeight);
    g.drawText (text, bounds, juce::Justification::centred, true);
}

void LineControl::mouseDown (const juce::MouseEvent& e)
{
    // A right-click opens the shape menu, unless the left button is holding a point: a tool
    // would then land in the middle of that drag's step.
    if (e.mods.isPopupMenu())
    {
        if (heldIndex < 0)
            showShapeMenu();
        return;
    }
    {
        const ValueTreeControl::ScopedEdit edit (model.getEditLock());
        pointsAtPress = model.tree.createCopy();
        pressReplacements = model.getReplacements();
        pressMark = editHistory != nullptr ? editHistory->begin() : 0;
        if (! pressPoint (e) && ! pressSegment (e) && e.getNumberOfClicks() == 2)
            addPointAt (e);
    }
    pointMoved();
}

bool LineControl::pressPoint (const juce::MouseEvent& e)
{
    const auto mouse = e.position;
    for (int i = 0; i < model.tree.getNumChildren(); ++i)
    {
        juce::ValueTree point = model.tree.getChild (i);
        if (! hits (toPixels (readNumber (point, lineIds::x), readNumber (point, lineIds::y)), mouse))
            continue;

        if (e.getNumberOfClicks() != 2)
            hold (i, false, e);
        else if (! isLocked (point) && ! e.mods.isShiftDown())
            model.tree.removeChild (i, nullptr);
        else
            writeNumber (point, amountId(), 0.0f);
        return true;
    }
    return false;
}

bool LineControl::pressSegment (const juce::MouseEvent& e)
{
    for (int i = 1; i < model.tree.getNumChildren(); ++i)
    {
        juce::ValueTree before = model.tree.getChild (i - 1), point = model.tree.getChild (i);
        const juce::Line<float> segment (toPixels (readNumber (before, lineIds::x), readNumber (before, lineIds::y)),
                                         toPixels (readNumber (point, lineIds::x), readNumber (point, lineIds::y)));
        juce::Point<float> foot;
        if (! (segment.getDistanceFromPoint (e.position, foot) < hitRadius))
            continue;

        if (e.getNumberOfClicks() != 2)
        {
            hold (i, true, e);
            return true;
        }
        if (! e.mods.isShiftDown())
            return false; // a plain double-click on a segment adds a point there

        writeNumber (point, amountId(), 0.0f);
        writeNumber (before, amountId(), 0.0f);
        return true;
    }
    return false;
}

void LineControl::addPointAt (const juce::MouseEvent& e)
{
    // The new point goes before the first point right of the mouse; right of the last point's
    // column there is none, and nothing is added.
    const float columnX =
        juce::jmin (juce::jmax (e.position.x, static_cast<float> (margin)), static_cast<float> (getWidth() - margin));
    int index = 0;
    const int numPoints = model.tree.getNumChildren();
    while (index < numPoints && ! (toPixels (readNumber (model.tree.getChild (index), lineIds::x), 0.0f).x > columnX))
        ++index;
    if (index == numPoints)
        return;

    // The pixel mapping ignores the margin, so near a neighbour it can fall outside the
    // neighbours' span: keep the line sorted. Before the first point the line starts from an
    // all-zero left end at x 0, as the line model reads it.
    const juce::ValueTree right = model.tree.getChild (index);
    const juce::ValueTree left = index > 0 ? model.tree.getChild (index - 1) : juce::ValueTree();
    const float leftX = readNumber (left, lineIds::x), rightX = readNumber (right, lineIds::x);

    const auto mouse = e.getPosition();
    const float x = limit (leftX, rightX, static_cast<float> (mouse.x) / static_cast<float> (getWidth()));
    const float y = juce::jlimit (0.0f, 1.0f, 1.0f - static_cast<float> (mouse.y) / static_cast<float> (getHeight()));

    if (e.mods.isShiftDown())
    {
        model.addPoint (index, x, y, 0.0f, 0.0f, 0.0f, 0.0f, false);
        return;
    }

    // Two points at one x: the new one takes the amounts halfway between them.
    const float t = rightX > leftX ? juce::jlimit (0.0f, 1.0f, (x - leftX) / (rightX - leftX)) : 0.5f;
    auto amountAt = [&] (const juce::Identifier& name)
    { return interpolate (readNumber (left, name), readNumber (right, name), t); };
    model.addPoint (index, x, y, amountAt (lineIds::offset), amountAt (lineIds::random), amountAt (lineIds::lfo1),
                    amountAt (lineIds::lfo2), false);
}

void LineControl::hold (int index, bool segment, const juce::MouseEvent& e)
{
    heldIndex = index;
    holdingSegment = segment;
    e.source.enableUnboundedMouseMovement (true);
    lastMouse = e.getPosition();

    const juce::ValueTree point = model.tree.getChild (index);
    const float x = readNumber (point, lineIds::x);
    heldX = x;
    heldY = readNumber (point, lineIds::y);
    if (segment)
    {
        const juce::ValueTree before = model.tree.getChild (index - 1);
        segmentOffset = {x - readNumber (before, lineIds::x), heldY - readNumber (before, lineIds::y)};
    }

    // Until the first drag the labels show where the held points are now.
    showPositionTexts (x);
    placeLabels ({x, heldY});
}

void LineControl::mouseDrag (const juce::MouseEvent& e)
{
    if (heldIndex < 0)
        return;
    {
        const ValueTreeControl::ScopedEdit edit (model.getEditLock());
        dropHoldIfStale();
        if (heldIndex < 0)
            return;

        const auto delta = e.getPosition() - lastMouse;
        const bool fine = e.mods.isCtrlDown();
        const float speed = fine ? fineSpeed : normalSpeed;
        // Alt inverts the window's Snap: it snaps when Snap is off and frees the point when on.
        const bool toTicks = e.mods.isAltDown() != processor.getLineViewSettings().get().snapToTicks;

        // The mode is chosen at every event: Shift can be pressed or released mid-drag.
        juce::Point<float> labelPoint;
        if (editsAmount (e.mods))
            dragAmount (speed, delta.y, labelPoint);
        else
            dragPosition (speed, delta, isPitch && ! fine, toTicks, labelPoint);
        placeLabels (labelPoint);
    }
    pointMoved();
    lastMouse = e.getPosition();
}

bool LineControl::editsAmount (const juce::ModifierKeys& mods) const
{
    // Lines without a random spread move their points on a shift-drag under the "Random" tab.
    return mods.isShiftDown() && (amountProperty != lineIds::random.toString() || model.hasRandom);
}

void LineControl::dragAmount (float speed, int deltaY, juce::Point<float>& labelPoint)
{
    const juce::Identifier amount = amountId();
    const auto range = lineRules::amountRange (amount);
    const float change = speed * static_cast<float> (deltaY) / drawHeight;
    auto adjust = [&] (juce::ValueTree point)
    {
        const float value =
            juce::jlimit (static_cast<float> (range.low), static_cast<float> (range.high), readNumber (point, amount) - change);
        writeNumber (point, amount, value);
        return value;
    };

    juce::ValueTree held = model.tree.getChild (heldIndex);
    const float heldAmount = adjust (held);
    if (holdingSegment)
        neighbourLabelText = plusMinus + model.amountToText (adjust (model.tree.getChild (heldIndex - 1)));
    pointLabelText = plusMinus + model.amountToText (heldAmount);
    labelPoint = {readNumber (held, lineIds::x), heldY};
}

void LineControl::dragPosition (float speed, juce::Point<int> delta, bool toSemitones, bool toTicks,
                                juce::Point<float>& labelPoint)
{
    const int numPoints = model.tree.getNumChildren();
    juce::ValueTree held = model.tree.getChild (heldIndex);
    juce::ValueTree before = holdingSegment ? model.tree.getChild (heldIndex - 1) : juce::ValueTree();

    // A point stays between its neighbours, a segment between the points outside it, and the
    // line within 0..1. A locked end keeps the whole segment in its column.
    float x = readNumber (held, lineIds::x);
    if (! isLocked (held) && ! (holdingSegment && isLocked (before)))
    {
        const int outerLeft = holdingSegment ? heldIndex - 2 : heldIndex - 1;
        const float shift = holdingSegment ? segmentOffset.x : 0.0f;
        const float outerLeftX = outerLeft >= 0 ? readNumber (model.tree.getChild (outerLeft), lineIds::x) : 0.0f;
        const float leftLimit = outerLeftX + shift;
        const float rightLimit = heldIndex + 1 < numPoints ? readNumber (model.tree.getChild (heldIndex + 1), lineIds::x) : 1.0f;

        // heldX keeps the unsnapped x, so a slow drag still leaves a tick; a snapped point still
        // stops at its neighbours.
        heldX = limit (leftLimit, rightLimit, heldX + speed * static_cast<float> (delta.x) / drawWidth);
        x = toTicks ? limit (leftLimit, rightLimit, snapToTicks (heldX)) : heldX;
        writeNumber (held, lineIds::x, x);
        // (x + offset) - offset can round below x: the point before stays right of its neighbour.
        if (holdingSegment)
            writeNumber (before, lineIds::x, std::max (outerLeftX, x - segmentOffset.x));
    }

    // heldY keeps the unsnapped value, so slow drags still reach the next semitone.
    const float bottom = holdingSegment ? std::max (0.0f, segmentOffset.y) : 0.0f;
    const float top = holdingSegment ? std::min (1.0f, 1.0f + segmentOffset.y) : 1.0f;
    heldY = limit (bottom, top, heldY - speed * static_cast<float> (delta.y) / drawHeight);

    writeNumber (held, lineIds::y, toSemitones ? snapToSemitone (heldY) : heldY);
    if (holdingSegment)
    {
        const float beforeY = heldY - segmentOffset.y;
        writeNumber (before, lineIds::y, toSemitones ? snapToSemitone (beforeY) : beforeY);
    }

    showPositionTexts (x);
    labelPoint = {x, heldY};
}

float LineControl::snapToTicks (float x) const
{
    // The ticks the timeline markers draw: seconds, or beats with a usable host tempo.
    const EngineView& view = processor.getEngineView();
    return TimelineGrid::choose (showBeats, view.beatsPerBar(), view.timelineBeats()).snap (x, drawWidth, minimumTickGap);
}

void LineControl::showPositionTexts (float pointX)
{
    pointLabelText = getTime (pointX) + model.valueToText (readNumber (model.tree.getChild (heldIndex), lineIds::y));
    if (holdingSegment)
        neighbourLabelText =
            getTime (pointX - segmentOffset.x) + model.valueToText (readNumber (model.tree.getChild (heldIndex - 1), lineIds::y));
}

void LineControl::placeLabels (juce::Point<float> heldPoint)
{
    pointLabel = placeLabel (heldPoint, pointLabelText);
    if (! holdingSegment)
        return;

    neighbourLabel = placeLabel (heldPoint - segmentOffset, neighbourLabelText);
    if (neighbourLabel.intersects (pointLabel))
        neighbourLabel.setY (pointLabel.getY() - labelHeight);
}

juce::Rectangle<int> LineControl::placeLabel (juce::Point<float> point, const juce::String& text) const
{
    // Right of and below the point, flipped to the left near the right edge and above near
    // the bottom.
    const auto p = toPixels (point.x, point.y);
    const float textWidth = std::ceil (juce::Font (labelFontHeight).getStringWidthFloat (text));
    const float width = static_cast<float> (getWidth()), height = static_cast<float> (getHeight());

    const float labelX = width - 14.0f - textWidth < p.x ? p.x - 14.0f - textWidth : p.x + 10.0f;
    const float labelY = p.y > height - 18.0f ? p.y - 18.0f : p.y + 5.0f;
    return {static_cast<int> (labelX), static_cast<int> (labelY), static_cast<int> (textWidth) + 4, labelHeight};
}

void LineControl::mouseUp (const juce::MouseEvent& e)
{
    e.source.enableUnboundedMouseMovement (false);
    heldIndex = -1;
    holdingSegment = false;
    finishStep();
    hover (e.position);
    repaint();
}

void LineControl::endPress()
{
    finishStep();
    if (heldIndex < 0)
        return;
    heldIndex = -1;
    holdingSegment = false;
    updateHover();
    repaint();
}

void LineControl::finishStep()
{
    if (! pointsAtPress.isValid())
        return;
    const juce::ValueTree before = std::exchange (pointsAtPress, {});
    juce::ValueTree after;
    {
        // A line replaced under the press (a restore) keeps nothing of the press to record.
        const ValueTreeControl::ScopedEdit edit (model.getEditLock());
        if (model.getReplacements() != pressReplacements || model.tree.isEquivalentTo (before))
            return;
        after = model.tree.createCopy();
    }
    if (editHistory != nullptr)
        editHistory->record (std::make_unique<LineChange> (model, before, after), pressMark);
    model.noteUserEdit();
}

void LineControl::applyPoints (const juce::ValueTree& points) { replaceLine (model.copyPoints(), points); }

void LineControl::replaceLine (const juce::ValueTree& before, const juce::ValueTree& after)
{
    if (editHistory == nullptr)
    {
        model.replacePoints (after);
        model.noteUserEdit();
    }
    else
        editHistory->perform (std::make_unique<LineChange> (model, before, after.createCopy()));
}

void LineControl::showShapeMenu()
{
    // The menu places itself on a display; without one (a headless run) there is nowhere to show it.
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        return;
    createShapeMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMousePosition());
}

juce::PopupMenu LineControl::createShapeMenu()
{
    // The menu may outlive the window: its items do nothing once this editor is gone.
    const bool canPaste = clipboard != nullptr && ! clipboard->isEmpty();
    const juce::Component::SafePointer<LineControl> safe (this);
    auto menu = torvane::createShapeMenu (clipboard != nullptr, canPaste,
                                          [safe] (ShapeTool tool, int steps)
                                          {
                                              if (safe != nullptr)
                                                  safe->applyTool (tool, steps);
                                          });

    // The window's view switches, here as well as on its buttons.
    const auto options = processor.getLineViewSettings().get();
    auto change = [safe] (auto&& edit)
    {
        return [safe, edit]
        {
            if (safe == nullptr)
                return;
            auto& settings = safe->processor.getLineViewSettings();
            auto changed = settings.get();
            edit (changed);
            settings.set (changed);
        };
    };
    menu.addSeparator();
    menu.addItem ("Show grain marks", true, options.showGrainMarks,
                  change ([] (LineViewOptions& o) { o.showGrainMarks = ! o.showGrainMarks; }));
    menu.addItem ("Snap to ticks (Alt inverts)", true, options.snapToTicks,
                  change ([] (LineViewOptions& o) { o.snapToTicks = ! o.snapToTicks; }));
    return menu;
}

void LineControl::applyTool (ShapeTool tool, int steps)
{
    if (tool == ShapeTool::copy)
    {
        if (clipboard != nullptr)
            clipboard->copy (model);
        return;
    }

    const juce::ValueTree current = model.copyPoints();
    const juce::ValueTree copied = clipboard != nullptr ? clipboard->getPoints() : juce::ValueTree();
    const auto shaped = shapeLine (tool, current, lineShapes::kindOf (model), copied, steps, randomLevels);
    if (shaped.isEquivalentTo (current))
        return; // nothing changed: no step in the history
    replaceLine (current, shaped);
    pointMoved();
}

void LineControl::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &processor.getLineViewSettings())
    {
        followLineView();
        return;
    }
    {
        const ValueTreeControl::ScopedEdit edit (model.getEditLock());
        dropHoldIfStale();
    }
    pointMoved();
}

void LineControl::dropHoldIfStale()
{
    // A restore on any thread replaces the points the press holds: the press is over, and the
    // rest of the drag moves nothing. An edit from another window can take the held point away.
    if (model.getReplacements() != pressReplacements)
        pointsAtPress = {};
    const int numPoints = model.tree.getNumChildren();
    if (! pointsAtPress.isValid() || heldIndex >= numPoints || (holdingSegment && heldIndex < 1))
    {
        heldIndex = -1;
        holdingSegment = false;
    }
}

juce::String LineControl::getTime (float x) const
{
    const EngineView& view = processor.getEngineView();
    return timelineText::format (x, showBeats, view.beatsPerBar(), view.timelineBeats());
}
} // namespace torvane
