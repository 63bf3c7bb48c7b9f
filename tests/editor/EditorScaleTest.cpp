// The editor window at other sizes: what it draws at 1x, 1.5x and 2x, how it is resized (the
// corner resizer, setSize, a host's frame), and how its size is kept with the processor's state.

#include "editor/TorvaneAudioProcessorEditor.h"
#include "processor/TorvaneAudioProcessor.h"
#include "tests/editor/EditorFixture.h"
#include "tests/editor/EditorMouse.h"
#include "tests/editor/Pictures.h"

#include <gtest/gtest.h>

namespace torvane
{
namespace
{
    struct ScaledEditor : testing::EditorFixture
    {
        TorvaneAudioProcessorEditor& openAt (float scale)
        {
            auto& window = open();
            window.setSize (juce::roundToInt (640.0f * scale), juce::roundToInt (480.0f * scale));
            testing::settle();
            return window;
        }
    };

    // The screen pixel under the middle of a layout unit (x, y).
    juce::Point<int> under (float scale, int x, int y)
    {
        return {static_cast<int> (scale * (static_cast<float> (x) + 0.5f)),
                static_cast<int> (scale * (static_cast<float> (y) + 0.5f))};
    }

    int brightness (juce::Colour c) { return (c.getRed() + c.getGreen() + c.getBlue()) / 3; }

    // Of the pixels that light text leaves on a dark ground (brightness above 20 % of the
    // text's own), the share that is only partly covered (below 80 %). Text drawn as vectors at
    // the window's resolution has sharp edges: a small share. The same text drawn smaller and
    // magnified spreads every edge over more pixels.
    double blurredShare (const juce::Image& image, juce::Rectangle<int> area, int ground, int ink)
    {
        int lit = 0, partial = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto level = static_cast<double> (brightness (image.getPixelAt (x, y)) - ground) / (ink - ground);
                lit += level > 0.2 ? 1 : 0;
                partial += level > 0.2 && level < 0.8 ? 1 : 0;
            }
        return lit == 0 ? 1.0 : static_cast<double> (partial) / lit;
    }

    juce::Rectangle<int> scaled (juce::Rectangle<int> area, float scale)
    {
        return (area.toFloat() * scale).getSmallestIntegerContainer();
    }

    class AtScale : public ScaledEditor, public ::testing::WithParamInterface<float>
    {
    };
} // namespace

TEST_P (AtScale, placesEveryChildAsTheLayoutGivesAndScalesItInTheWindow)
{
    const auto scale = GetParam();
    auto& window = openAt (scale);
    ASSERT_EQ (window.getWidth(), juce::roundToInt (640.0f * scale));
    ASSERT_EQ (window.getHeight(), juce::roundToInt (480.0f * scale));

    std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> table {
        {&window.getScrollingWaveform(), {35, 84, 588, 104}}, {&window.getPropertyTabs(), {35, 58, 570, 28}},
        {&window.getModulationTabs(), {133, 193, 252, 24}},   {&window.getTimelineMarkers(), {41, 86, 576, 6}},
        {&window.getGrainLengthSlider(), {38, 366, 80, 98}},  {&window.getGrainDensitySlider(), {157, 366, 80, 98}},
        {&window.getWetGainSlider(), {525, 366, 80, 98}},     {&window.getDryGainSlider(), {403, 366, 80, 98}},
        {&window.getWindowBox(), {275, 445, 90, 18}},         {&window.getWindowShape(), {275, 375, 90, 60}},
        {&window.getFreezeButton(), {523, 52, 100, 34}},      {&window.getTimeButton(), {540, 195, 66, 22}},
        {&window.getHistoryLoadView(), {35, 84, 588, 104}},   {&window.getGrainMarksButton(), {390, 195, 52, 22}},
        {&window.getSnapButton(), {496, 195, 40, 22}},
    };
    for (int i = 0; i < 6; ++i)
    {
        table.push_back ({&window.getLineControl (i), {37, 86, 584, 100}});
        table.push_back ({&window.getOffsetSlider (i), {17, 82, 16, 108}});
    }
    for (const auto& [child, bounds] : table)
    {
        EXPECT_EQ (child->getBounds(), bounds) << child->getName(); // in layout units at every size
        EXPECT_EQ (window.getLocalArea (child, child->getLocalBounds().toFloat()), bounds.toFloat() * scale) << child->getName();
    }

    // Stacking: the line editors over the waveform, the markers and the Time button over them.
    auto& content = window.getContent();
    const auto depth = [&content] (juce::Component& c) { return content.getIndexOfChildComponent (&c); };
    EXPECT_LT (depth (window.getScrollingWaveform()), depth (window.getLineControl (0)));
    EXPECT_LT (depth (window.getLineControl (5)), depth (window.getTimelineMarkers()));
    EXPECT_LT (depth (window.getTimelineMarkers()), depth (window.getTimeButton()));
    EXPECT_LT (depth (window.getLineControl (5)), depth (window.getHistoryLoadView())); // its drop highlight shows over the lines
    // and the Grains and Snap buttons, the preset box, the line guide, the focus ring
    EXPECT_EQ (content.getNumChildComponents(), 12 + 13 + 4 + 3);

    // A click lands on the control under it.
    window.setVisible (true);
    for (auto* button : {&window.getTimeButton(), &window.getGrainMarksButton(), &window.getSnapButton()})
    {
        const auto onScreen = window.getLocalArea (button, button->getLocalBounds()).getCentre();
        EXPECT_EQ (window.getComponentAt (onScreen), button) << button->getName();
    }
}

