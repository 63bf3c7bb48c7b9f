/*
 * Paints the editor's static background in layout units, scaled by an integer number of pixels per
 * unit. drawBackground calls the helpers in a fixed order: the frame first (its fillAll covers
 * everything), then the screws, the title, the line panel's edges and labels, the grooves, the two
 * LFO halves and the bottom row of labels. Control positions come from the editorLayout
 * rectangles. The grooves, the label rows and some labels use hard-coded coordinates, so these
 * must be kept in step with that layout by hand.
 */
#include "tools/artwork/Background.h"

#include "editor/EditorLayout.h"
#include "tools/artwork/ArtworkStyle.h"
#include "tools/artwork/WaveformSymbols.h"

namespace torvane::artwork
{
namespace
{
    namespace layout = editorLayout;
    using juce::Rectangle;

    // The face sits 6 units in from each edge of the 640 x 480 layout.
    const Rectangle<float> face {6.0f, 6.0f, 628.0f, 468.0f}; // the slate panel inside the frame
    // The two horizontal grooves divide the face into the top area, the LFO band and the bottom
    // row; the vertical groove at x 320 splits the LFO band in half.
    constexpr int upperGrooveY = 224, lowerGrooveY = 339, middleGrooveX = 320;

    void drawFrame (juce::Graphics& g)
    {
        g.fillAll (palette::outside);
        const auto frame = Rectangle<float> (0.0f, 0.0f, layout::width, layout::height).reduced (1.0f);
        // The diagonal gradient runs from the lit top-left to the shaded bottom-right; the face
        // covers all of it except the rim.
        g.setGradientFill ({palette::bevelLight, 0.0f, 0.0f, palette::bevelDark, frame.getRight(), frame.getBottom(), false});
        g.fillRoundedRectangle (frame, 12.0f);
        g.setColour (palette::panel);
        g.fillRoundedRectangle (face, 8.0f);
        g.setColour (palette::grooveShadow);
        // The shadow line is expanded half a unit so that it sits on the face's edge instead of
        // inside it.
        g.drawRoundedRectangle (face.expanded (0.5f), 8.5f, 1.0f);
    }

    void drawScrew (juce::Graphics& g, juce::Point<float> centre)
    {
        const auto head = Rectangle<float> (9.0f, 9.0f).withCentre (centre);
        g.setGradientFill ({palette::bevelLight, head.getTopLeft(), palette::grooveShadow, head.getBottomRight(), false});
        g.fillEllipse (head);
        g.setColour (palette::bevelDark);
        g.drawEllipse (head, 1.0f);
        // The slot runs diagonally from lower left to upper right through the centre, about 7.4
        // units long.
        const auto slot = juce::Point<float> (2.6f, -2.6f);
        g.drawLine ({centre - slot, centre + slot}, 1.4f);
    }

    // An engraved line: a shadow row or column with a lit one after it.
    void drawGroove (juce::Graphics& g, Rectangle<int> shadow, bool horizontal)
    {
        g.setColour (palette::grooveShadow);
        g.fillRect (shadow);
        g.setColour (palette::grooveLight);
        // The lit copy goes one row below a horizontal groove or one column right of a vertical
        // one, so the line reads as cut into the face.
        g.fillRect (shadow.translated (horizontal ? 0 : 1, horizontal ? 1 : 0));
    }

    void drawText (juce::Graphics& g, const juce::String& text, Rectangle<int> area, juce::Justification justification,
                   const juce::Font& font, juce::Colour colour)
    {
        g.setColour (colour);
        g.setFont (font);
        // With false, text too wide for its area is not shortened with an ellipsis.
        g.drawText (text, area, justification, false);
    }

