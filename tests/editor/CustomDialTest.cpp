/*
 * Renders CustomDial's drawing methods into images and checks single pixels at positions worked
 * out from the dial's geometry, its colour table and its alpha rules. Dials are drawn by calling
 * drawRotarySlider directly. Sliders, buttons, combo boxes, labels and tabs are attached to a
 * CustomDial and painted whole, or drawn through one look-and-feel method. Every attached
 * component is detached with setLookAndFeel (nullptr) before the CustomDial it points to goes out
 * of scope. The expected dial radii are the same fractions of R in every test: body 0.8, ring 0.95
 * and pointer 0.1 to 0.7, so R 30 gives 24, 28.5 and 3..21.
 */
#include "lookandfeel/CustomDial.h"
#include "tests/editor/HeadlessWindow.h"
#include "tests/editor/Pictures.h"

#include <cmath>

using namespace torvane;
using namespace torvane::testing;

namespace
{
// Background handed to draw and paint; any pixel that no shape covers reads back as slate.
const juce::Colour slate (0xff2e3236);
// The constructor test expects CustomDial's accentColour to equal this, so pointer and arc pixels
// are checked against it.
const juce::Colour accent (0xff13c4f7);

// Anti-aliased edges of curves and slanted strokes: a pixel crossed by a curve is a blend.
constexpr int curveTolerance = 12;
// Larger than curveTolerance because the pointer at a slanted angle partly covers most of the
// pixels it crosses.
constexpr int slantTolerance = 60;

// Holds one CustomDial and one slider. The slider is never attached; it only supplies the rotary
// angles and is passed to drawRotarySlider.
struct DialPicture
{
    CustomDial lookAndFeel;
    juce::Slider slider {juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox};

    // The framework's default rotary span, as the editor's dials have it.
    float start() const { return slider.getRotaryParameters().startAngleRadians; }
    float end() const { return slider.getRotaryParameters().endAngleRadians; }

    // The image is x + width by y + height, so an offset dial still fits. draw (80, 80, 0.3f, 10,
    // 10) gives a 90 x 90 image, as used in the top-left test.
    juce::Image draw (int width, int height, float sliderPos, int x = 0, int y = 0)
    {
        return torvane::testing::draw (
            x + width, y + height,
            [&] (juce::Graphics& g) { lookAndFeel.drawRotarySlider (g, x, y, width, height, sliderPos, start(), end(), slider); },
            slate);
    }
};

// The pixel under a point at the given radius and angle (clockwise from 12 o'clock) from a centre.
juce::Point<int> pixelAt (float centre, float radius, float angle)
{
    // floor picks the pixel that contains the point, and y subtracts the cosine because screen y
    // grows downward. For centre 40, radius 16 and angle 0 this gives (40, 24).
    return {static_cast<int> (std::floor (centre + radius * std::sin (angle))),
            static_cast<int> (std::floor (centre - radius * std::cos (angle)))};
}
} // namespace

TEST (CustomDial, ConstructorSetsTheColourTable)
{
    CustomDial lookAndFeel;
    EXPECT_EQ (lookAndFeel.accentColour, accent);
    // Each id is paired with the ARGB value the constructor is expected to store for it.
    const std::pair<int, juce::uint32> table[] {
        {juce::PopupMenu::backgroundColourId, 0xff181818},   {juce::TextButton::buttonColourId, 0xff181818},
        {juce::TextButton::buttonOnColourId, 0xff0fa3cd},    {juce::ComboBox::outlineColourId, 0xff000000},
        {juce::TabbedButtonBar::tabOutlineColourId, 0x0000}, {juce::Slider::thumbColourId, 0xff35bde3},
        {juce::Slider::backgroundColourId, 0xff181818},      {juce::Slider::trackColourId, 0x8835bde3},
    };
    // The hex id in the message shows which entry failed, since the loop otherwise reports only
    // the two values.
    for (const auto& [id, argb] : table)
        EXPECT_EQ (lookAndFeel.findColour (id).getARGB(), argb) << "colour id 0x" << juce::String::toHexString (id);
}