TEST_P (AtScale, drawsTheFrameAndTheControlsAtTheirScaledPlaces)
{
    const auto scale = GetParam();
    auto& window = openAt (scale);
    const auto image = window.createComponentSnapshot (window.getLocalBounds(), true);
    ASSERT_EQ (image.getBounds(), window.getLocalBounds());
    testing::savePicture (image, "editor-window-x" + juce::String (scale));

    struct Spot
    {
        const char* what;
        int x, y;
        juce::uint32 colour;
        int tolerance;
    };
    const Spot spots[] {
        {"outside the rounded frame", 0, 0, 0xff121315, 0},
        {"the slate face", 400, 18, 0xff2e3236, 0},
        {"the slate face between the LFO panels", 330, 300, 0xff2e3236, 0},
        {"the black line panel", 300, 130, 0xff000000, 0},
        {"the window view's panel", 320, 428, 0xff181818, 0},
        {"the window view's frame", 275, 405, 0xff000000, 0},
        {"the front modulation tab's white outline", 133, 205, 0xffffffff, 0},
        {"the front modulation tab's band over the face", 136, 213, 0xff207b97, 2},
    };
    for (const auto& spot : spots)
    {
        const auto at = under (scale, spot.x, spot.y);
        EXPECT_TRUE (testing::pixelIs (image, at.x, at.y, juce::Colour (spot.colour), spot.tolerance)) << spot.what;
    }

    // The grooves around the LFO panels: a shadow row at 224 with a lit row under it, across
    // the face, and a shadow column at 320 between them.
    const auto face = brightness (juce::Colour (0xff2e3236));
    for (const int x : {20, 320, 620})
    {
        EXPECT_LT (brightness (image.getPixelAt (under (scale, x, 224).x, under (scale, x, 224).y)), face - 8) << x;
        EXPECT_GT (brightness (image.getPixelAt (under (scale, x, 225).x, under (scale, x, 225).y)), face + 8) << x;
    }
    const auto column = under (scale, 320, 280);
    EXPECT_LT (brightness (image.getPixelAt (column.x, column.y)), face - 8);
}