    // Text turned 90 degrees counter-clockwise, reading upwards, centred on a point.
    void drawUpwardText (juce::Graphics& g, const juce::String& text, juce::Point<float> centre, const juce::Font& font,
                         juce::Colour colour)
    {
        // Restores the transform on exit, so the rotation does not leak into later drawing.
        juce::Graphics::ScopedSaveState state (g);
        // The text is laid out around the origin, rotated a quarter turn counter-clockwise, then
        // moved to the centre point.
        g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi).translated (centre));
        // Adds 4 units of slack so that rounding the width down cannot clip the centred text.
        const auto width = juce::roundToInt (font.getStringWidthFloat (text)) + 4;
        const auto height = juce::roundToInt (font.getHeight());
        drawText (g, text, {-width / 2, -height / 2, width, height}, juce::Justification::centred, font, colour);
    }

    void drawTitle (juce::Graphics& g)
    {
        // Spread the letters so that the title spans x 35 to 285, its baseline at y 49.
        auto font = typeface (54.0f, true);
        const juce::String title ("Torvane");
        const auto spare = 250.0f - font.getStringWidthFloat (title);
        // The spare width is shared among the 6 gaps between the 7 letters, and the kerning factor
        // is a fraction of the font height. For example, a natural width of 220 leaves 30 spare,
        // giving 30 / (54 * 6), about 0.093.
        font.setExtraKerningFactor (spare / (font.getHeight() * static_cast<float> (title.length() - 1)));
        g.setFont (font);
        g.setColour (palette::grooveShadow); // pressed into the face: a shadow one pixel down
        g.drawSingleLineText (title, 35, 50);
        g.setColour (palette::title);
        // The shadow is drawn first, one unit lower, so the light title covers all of it except
        // its bottom edge.
        g.drawSingleLineText (title, 35, 49);

        auto tagline = typeface (9.5f);
        tagline.setExtraKerningFactor (0.18f);
        const auto taglineRight = layout::freezeButton.getRight();
        g.setColour (palette::quietLabel);
        g.setFont (tagline);
        // Right justification ends the tagline at the freeze button's right edge.
        g.drawSingleLineText ("GRANULAR  HISTORY  EFFECT", taglineRight, 34, juce::Justification::right);
    }

    void drawLineArea (juce::Graphics& g)
    {
        // A lit edge under the black line panel makes it sit in the face.
        const auto panel = layout::scrollingWaveform.toFloat();
        g.setColour (palette::grooveLight);
        // Trimming the top and shifting down half a unit keeps the lit edge off the panel's top,
        // so it shows at the sides and bottom only.
        g.drawRoundedRectangle (panel.expanded (1.0f).withTrimmedTop (2.0f).translated (0.0f, 0.5f), 7.0f, 1.0f);
        g.setColour (palette::grooveShadow);
        g.drawRoundedRectangle (panel.expanded (0.5f).withTrimmedTop (1.0f), 6.5f, 1.0f);

        drawUpwardText (g, "Offset", {14.0f, 135.0f}, typeface (11.0f), palette::label);

        const auto labelFont = typeface (12.0f);
        drawText (g, "Mod Depth:", {38, 198, 92, 14}, juce::Justification::centredLeft, labelFont, palette::label);
        drawText (g, "Timeline:", layout::timelineLabel, juce::Justification::centredLeft, labelFont, palette::label);
    }

    // The five waveform symbols around an LFO's waveform knob, at the knob's five stops.
    void drawWaveformRing (juce::Graphics& g, juce::Point<float> centre)
    {
        // With towards = (sin, -cos), angles are measured clockwise from straight up. 1.2 pi is
        // lower left, 2 pi is the top and 2.8 pi is lower right.
        const auto start = juce::MathConstants<float>::pi * 1.2f; // the framework's default rotary arc
        const auto end = juce::MathConstants<float>::pi * 2.8f;
        for (int w = 0; w < 5; ++w)
        {
            // The five stops are spaced 0.4 pi apart, so stop 2 lands straight above the knob.
            const auto angle = start + (end - start) * static_cast<float> (w) / 4.0f;
            const auto towards = juce::Point<float> (std::sin (angle), -std::cos (angle));
            g.setColour (palette::quietLabel);
            // A dot marks each stop at radius 18, and its symbol sits further out at radius 28.5.
            g.fillEllipse (Rectangle<float> (2.4f, 2.4f).withCentre (centre + towards * 18.0f));
            const auto symbolArea = Rectangle<float> (11.0f, 7.0f).withCentre (centre + towards * 28.5f);
            g.setColour (palette::icon);
            g.strokePath (waveformSymbol (w, symbolArea), juce::PathStrokeType (1.3f));
        }
    }

    void drawLfoHalf (juce::Graphics& g, const juce::String& name, Rectangle<int> panel, float letterX, juce::Colour bar)
    {
        // This is the LFO band's midpoint: 0.5 * (224 + 339) + 0.5 = 282.
        const auto middleY = 0.5f * static_cast<float> (upperGrooveY + lowerGrooveY) + 0.5f;
        drawUpwardText (g, name, {letterX, middleY}, typeface (32.0f, true), palette::label);
        g.setColour (bar);
        // The coloured bar stands 17 units right of the rotated name's centre and spans 92 units
        // centred on the band, from y 236 to 328.
        g.fillRoundedRectangle ({letterX + 17.0f, middleY - 46.0f, 4.0f, 92.0f}, 2.0f);

        const auto labelFont = typeface (12.0f);
        const auto above = [panel] (Rectangle<int> control)
        {
            // The layout's LFO controls are relative to their panel, so they are moved to face
            // coordinates first.
            const auto onScreen = control.translated (panel.getX(), panel.getY());
            // Each label reaches 20 units past the control on both sides, at the fixed y 234, just
            // under the upper groove.
            return Rectangle<int> (onScreen.getX() - 20, 234, onScreen.getWidth() + 40, 14);
        };
        drawText (g, "Frequency", above (layout::lfoRateDial), juce::Justification::centred, labelFont, palette::label);
        drawText (g, "Phase", above (layout::lfoPhaseDial), juce::Justification::centred, labelFont, palette::label);
        drawWaveformRing (g, layout::lfoWaveformKnob.translated (panel.getX(), panel.getY()).toFloat().getCentre());
    }

    void drawBottomRow (juce::Graphics& g)
    {
        const auto labelFont = typeface (12.0f);
        const auto above = [&] (const juce::String& text, Rectangle<int> control)
        {
            // The bottom labels sit at y 348, just under the lower groove at 339.
            drawText (g, text, {control.getX() - 20, 348, control.getWidth() + 40, 14}, juce::Justification::centred, labelFont,
                      palette::label);
        };
        above ("Grain Length", layout::grainLengthDial);
        above ("Grain Density", layout::grainDensityDial);
        above ("Grain Window", layout::windowShape);
        above ("Dry Gain", layout::dryGainDial);
        above ("Wet Gain", layout::wetGainDial);
    }
} // namespace