// 80 x 80 at the middle value: R 40, centre (40, 40), the pointer straight up.
TEST (CustomDial, EightyPixelDialHasBodyRingAndPointerAtTheirRadii)
{
    DialPicture dial;
    const auto image = dial.draw (80, 80, 0.5f);
    savePicture (image, "dial-80-middle");

    // Pointer: x 39..41, radii 4..28 above the centre (rows 12..35), pixel-exact.
    EXPECT_TRUE (pixelIs (image, 39, 12, accent));
    // Row 35 is the last pointer row: row 36 starts at radius 4, where the pointer begins.
    EXPECT_TRUE (pixelIs (image, 40, 35, accent));
    EXPECT_TRUE (pixelIs (image, 40, 11, panel));
    EXPECT_TRUE (pixelIs (image, 40, 36, panel));
    EXPECT_TRUE (pixelIs (image, 38, 20, panel));
    EXPECT_TRUE (pixelIs (image, 41, 20, panel));

    // Body radius 32 with a 2-pixel outline over radii 31..33.
    EXPECT_TRUE (pixelIs (image, 40, 7, black, curveTolerance));
    EXPECT_TRUE (pixelIs (image, 40, 9, panel, curveTolerance));
    EXPECT_TRUE (pixelIs (image, 40, 5, slate, curveTolerance));
    EXPECT_TRUE (pixelIs (image, 72, 40, black, curveTolerance));

    // Ring radius 38 over radii 37..39: black, with the accent arc from the start angle (lower
    // left) clockwise up to 12 o'clock, where the value's arc ends.
    EXPECT_TRUE (pixelIs (image, 40, 3, slate, curveTolerance));
    EXPECT_TRUE (pixelIs (image, 40, 0, slate, curveTolerance));
    // At 0.5 the arc ends at x 40. Column 39 covers x 39..40 and is accent; column 40 covers x
    // 40..41 and is black.
    EXPECT_TRUE (pixelIs (image, 39, 1, accent, curveTolerance));
    EXPECT_TRUE (pixelIs (image, 40, 1, black, curveTolerance));
    // 9 o'clock lies between the lower-left start and 12 o'clock, so it is inside the arc; 3
    // o'clock lies beyond it.
    EXPECT_TRUE (pixelIs (image, 1, 40, accent, curveTolerance));
    EXPECT_TRUE (pixelIs (image, 78, 40, black, curveTolerance));
    EXPECT_TRUE (pixelIs (image, 40, 78, slate)); // the gap at the bottom
}

TEST (CustomDial, AccentRingIsEmptyAtZeroAndFullAtOne)
{
    DialPicture dial;
    struct Case
    {
        float sliderPos;
        juce::Colour ring;
    };
    // Position 0 should leave the whole ring black and position 1 should fill it with accent,
    // checked at 9, 12 and 3 o'clock.
    for (const auto& c : {Case {0.0f, black}, Case {1.0f, accent}})
    {
        SCOPED_TRACE (c.sliderPos);
        const auto image = dial.draw (80, 80, c.sliderPos);
        savePicture (image, "dial-80-at-" + juce::String (c.sliderPos));
        for (const auto& p : {juce::Point<int> {1, 40}, {40, 1}, {78, 40}})
            EXPECT_TRUE (pixelIs (image, p.x, p.y, c.ring, curveTolerance)) << p.toString();

        // The pointer lies along the angle of the value, halfway along its span.
        const float angle = dial.start() + c.sliderPos * (dial.end() - dial.start());
        // Radius 16 is the midpoint of the 80-pixel dial's pointer radii 4..28. Radius 30 lies
        // past the pointer's end, so no accent is expected there.
        const auto middle = pixelAt (40.0f, 16.0f, angle);
        EXPECT_TRUE (pixelIs (image, middle.x, middle.y, accent, slantTolerance)) << middle.toString();
        const auto beyond = pixelAt (40.0f, 30.0f, angle);
        EXPECT_FALSE (pixelIs (image, beyond.x, beyond.y, accent, slantTolerance)) << beyond.toString();
    }
}

