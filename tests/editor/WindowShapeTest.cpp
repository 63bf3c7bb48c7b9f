#include "editor/WindowShape.h"
#include "tests/editor/Pictures.h"

#include <cmath>
#include <functional>

using namespace torvane;
using namespace torvane::testing;

namespace
{
const juce::Colour cyan (0xff13c4f7);
// A curved stroke covers a pixel it crosses by about 92 % or more.
constexpr int strokeTolerance = 20;

// The curve as the editor puts it into the view: from (6, H - 6) through one point per column to
// (W - 6, H - 6), a window value of 1 at y 6 and of 0 at y H - 6.
juce::Path windowCurve (int width, int height, const std::function<float (float)>& window)
{
    const auto w = static_cast<float> (width);
    const auto h = static_cast<float> (height);
    juce::Path curve;
    curve.startNewSubPath (6.0f, h - 6.0f);
    for (int i = 0; i < width; ++i)
    {
        const float f = static_cast<float> (i) / w;
        curve.lineTo (6.0f + f * (w - 12.0f), 6.0f + (1.0f - window (f)) * (h - 12.0f));
    }
    curve.lineTo (w - 6.0f, h - 6.0f);
    return curve;
}

struct ShapeView
{
    WindowShape view;
    ShapeView() { view.setBounds (0, 0, 90, 60); }
};
} // namespace

TEST (WindowShape, EmptyPathShowsPanelAndFrameOnly)
{
    ShapeView shape;
    const auto image = paint (shape.view);
    for (const auto& p : {juce::Point<int> {0, 0}, {1, 1}, {89, 59}, {88, 30}, {45, 58}})
        EXPECT_TRUE (pixelIs (image, p.x, p.y, black)) << p.toString();
    EXPECT_TRUE (inkRows (image, {2, 2, 86, 56}, panel).isEmpty());
}

TEST (WindowShape, FlatCurveLiesSixPixelsAboveTheBottom)
{
    ShapeView shape;
    shape.view.shapePath = windowCurve (90, 60, [] (float) { return 0.0f; });
    const auto image = paint (shape.view);
    savePicture (image, "window-flat");
    // The 2-pixel stroke along y 54 covers rows 53 and 54, from x 6 to x 84.
    EXPECT_EQ (inkRows (image, {2, 2, 86, 56}, panel), juce::Range<int> (53, 55));
    for (const int x : {6, 45, 83})
    {
        EXPECT_TRUE (pixelIs (image, x, 53, cyan)) << x;
        EXPECT_TRUE (pixelIs (image, x, 54, cyan)) << x;
    }
    EXPECT_TRUE (pixelIs (image, 5, 54, panel));
    EXPECT_TRUE (pixelIs (image, 84, 54, panel));
}

TEST (WindowShape, HanningCurveSpansValueOneAtSixToValueZeroAtFiftyFour)
{
    ShapeView shape;
    shape.view.shapePath =
        windowCurve (90, 60, [] (float f) { return 0.5f * (1.0f - std::cos (juce::MathConstants<float>::twoPi * f)); });
    const auto image = paint (shape.view);
    savePicture (image, "window-hanning");

    // The peak (value 1 at column 45, x 45) is stroked over rows 5 and 6.
    EXPECT_EQ (inkRows (image, {2, 2, 86, 56}, panel).getStart(), 5);
    EXPECT_TRUE (pixelIs (image, 45, 5, cyan, strokeTolerance));
    EXPECT_TRUE (pixelIs (image, 45, 6, cyan, strokeTolerance));
    EXPECT_TRUE (pixelIs (image, 45, 4, panel, strokeTolerance));
    // The ends: value 0 on row 54 at x 6, and the last column's point (83.13) on to (84, 54).
    EXPECT_TRUE (pixelIs (image, 6, 54, cyan, strokeTolerance));
    EXPECT_TRUE (pixelIs (image, 83, 54, cyan, strokeTolerance));
    EXPECT_TRUE (pixelIs (image, 84, 54, panel, strokeTolerance));
    EXPECT_TRUE (pixelIs (image, 5, 54, panel, strokeTolerance));
}