TEST_P (AtScale, textAndTheBackgroundPictureAreSharpAtTheWindowsResolution)
{
    const auto scale = GetParam();
    auto& window = open();
    const auto small = window.createComponentSnapshot (window.getLocalBounds(), true);
    window.setSize (700, 525); // drawn once at a size in between first: nothing of it may stay
    window.createComponentSnapshot (window.getLocalBounds(), true);
    window.setSize (juce::roundToInt (640.0f * scale), juce::roundToInt (480.0f * scale));
    const auto large = window.createComponentSnapshot (window.getLocalBounds(), true);
    const auto magnified = small.rescaled (large.getWidth(), large.getHeight(), juce::Graphics::highResamplingQuality);

    struct Text
    {
        const char* what;
        juce::Rectangle<int> area;
        juce::uint32 ground, ink;
    };
    constexpr juce::uint32 face = 0xff2e3236, well = 0xff181818, white = 0xffffffff;
    const Text texts[] {
        {"the version text", {290, 38, 30, 11}, face, white},                   // drawn by the window
        {"the title in the picture", {35, 15, 250, 36}, face, 0xffe6e6e6},      // drawn into the background
        {"a label in the picture", {60, 348, 80, 14}, face, 0xffb9bfc5},        // "Grain Length"
        {"the Time button's text", {555, 199, 36, 14}, well, white},            // drawn by a control
        {"the Gain and Pan tabs' texts", {125, 62, 125, 20}, well, 0xffcfcfcf}, // a look-and-feel, at 80 % white
    };
    for (const auto& text : texts)
    {
        const auto area = scaled (text.area, scale);
        const auto ink = brightness (juce::Colour (text.ink));
        const auto ground = brightness (juce::Colour (text.ground));
        const auto sharp = blurredShare (large, area, ground, ink);
        const auto blurred = blurredShare (magnified, area, ground, ink);
        if (scale == 1.0f)
            EXPECT_EQ (sharp, blurred) << text.what; // the same picture
        else
            EXPECT_LT (sharp, 0.8 * blurred) << text.what << ": " << sharp << " against " << blurred;
    }
}

static std::string scaleName (const ::testing::TestParamInfo<float>& scale)
{
    return "x" + std::to_string (juce::roundToInt (scale.param * 10.0f));
}

INSTANTIATE_TEST_SUITE_P (EditorWindow, AtScale, ::testing::Values (1.0f, 1.5f, 2.0f), scaleName);

// The window at 640 x 480 on a display of two pixels per point (the picture's scale times the
// display's): the 2x picture, not the 1x one magnified.
TEST_F (ScaledEditor, aHighResolutionDisplayGetsTheDoubleSizePicture)
{
    auto& window = open();
    const auto& picture = window.getDoubleSizeBackgroundImage();
    ASSERT_TRUE (picture.isValid());
    EXPECT_EQ (picture.getBounds(), juce::Rectangle<int> (1280, 960));
    EXPECT_FALSE (picture.hasAlphaChannel());

    const auto onDisplay = window.createComponentSnapshot (window.getLocalBounds(), true, 2.0f);
    ASSERT_EQ (onDisplay.getBounds(), juce::Rectangle<int> (1280, 960));
    for (const auto& at : {juce::Point<int> (90, 60), {121, 75}, {800, 36}, {40, 448}, {40, 450}, {1262, 940}})
        EXPECT_EQ (onDisplay.getPixelAt (at.x, at.y), picture.getPixelAt (at.x, at.y)) << at.toString();
    EXPECT_LT (blurredShare (onDisplay, {70, 30, 500, 72}, brightness (juce::Colour (0xff2e3236)), 0xe6),
               0.8 * blurredShare (window.getBackgroundImage().rescaled (1280, 960, juce::Graphics::highResamplingQuality),
                                   {70, 30, 500, 72}, brightness (juce::Colour (0xff2e3236)), 0xe6));
}