TEST (CustomDial, RingsNeedMoreThanThirtyPixelsOfHeight)
{
    DialPicture dial;
    // Both sizes give R 15 because the halves are integers (30 / 2 = 31 / 2 = 15). The 30-pixel
    // dial drops the ring, while the 31-pixel one draws it and the full arc reaches row 0.
    const auto knob = dial.draw (30, 30, 1.0f);
    const auto taller = dial.draw (31, 31, 1.0f);
    savePicture (knob, "dial-30");
    savePicture (taller, "dial-31");

    // R 15 for both: the ring (radius 14.25) would cover row 0 above the centre.
    EXPECT_TRUE (pixelIs (knob, 15, 0, slate));
    EXPECT_TRUE (pixelIs (taller, 15, 0, accent, curveTolerance));

    // The knob keeps its body (radius 12) and pointer (radii 1.5..10.5).
    EXPECT_TRUE (pixelIs (knob, 15, 15 + 4, panel));
    // Row 27 covers y 27..28, radii 12..13 below centre 15, which is the body outline.
    EXPECT_TRUE (pixelIs (knob, 15, 27, black, curveTolerance));
    // Radius 6 lies inside the pointer's 1.5..10.5 span, and position 1 puts the pointer at the
    // end angle.
    const auto pointer = pixelAt (15.0f, 6.0f, dial.end());
    EXPECT_TRUE (pixelIs (knob, pointer.x, pointer.y, accent, slantTolerance));
}

TEST (CustomDial, RadiusUsesIntegerHalvesOfTheArea)
{
    DialPicture dial;
    // 61 / 2 = 30, so R is 30 and the centre is (30, 30). A centre at 30.5 would shift every
    // expected pixel by half a column.
    const auto image = dial.draw (61, 61, 0.5f);
    savePicture (image, "dial-61");

    // Centre (30, 30), not (30.5, 30.5): the pointer covers columns 29 and 30 exactly, rows
    // 9..26 (radii 3..21).
    EXPECT_TRUE (pixelIs (image, 29, 15, accent));
    EXPECT_TRUE (pixelIs (image, 30, 15, accent));
    EXPECT_TRUE (pixelIs (image, 31, 15, panel));
    EXPECT_TRUE (pixelIs (image, 29, 9, accent));
    EXPECT_TRUE (pixelIs (image, 29, 8, panel));
    EXPECT_TRUE (pixelIs (image, 29, 26, accent));
    EXPECT_TRUE (pixelIs (image, 29, 27, panel));

    // Body radius 24: outline over radii 23..25; ring radius 28.5 over 27.5..29.5.
    EXPECT_TRUE (pixelIs (image, 30, 5, black, curveTolerance));
    EXPECT_TRUE (pixelIs (image, 30, 4, slate, curveTolerance));
    EXPECT_TRUE (pixelIs (image, 29, 1, accent, curveTolerance));
}

TEST (CustomDial, DialAlwaysSitsAtTheTopLeftOfItsComponent)
{
    DialPicture dial;
    const auto atOrigin = dial.draw (80, 80, 0.3f);
    const auto offset = dial.draw (80, 80, 0.3f, 10, 10);
    // The test expects the x and y passed to drawRotarySlider to make no difference. The offset
    // image must match the origin image in its top-left 80 x 80, and the extra 10-pixel strip must
    // stay slate.
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 90; ++x)
        {
            const auto expected = (x < 80 && y < 80) ? atOrigin.getPixelAt (x, y) : slate;
            // ASSERT stops at the first mismatch rather than reporting up to 8100 failures.
            ASSERT_TRUE (pixelIs (offset, x, y, expected));
        }
}

// The editor's 80 x 98 dial with an 18-pixel text box: the dial gets the 80 x 80 square and the
// text box a dark panel with a black outline.
TEST (CustomDial, EditorDialWithTextBoxBelow)
{
    CustomDial lookAndFeel;
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow);
    // 98 - 18 leaves an 80 x 80 square for the dial, so its pointer pixels match those of the 80 x
    // 80 dial test.
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, 18);
    slider.setLookAndFeel (&lookAndFeel);
    slider.setRange (0.0, 1.0);
    slider.setValue (0.5);
    slider.setBounds (0, 0, 80, 98);
    const auto image = paint (slider, slate);
    savePicture (image, "dial-80x98");

    EXPECT_TRUE (pixelIs (image, 39, 12, accent));
    EXPECT_TRUE (pixelIs (image, 40, 35, accent));
    EXPECT_TRUE (pixelIs (image, 40, 36, panel));

    // The text box covers rows 80..97. (0, 80), (1, 97) and (79, 90) sample its outline on three
    // sides, and (3, 89) samples its inside.
    EXPECT_TRUE (pixelIs (image, 0, 80, black));
    EXPECT_TRUE (pixelIs (image, 1, 97, black));
    EXPECT_TRUE (pixelIs (image, 79, 90, black));
    EXPECT_TRUE (pixelIs (image, 3, 89, panel));
    // More than 4 inked rows in the box's middle shows that the value text is drawn.
    EXPECT_TRUE (inkRows (image, {20, 82, 40, 14}, panel).getLength() > 4) << "the value text";
    slider.setLookAndFeel (nullptr);
}

