/*
 * Draws the shown line's top and bottom meanings as small marks, plus a centred hint from hint()
 * when there is one. showLine moves the change listener from the previous line to the new one, so
 * edits to the shown line repaint this guide. showAmount only records the chosen amount and tab
 * name before repainting.
 */
#include "editor/LineAreaGuide.h"

#include "modulation/LineIds.h"

namespace torvane
{
LineAreaGuide::LineAreaGuide() { setInterceptsMouseClicks (false, false); }

LineAreaGuide::~LineAreaGuide()
{
    if (line != nullptr)
        line->removeChangeListener (this);
}

void LineAreaGuide::showLine (ValueTreeControl& shown, const juce::String& topMeaning, const juce::String& bottomMeaning)
{
    // Unregister from the old line first, or its edits would keep repainting this guide.
    if (line != nullptr)
        line->removeChangeListener (this);
    line = &shown;
    line->addChangeListener (this);
    top = topMeaning;
    bottom = bottomMeaning;
    repaint();
}

void LineAreaGuide::showAmount (const juce::Identifier& chosen, const juce::String& tabName)
{
    amount = chosen;
    tab = tabName;
    repaint();
}

juce::String LineAreaGuide::hint() const
{
    // Offset never gets a hint, and Random gets one only on lines that have a random spread.
    if (line == nullptr || amount == lineIds::offset || (amount == lineIds::random && ! line->hasRandom))
        return {};
    {
        // The lock is held only while the points are read; the first nonzero amount ends the
        // search with no hint.
        const ValueTreeControl::ScopedEdit edit (line->getEditLock());
        for (const auto& point : line->tree)
            if (static_cast<double> (point.getProperty (amount, 0.0)) != 0.0)
                return {};
    }
    const auto what = amount == lineIds::random ? juce::String ("random spread") : tab + " depth";
    return "Shift-drag a point to set its " + what;
}

void LineAreaGuide::paint (juce::Graphics& g)
{
    g.setFont (10.0f);
    auto mark = [&g] (const juce::String& text, juce::Rectangle<int> area)
    {
        // The area passes width 0, so the box is sized here: the text width plus 6 pixels.
        const int w = g.getCurrentFont().getStringWidth (text) + 6;
        auto box = area.withWidth (w);
        g.setColour (juce::Colour (0x99000000));
        g.fillRect (box);
        g.setColour (juce::Colour (0xccffffff));
        g.drawText (text, box, juce::Justification::centred, false);
    };
    // Just inside the drawing margin, clear of the timeline ticks along the top.
    mark (top, {8, 9, 0, 12});
    mark (bottom, {8, getHeight() - 18, 0, 12});

    const auto text = hint();
    if (text.isNotEmpty())
    {
        g.setFont (13.0f);
        const int w = g.getCurrentFont().getStringWidth (text) + 16;
        const auto box = juce::Rectangle<int> (w, 20).withCentre (getLocalBounds().getCentre());
        g.setColour (juce::Colour (0xcc000000));
        g.fillRoundedRectangle (box.toFloat(), 4.0f);
        g.setColour (juce::Colours::white);
        g.drawText (text, box, juce::Justification::centred, false);
    }
}
} // namespace torvane