TEST_F (ScaledEditor, theCornerResizerKeepsFourToThreeWithinTheLimits)
{
    auto& window = open();
    juce::Component* corner = nullptr;
    for (auto* child : window.getChildren())
        if (dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr)
            corner = child;
    ASSERT_NE (corner, nullptr);
    EXPECT_TRUE (corner->isVisible());
    EXPECT_EQ (corner->getBounds(), juce::Rectangle<int> (622, 462, 18, 18)); // the window's bottom-right corner

    struct Drag
    {
        juce::Point<float> by;
        int width, height;
    };
    const Drag drags[] {
        {{320.0f, 240.0f}, 960, 720},    // along the diagonal
        {{640.0f, 100.0f}, 1096, 822},   // mostly right: the nearest 4:3 size
        {{-500.0f, -500.0f}, 640, 480},  // smaller than the smallest
        {{3000.0f, 200.0f}, 1920, 1440}, // larger than the largest
        {{7.0f, 0.0f}, 644, 483},        // the smallest step: 4 by 3 pixels
    };
    for (const auto& drag : drags)
    {
        window.setSize (640, 480);
        testing::EditorMouse mouse (*corner);
        const juce::Point<float> grip (9.0f, 9.0f);
        mouse.press (grip);
        mouse.dragInSteps (grip, drag.by, 4);
        mouse.release (grip + drag.by);
        EXPECT_EQ (window.getWidth(), drag.width) << drag.by.toString();
        EXPECT_EQ (window.getHeight(), drag.height) << drag.by.toString();
        EXPECT_EQ (window.getPosition(), juce::Point<int>()) << "the top-left corner stays";
        EXPECT_EQ (corner->getBounds().getBottomRight(), window.getLocalBounds().getBottomRight());
    }
}

TEST_F (ScaledEditor, anySizeAskedForBecomesTheNearestLegalOne)
{
    auto& window = open();
    struct Case
    {
        int askedWidth, askedHeight, width, height;
    };
    const Case cases[] {
        {1280, 960, 1280, 960}, {1000, 480, 872, 654},    {1281, 958, 1280, 960},   {-50, -50, 640, 480},
        {0, 0, 640, 480},       {100000, 10, 1920, 1440}, {1920, 1440, 1920, 1440}, {2000, 1500, 1920, 1440},
    };
    for (const auto& c : cases)
    {
        window.setSize (c.askedWidth, c.askedHeight);
        EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (c.width, c.height)) << c.askedWidth << " x " << c.askedHeight;
        EXPECT_EQ (processor.getEditorSize().width(), c.width);
        EXPECT_EQ (window.getContent().getTransform(), juce::AffineTransform::scale (static_cast<float> (c.width) / 640.0f));
    }

    // A host's frame asks the window's constrainer: dragged by one edge, the other follows; by a
    // corner, the nearest size; the edges not dragged stay put.
    auto* constrainer = window.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 640);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1440);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 4.0 / 3.0);
    struct HostCase
    {
        juce::Rectangle<int> asked;
        bool top, left, bottom, right;
        juce::Rectangle<int> given;
    };
    const HostCase hostCases[] {
        {{100, 100, 900, 480}, false, false, false, true, {100, 100, 900, 675}},  // the right edge
        {{100, 100, 640, 750}, false, false, true, false, {100, 100, 1000, 750}}, // the bottom edge
        {{50, 60, 1000, 700}, true, true, false, false, {74, 28, 976, 732}},      // the top-left corner
        {{0, 0, 5000, 5000}, false, false, true, true, {0, 0, 1920, 1440}},       // beyond the limits
        {{0, 0, 1000, 480}, false, false, false, false, {0, 0, 872, 654}},        // a size set outright
    };
    for (const auto& c : hostCases)
    {
        auto bounds = c.asked;
        constrainer->checkBounds (bounds, {}, {0, 0, 4000, 4000}, c.top, c.left, c.bottom, c.right);
        EXPECT_EQ (bounds, c.given) << c.asked.toString();
    }
}

TEST_F (ScaledEditor, theSizeIsSavedWithTheStateAndTheNextWindowOpensAtIt)
{
    open().setSize (1280, 960);
    editor.reset();
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    TorvaneAudioProcessor reopened;
    reopened.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    std::unique_ptr<juce::AudioProcessorEditor> window (reopened.createEditorIfNeeded());
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (1280, 960));
    const auto image = window->createComponentSnapshot (window->getLocalBounds(), true);
    EXPECT_TRUE (testing::pixelIs (image, 800, 36, juce::Colour (0xff2e3236))); // the face, drawn at 2x

    // Closing and opening again on the same processor keeps the size too.
    window.reset();
    window.reset (reopened.createEditorIfNeeded());
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (1280, 960));
}
} // namespace torvane