// The editor's 16 x 108 offset slider: track from (8, 100) to (8, 8), the bar from (8, 54).
TEST (CustomDial, VerticalSliderBarGrowsFromTheMiddle)
{
    const juce::Colour thumb (0xff35bde3);
    // The expected bar is the trackColourId value, which carries alpha, laid over the panel
    // colour.
    const auto bar = panel.overlaidWith (juce::Colour (0x8835bde3));
    struct Case
    {
        double value;
        int thumbTop;
        juce::Colour above, below; // at rows 30 and 70
    };
    // The track runs from y 100 down to 8, so value v sits at y 100 - 92v and the 4-row thumb is
    // centred on it. For 0.5 that is 54 and a top of 52, for 1.0 it is 8 and 6, and for 0.0 it is
    // 100 and 98. The bar runs from 54 to the value, so it covers row 30 at 1.0 and row 70 at 0.0.
    const Case cases[] {{0.5, 52, panel, panel}, {1.0, 6, bar, panel}, {0.0, 98, panel, bar}};

    CustomDial lookAndFeel;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
        slider.setLookAndFeel (&lookAndFeel);
        slider.setRange (0.0, 1.0);
        slider.setValue (c.value);
        slider.setBounds (0, 0, 16, 108);
        const auto image = paint (slider, slate);
        savePicture (image, "slider-" + juce::String (c.value));

        EXPECT_TRUE (pixelIs (image, 8, 30, c.above, 1));
        EXPECT_TRUE (pixelIs (image, 8, 70, c.below, 1));
        // Columns 4 and 11 are the track's outer columns, so the thumb spans the track's full
        // width.
        for (int y = c.thumbTop; y < c.thumbTop + 4; ++y)
        {
            EXPECT_TRUE (pixelIs (image, 4, y, thumb));
            EXPECT_TRUE (pixelIs (image, 11, y, thumb));
        }
        EXPECT_FALSE (pixelIs (image, 8, c.thumbTop - 1, thumb));
        EXPECT_FALSE (pixelIs (image, 8, c.thumbTop + 4, thumb));

        // The 8-pixel track: columns 4..11, rows 8..99.
        EXPECT_TRUE (pixelIs (image, 3, 40, slate));
        EXPECT_TRUE (pixelIs (image, 12, 40, slate));
        // The track ends are checked only at 0.5, because at 1.0 and 0.0 the thumb covers rows
        // 7..8 or 99..100.
        if (c.value == 0.5)
        {
            EXPECT_TRUE (pixelIs (image, 8, 7, slate));
            EXPECT_TRUE (pixelIs (image, 8, 8, panel));
            EXPECT_TRUE (pixelIs (image, 4, 99, panel));
            EXPECT_TRUE (pixelIs (image, 8, 100, slate));
        }
        slider.setLookAndFeel (nullptr);
    }
}

