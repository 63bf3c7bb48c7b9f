/*
 * Draws the application icon into a square ARGB image by scaling a 256-unit design to the
 * requested size. The steps paint in order from back to front: the bevelled tile, then the
 * coloured grains, then a pale bar under the window, then the grain-window curve, which is stroked
 * last so that it passes over the grains. grainWindowCurve supplies that curve as a raised cosine
 * spanning the window rectangle.
 */
#include "tools/artwork/AppIcon.h"

#include "tools/artwork/ArtworkStyle.h"

#include <cmath>

namespace torvane::artwork
{
namespace
{
    // The icon is designed on a 256-unit square and scaled to the size asked for.
    constexpr float design = 256.0f;

    juce::Path grainWindowCurve (juce::Rectangle<float> area)
    {
        // The curve is traced with 65 points, because the loop includes both ends (0 and steps).
        // At f = 0 and f = 1 the value v is 0, which puts the point on the window's bottom edge;
        // at f = 0.5 v is 1, which puts it on the top edge.
        juce::Path curve;
        constexpr int steps = 64;
        for (int i = 0; i <= steps; ++i)
        {
            const auto f = static_cast<float> (i) / steps;
            const auto v = 0.5f * (1.0f - std::cos (juce::MathConstants<float>::twoPi * f));
            const juce::Point<float> at {area.getX() + f * area.getWidth(), area.getBottom() - v * area.getHeight()};
            if (i == 0)
                curve.startNewSubPath (at);
            else
                curve.lineTo (at);
        }
        return curve;
    }
} // namespace

juce::Image drawAppIcon (int size)
{
    // The final true clears the image to transparent, so the rounded tile's corners stay
    // see-through.
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    // Every coordinate below is in design units. For size 48 the scale is 48 / 256 = 0.1875, so
    // the 236-unit tile becomes about 44 px.
    g.addTransform (juce::AffineTransform::scale (static_cast<float> (size) / design));

    // A slate tile with a lit top edge, like the editor's face.
    const juce::Rectangle<float> tile {10.0f, 10.0f, 236.0f, 236.0f};
    g.setGradientFill ({palette::bevelLight, 0.0f, tile.getY(), palette::bevelDark, 0.0f, tile.getBottom(), false});
    g.fillRoundedRectangle (tile, 52.0f);
    // The face is drawn inset by 6 units over the bevel gradient, so only a 6-unit rim of that
    // gradient remains visible.
    g.setGradientFill (
        {palette::panel.brighter (0.15f), 0.0f, tile.getY(), palette::panel.darker (0.35f), 0.0f, tile.getBottom(), false});
    g.fillRoundedRectangle (tile.reduced (6.0f), 47.0f);

    // Grains scattered under a grain window: the effect in one picture.
    const juce::Rectangle<float> window {44.0f, 62.0f, 168.0f, 128.0f};
    struct Grain
    {
        float x, y, radius;
        juce::uint32 colour;
    };
    constexpr Grain grains[] {
        {86.0f, 158.0f, 12.0f, torvane::palette::random},  {112.0f, 118.0f, 10.0f, torvane::palette::lfo1},
        {128.0f, 160.0f, 14.0f, torvane::palette::accent}, {150.0f, 112.0f, 9.0f, torvane::palette::lfo2},
        {170.0f, 150.0f, 11.0f, torvane::palette::lfo1},   {128.0f, 84.0f, 7.0f, torvane::palette::accent},
        {82.0f, 181.0f, 7.0f, torvane::palette::accent},   {176.0f, 180.0f, 7.0f, torvane::palette::random}};
    for (const auto& grain : grains)
    {
        g.setColour (juce::Colour (grain.colour));
        // Each grain is a disc of diameter 2 * radius centred on (x, y).
        g.fillEllipse (juce::Rectangle<float> (2.0f * grain.radius, 2.0f * grain.radius).withCentre ({grain.x, grain.y}));
    }

    g.setColour (palette::label.withAlpha (0.55f));
    // The bar runs 8 units past each side of the window (x 36 to 220) and sits 8 units below its
    // bottom, at y 198 to 204, like a baseline.
    g.fillRoundedRectangle ({window.getX() - 8.0f, window.getBottom() + 8.0f, window.getWidth() + 16.0f, 6.0f}, 3.0f);

    g.setColour (palette::accent);
    g.strokePath (grainWindowCurve (window),
                  juce::PathStrokeType (13.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}
} // namespace torvane::artwork