juce::Image drawBackground (int scale)
{
    // RGB has no alpha, so the picture is opaque; the frame's outside colour fills the corners.
    juce::Image image (juce::Image::RGB, layout::width * scale, layout::height * scale, true);
    juce::Graphics g (image);
    // The same drawing in the layout's units, at as many pixels per unit as asked.
    g.addTransform (juce::AffineTransform::scale (static_cast<float> (scale)));

    drawFrame (g);
    // Each screw sits 17 units in from a corner of the 640 x 480 layout.
    for (const auto corner : {juce::Point<float> (17.0f, 17.0f), {623.0f, 17.0f}, {17.0f, 463.0f}, {623.0f, 463.0f}})
        drawScrew (g, corner);
    drawTitle (g);
    drawLineArea (g);

    const auto inside = face.toNearestInt();
    drawGroove (g, {inside.getX(), upperGrooveY, inside.getWidth(), 1}, true);
    drawGroove (g, {inside.getX(), lowerGrooveY, inside.getWidth(), 1}, true);
    // The vertical groove starts 2 rows below the upper groove's shadow row, skipping its lit row,
    // and ends at y 338, just above the lower groove.
    drawGroove (g, {middleGrooveX, upperGrooveY + 2, 1, lowerGrooveY - upperGrooveY - 2}, false);

    drawLfoHalf (g, "LFO 1", layout::lfoPanel1, 30.0f, palette::lfo1Bar);
    // The second half's name stands at x 346, which is 316 units right of the first, past the
    // middle groove.
    drawLfoHalf (g, "LFO 2", layout::lfoPanel2, 346.0f, palette::lfo2Bar);
    drawBottomRow (g);
    return image;
}
} // namespace torvane::artwork