TEST (CustomDial, ButtonBackgroundFollowsToggleFocusHoverPressAndEnablement)
{
    CustomDial lookAndFeel;
    const juce::Colour off (0xff181818);
    const juce::Colour on (0xff0fa3cd);
    struct Case
    {
        bool toggled, enabled, over, down;
        juce::Colour expected;
    };
    // The fill is the given colour with saturation times 0.9. Hover applies contrasting (0.05),
    // press contrasting (0.2), and disabling halves the alpha.
    const Case cases[] {
        {false, true, false, false, off.withMultipliedSaturation (0.9f)},
        {true, true, false, false, on.withMultipliedSaturation (0.9f)},
        {true, true, true, false, on.withMultipliedSaturation (0.9f).contrasting (0.05f)},
        {true, true, true, true, on.withMultipliedSaturation (0.9f).contrasting (0.2f)},
        {true, false, false, false, on.withMultipliedSaturation (0.9f).withMultipliedAlpha (0.5f)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (torvane::testing::describe (c.expected));
        juce::TextButton button;
        button.setLookAndFeel (&lookAndFeel);
        button.setBounds (0, 0, 60, 24);
        button.setToggleState (c.toggled, juce::dontSendNotification);
        button.setEnabled (c.enabled);
        // The colour is taken from the look-and-feel's table by toggle state, as the button would
        // pass it.
        const auto colour = button.findColour (c.toggled ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId);
        const auto image = draw (
            60, 24, [&] (juce::Graphics& g) { lookAndFeel.drawButtonBackground (g, button, colour, c.over, c.down); }, slate);

        // Square corners, a black 2-pixel outline and a flat fill.
        EXPECT_TRUE (pixelIs (image, 0, 0, black));
        EXPECT_TRUE (pixelIs (image, 1, 1, black));
        EXPECT_TRUE (pixelIs (image, 59, 23, black));
        // The fill is laid over slate because the disabled case is half transparent; for opaque
        // fills the overlay leaves the colour unchanged.
        EXPECT_TRUE (pixelIs (image, 2, 2, slate.overlaidWith (c.expected), 1));
        EXPECT_TRUE (pixelIs (image, 30, 12, slate.overlaidWith (c.expected), 1));
        button.setLookAndFeel (nullptr);
    }
    // The darkened accent itself, before the saturation step, as the colour table holds it.
    EXPECT_EQ (juce::Colour (0xff13c4f7).darker (0.2f), on);
}

TEST (CustomDial, ToggledButtonShowsTheDarkenedAccent)
{
    CustomDial lookAndFeel;
    juce::TextButton button ("Freeze");
    button.setLookAndFeel (&lookAndFeel);
    button.setBounds (0, 0, 60, 24);
    button.setClickingTogglesState (true);
    button.setToggleState (true, juce::dontSendNotification);
    const auto image = paint (button, slate);
    savePicture (image, "button-on");
    // The whole button is painted rather than drawButtonBackground called alone, to show the
    // toggled path picks the darkened accent without focus or hover.
    EXPECT_TRUE (pixelIs (image, 4, 12, juce::Colour (0xff0fa3cd).withMultipliedSaturation (0.9f), 1));
    EXPECT_TRUE (pixelIs (image, 1, 12, black));
    button.setLookAndFeel (nullptr);
}

TEST (CustomDial, ComboBoxHasFixedColoursAndAChevronWhoseAlphaFollowsEnablement)
{
    CustomDial lookAndFeel;
    for (const bool enabled : {true, false})
    {
        SCOPED_TRACE (enabled);
        juce::ComboBox box;
        box.setLookAndFeel (&lookAndFeel);
        box.setBounds (0, 0, 100, 24);
        // A red background is set so that reading panel at (10, 12) shows the box ignores its own
        // background colour.
        box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::red);
        box.setEnabled (enabled);
        const auto image = paint (box, slate);
        savePicture (image, enabled ? "combo" : "combo-disabled");

        EXPECT_TRUE (pixelIs (image, 0, 0, black));
        EXPECT_TRUE (pixelIs (image, 1, 23, black));
        EXPECT_TRUE (pixelIs (image, 98, 12, black));
        EXPECT_TRUE (pixelIs (image, 10, 12, panel));

        // The chevron (81, 10) - (88, 15) - (95, 10): pixel (84, 12) lies wholly inside its first
        // stroke; nothing is drawn left of the 20-pixel zone at width - 22.
        const auto arrow = box.findColour (juce::ComboBox::arrowColourId).withAlpha (enabled ? 0.9f : 0.2f);
        EXPECT_TRUE (pixelIs (image, 84, 12, panel.overlaidWith (arrow), 1));
        // Columns 2..77 must be empty, since the chevron zone starts at 100 - 22 = 78.
        EXPECT_TRUE (inkRows (image, {2, 2, 76, 20}, panel).isEmpty());
        // Rows 9..15 or 16: the butt ends reach 0.8 above y 10; the mitred tip below y 15 is
        // a sliver that anti-aliasing may leave empty.
        const auto rows = inkRows (image, {78, 2, 20, 20}, panel);
        // The butt ends reach 0.8 above y 10, which is y 9.2, so the first inked row is 9.
        EXPECT_EQ (rows.getStart(), 9);
        EXPECT_GE (rows.getEnd(), 16);
        EXPECT_LE (rows.getEnd(), 17);
        box.setLookAndFeel (nullptr);
    }
}

TEST (CustomDial, ComboBoxTextSitsLeftOfTheChevron)
{
    CustomDial lookAndFeel;
    juce::ComboBox box;
    box.setLookAndFeel (&lookAndFeel);
    box.setBounds (0, 0, 100, 24);
    // resized is called directly so the label inside the box is laid out before its bounds are
    // read.
    box.resized();
    juce::Label* label = nullptr;
    // Keeps the last Label child found; ASSERT_NE below fails if there is none.
    for (auto* child : box.getChildren())
        if (auto* asLabel = dynamic_cast<juce::Label*> (child))
            label = asLabel;
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (5, 1, 78, 22));
    EXPECT_EQ (label->getFont(), lookAndFeel.getComboBoxFont (box));
    box.setLookAndFeel (nullptr);
}

namespace
{
struct LabelPicture
{
    CustomDial lookAndFeel;
    juce::Label label {{}, "H"};
    // A red outline, unlike the look-and-feel's black, shows that the outline colour comes from
    // the label.
    const juce::Colour outline {0xffff0000};

    LabelPicture()
    {
        label.setLookAndFeel (&lookAndFeel);
        label.setColour (juce::Label::backgroundColourId, panel);
        label.setColour (juce::Label::textColourId, juce::Colours::white);
        label.setColour (juce::Label::outlineColourId, outline);
        label.setJustificationType (juce::Justification::centred);
        // A 20-point font is set so the tests can show that the drawn text is 11 points whatever
        // the label holds.
        label.setFont (juce::Font (20.0f));
        label.setBounds (0, 0, 60, 24);
    }
    ~LabelPicture() { label.setLookAndFeel (nullptr); }

    juce::Image draw()
    {
        return torvane::testing::draw (label.getWidth(), label.getHeight(),
                                       [&] (juce::Graphics& g) { lookAndFeel.drawLabel (g, label); });
    }
    // The area inside the 2-pixel outline, where only text can differ from the panel.
    juce::Rectangle<int> inside() const { return label.getLocalBounds().reduced (2); }
};

// Measures the path of a rendered "H" and rounds its height, giving the cap height of that font
// size in pixels.
int capHeight (float fontHeight)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (juce::Font (fontHeight), "H", 0.0f, 0.0f);
    juce::Path outline;
    glyphs.createPath (outline);
    return juce::roundToInt (outline.getBounds().getHeight());
}
} // namespace

TEST (CustomDial, LabelTextIsElevenPointsWhateverTheLabelsFont)
{
    LabelPicture picture;
    const auto image = picture.draw();
    savePicture (image, "label");
    EXPECT_EQ (picture.lookAndFeel.getLabelFont (picture.label).getHeight(), 11.0f);

    const auto rows = inkRows (image, picture.inside(), panel);
    // This guard makes sure 11-point and 20-point cap heights differ by more than the 1-pixel
    // tolerance below, so the check can tell them apart.
    ASSERT_LT (capHeight (11.0f) + 2, capHeight (20.0f));
    EXPECT_NEAR (rows.getLength(), capHeight (11.0f), 1);

    // The 2-pixel outline, in the outline colour.
    for (const auto& p : {juce::Point<int> {0, 0}, {1, 1}, {59, 23}, {58, 12}})
        EXPECT_TRUE (pixelIs (image, p.x, p.y, picture.outline)) << p.toString();
    EXPECT_TRUE (pixelIs (image, 2, 2, panel));
}

TEST (CustomDial, DisabledLabelHasHalfAlphaTextAndAFullOutline)
{
    LabelPicture picture;
    // White text on the panel raises the red channel, so the brightest red minus the panel's red
    // measures how strongly the text is drawn.
    const auto red = [] (juce::Colour c) { return int (c.getRed()); };
    const int enabledText = brightest (picture.draw(), picture.inside(), red) - panel.getRed();
    picture.label.setEnabled (false);
    const auto image = picture.draw();
    savePicture (image, "label-disabled");
    const int disabledText = brightest (image, picture.inside(), red) - panel.getRed();

    EXPECT_GT (enabledText, 150);
    // At half alpha the disabled text should reach about half the enabled strength; the check
    // above keeps enabledText large enough for this to mean something.
    EXPECT_NEAR (disabledText, enabledText / 2, 3);
    EXPECT_TRUE (pixelIs (image, 0, 0, picture.outline));
    EXPECT_TRUE (pixelIs (image, 59, 23, picture.outline));
}

TEST (CustomDial, LabelBeingEditedShowsOnlyBackgroundAndOutline)
{
    LabelPicture picture;
    picture.label.showEditor();
    ASSERT_TRUE (picture.label.isBeingEdited());
    const auto image = picture.draw();
    // While the editor is open, nothing but panel may appear inside the outline.
    EXPECT_TRUE (inkRows (image, picture.inside(), panel).isEmpty());
    EXPECT_TRUE (pixelIs (image, 0, 0, picture.outline));
    EXPECT_TRUE (pixelIs (image, 58, 22, picture.outline));
}

TEST (CustomDial, LabelTenPixelsHighStillDrawsOneLine)
{
    LabelPicture picture;
    picture.label.setText ("two words", juce::dontSendNotification);
    picture.label.setBorderSize ({2, 5, 2, 5});
    // With borders of 2 at top and bottom, the 14-pixel height leaves 10 rows for text, so both
    // words must fit on one line of at most 10 rows.
    picture.label.setBounds (0, 0, 40, 14);
    const auto image = picture.draw();
    savePicture (image, "label-one-line");
    const auto rows = inkRows (image, picture.inside(), panel);
    EXPECT_GT (rows.getLength(), 4);
    EXPECT_LE (rows.getLength(), 10);
}

TEST (CustomDial, SliderTextBoxIsADarkPanelWithABlackOutline)
{
    CustomDial lookAndFeel;
    juce::Slider slider;
    // The unique_ptr takes ownership of the returned label and deletes it at the end of the test.
    std::unique_ptr<juce::Label> box (lookAndFeel.createSliderTextBox (slider));
    EXPECT_EQ (box->findColour (juce::Label::backgroundColourId), panel);
    EXPECT_EQ (box->findColour (juce::Label::outlineColourId), black);
    EXPECT_EQ (box->getJustificationType(), juce::Justification::centred);
}

namespace
{
struct PropertyTabs
{
    CustomDial lookAndFeel;
    juce::TabbedButtonBar bar {juce::TabbedButtonBar::TabsAtTop};

    PropertyTabs()
    {
        bar.setLookAndFeel (&lookAndFeel);
        bar.setBounds (0, 0, 570, 28);
        for (const auto* name : {"Position", "Gain", "Pan", "Reverse", "Pitch", "Feedback"})
            bar.addTab (name, panel, -1);
        bar.setCurrentTabIndex (0, false);
    }
    ~PropertyTabs() { bar.setLookAndFeel (nullptr); }
};
} // namespace

TEST (CustomDial, PropertyTabsAreSeventySixWideOnePixelApart)
{
    PropertyTabs tabs;
    // Tab i starts at 77 * i and is 76 wide, leaving a one-pixel gap; the six tabs end at 77 * 5 +
    // 76 = 461 of the 570 pixels.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (tabs.bar.getTabButton (i)->getBounds(), juce::Rectangle<int> (77 * i, 0, 76, 28)) << i;
}

TEST (CustomDial, TabsHaveRoundedTopCornersAndTheFrontTabIsBlue)
{
    PropertyTabs tabs;
    const auto image = paint (tabs.bar, slate);
    savePicture (image, "property-tabs");

    const juce::Colour front (0xff0392bb);
    EXPECT_TRUE (pixelIs (image, 4, 25, front));
    EXPECT_TRUE (pixelIs (image, 77 + 4, 25, panel));
    // 385 = 77 * 5, so column 457 lies inside the last tab.
    EXPECT_TRUE (pixelIs (image, 385 + 72, 25, panel));

    // A 2-pixel black frame: left and right columns, top row and the closing bottom row.
    for (const auto& p : {juce::Point<int> {0, 20}, {1, 20}, {74, 20}, {75, 20}, {38, 0}, {38, 1}, {38, 27}})
        EXPECT_TRUE (pixelIs (image, p.x, p.y, black)) << p.toString();
    EXPECT_TRUE (pixelIs (image, 2, 20, front));

    // Corners rounded at radius 10 leave the corner pixels to the background; tabs do not touch.
    EXPECT_TRUE (pixelIs (image, 1, 1, slate));
    EXPECT_TRUE (pixelIs (image, 74, 1, slate));
    // Column 76 is the one-pixel gap between the first two tabs.
    EXPECT_TRUE (pixelIs (image, 76, 20, slate));

    // White text (the contrast of the dark tab colour) at 0.8 alpha on every tab.
    const auto green = [] (juce::Colour c) { return int (c.getGreen()); };
    // White at 0.8 alpha over the panel brings green to panel + (255 - panel) * 0.8, with 12 of
    // slack for anti-aliased glyph edges.
    EXPECT_NEAR (brightest (image, {77 + 2, 4, 72, 20}, green), panel.getGreen() + (255 - panel.getGreen()) * 0.8, 12);
}

TEST (CustomDial, TabTextAlphaFollowsHoverPressAndEnablement)
{
    PropertyTabs tabs;
    auto& button = *tabs.bar.getTabButton (1);
    const auto green = [] (juce::Colour c) { return int (c.getGreen()); };
    // Draws tab button 1 alone into a 76 x 28 image and returns the brightest green above the
    // panel's green, which is the text's strength.
    const auto textStrength = [&] (bool over, bool down)
    {
        const auto image = draw (76, 28, [&] (juce::Graphics& g) { tabs.lookAndFeel.drawTabButton (button, g, over, down); });
        return brightest (image, {2, 4, 72, 20}, green) - panel.getGreen();
    };
    // Hover gives full strength and pressing gives the same. Neither gives 0.8 of it, and disabled
    // gives 0.3 even while hovered and pressed.
    const int full = textStrength (true, false);
    EXPECT_GT (full, 200);
    EXPECT_EQ (textStrength (false, true), full);
    EXPECT_NEAR (textStrength (false, false), full * 0.8, 3);
    button.setEnabled (false);
    EXPECT_NEAR (textStrength (true, true), full * 0.3, 3);
}

TEST (CustomDial, TabEdgesUseTheTabOutlineColourWhenAComponentSetsIt)
{
    PropertyTabs tabs;
    const juce::Colour edge (0xffff0000);
    // Only tab 0 gets the colour. The outer top row and side columns take it, while the bottom row
    // 27 and the inner row 1 stay black.
    tabs.bar.getTabButton (0)->setColour (juce::TabbedButtonBar::tabOutlineColourId, edge);
    const auto image = paint (tabs.bar, slate);
    // Tabs at the top: the top row and both side columns, not the bottom row.
    EXPECT_TRUE (pixelIs (image, 38, 0, edge));
    EXPECT_TRUE (pixelIs (image, 0, 20, edge));
    EXPECT_TRUE (pixelIs (image, 75, 20, edge));
    EXPECT_TRUE (pixelIs (image, 38, 27, black));
    EXPECT_TRUE (pixelIs (image, 38, 1, black));
}

TEST (CustomDial, FocusedButtonIsMoreSaturated)
{
    CustomDial lookAndFeel;
    // A window with a peer is needed so that grabKeyboardFocus can actually give the button
    // keyboard focus.
    HeadlessWindow window;
    juce::TextButton button;
    button.setLookAndFeel (&lookAndFeel);
    button.setBounds (0, 0, 60, 24);
    button.setToggleState (true, juce::dontSendNotification);
    window.setBounds (0, 0, 100, 100);
    window.addAndMakeVisible (button);
    window.open();
    button.grabKeyboardFocus();
    ASSERT_TRUE (button.hasKeyboardFocus (true));

    const auto on = button.findColour (juce::TextButton::buttonOnColourId);
    const auto image = draw (60, 24, [&] (juce::Graphics& g) { lookAndFeel.drawButtonBackground (g, button, on, false, false); });
    // With focus the saturation factor is 1.3 instead of the 0.9 used by the unfocused cases.
    EXPECT_TRUE (pixelIs (image, 30, 12, on.withMultipliedSaturation (1.3f), 1));
    button.setLookAndFeel (nullptr);
}
