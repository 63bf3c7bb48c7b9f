/*
 * Tests for how TabStyle paints the editor's modulation tabs: their 60-pixel width and 3-pixel
 * gaps, the half-alpha fill in each tab's colour, a two-pixel frame that is white only round the
 * current tab, and the text brightness in each state. ModulationTabs installs the look-and-feel on
 * a TabbedButtonBar holding five coloured tabs, the last one transparent, and detaches it again in
 * its destructor. drawTab renders one button alone over a chosen background, with the hover and
 * press flags passed in directly, while other tests paint the whole bar with paint.
 */
#include "lookandfeel/TabStyle.h"
#include "tests/editor/Pictures.h"

using namespace torvane;
using namespace torvane::testing;

namespace
{
const juce::Colour offsetBlue (0xff13c4f7);

// The editor's modulation tabs, with a fifth, fully transparent tab for the edge case.
struct ModulationTabs
{
    // Declared before the bar, so it is destroyed after it and outlives the pointer the bar holds
    // until the destructor clears it.
    TabStyle lookAndFeel;
    juce::TabbedButtonBar bar {juce::TabbedButtonBar::TabsAtTop};

    ModulationTabs()
    {
        bar.setLookAndFeel (&lookAndFeel);
        // A 400-pixel bar leaves room for all five tabs, since the fifth one ends at 4 x 63 + 60 =
        // 312.
        bar.setBounds (0, 0, 400, 24);
        bar.addTab ("Offset", offsetBlue, -1);
        bar.addTab ("Random", juce::Colour (0xff07d4cb), -1);
        bar.addTab ("LFO 1", juce::Colour (0xff07dca6), -1);
        bar.addTab ("LFO 2", juce::Colour (0xff08e485), -1);
        bar.addTab ("None", juce::Colours::transparentBlack, -1);
        // The first tab, Offset, is made the front tab without sending a change message.
        bar.setCurrentTabIndex (0, false);
    }
    // Clears the bar's pointer to the look-and-feel before the members are destroyed.
    ~ModulationTabs() { bar.setLookAndFeel (nullptr); }

    // Calls drawTabButton itself with the given over and down flags, so the button's real mouse
    // state plays no part, and the default black background is what the text arithmetic in the
    // brightness test assumes.
    juce::Image drawTab (int index, bool over, bool down, juce::Colour background = juce::Colours::black)
    {
        auto& button = *bar.getTabButton (index);
        return draw (
            button.getWidth(), button.getHeight(), [&] (juce::Graphics& g) { lookAndFeel.drawTabButton (button, g, over, down); },
            background);
    }
};

// The inside of a 60 x 24 tab within its two-pixel frame, from 2 to 58 across and from 2 to 22
// down, so frame pixels never count as text.
const juce::Rectangle<int> textArea {2, 2, 56, 20};
// Only the red channel is read, because the tab fills have little red, so any high red value
// inside textArea comes from the white text.
int whiteness (juce::Colour c) { return c.getRed(); }
} // namespace

// The tabs sit at 63 x i, so the fifth starts at 252, and the outline colour is set fully
// transparent so that no outline is drawn round the tabs.
TEST (TabStyle, TabsAreSixtyWideWithThreePixelGaps)
{
    ModulationTabs tabs;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (tabs.bar.getTabButton (i)->getBounds(), juce::Rectangle<int> (63 * i, 0, 60, 24)) << i;
    EXPECT_EQ (tabs.lookAndFeel.findColour (juce::TabbedButtonBar::tabOutlineColourId), juce::Colour (0x00000000));
}

TEST (TabStyle, HalfAlphaFillAndAFrameThatIsWhiteOnlyForTheFrontTab)
{
    ModulationTabs tabs;
    const auto image = paint (tabs.bar);
    savePicture (image, "modulation-tabs");
    savePicture (paint (tabs.bar, juce::Colour (0xff2e3236)), "modulation-tabs-on-slate");

    // 0xff13c4f7 fills as 0x8013c4f7: the alpha exactly, the colour as far as the image's
    // premultiplied storage keeps it.
    EXPECT_EQ (image.getPixelAt (4, 20).getAlpha(), 0x80);
    // A tolerance of 2 absorbs the rounding from premultiplied storage.
    EXPECT_TRUE (pixelIs (image, 4, 20, juce::Colour (0x8013c4f7), 2));
    EXPECT_TRUE (pixelIs (image, 63 + 4, 20, juce::Colour (0x8007d4cb), 2));

    // Two-pixel frames: white round the front tab, the tab's own colour round the others.
    for (const auto& p : {juce::Point<int> {0, 10}, {1, 10}, {59, 10}, {30, 0}, {30, 1}, {30, 23}})
        EXPECT_TRUE (pixelIs (image, p.x, p.y, juce::Colours::white)) << p.toString();
    // 63 to 122 is the second tab's width, and 93 is its middle column.
    for (const auto& p : {juce::Point<int> {63, 10}, {64, 10}, {122, 10}, {93, 0}, {93, 22}})
        EXPECT_TRUE (pixelIs (image, p.x, p.y, juce::Colour (0xff07d4cb))) << p.toString();
    // Column 2 already shows the half-alpha fill, so the frame is exactly columns 0 and 1.
    EXPECT_EQ (image.getPixelAt (2, 20).getAlpha(), 0x80);

    // The 3-pixel gaps stay empty: no background is drawn behind the tabs.
    for (int x = 60; x < 63; ++x)
        EXPECT_TRUE (pixelIs (image, x, 10, juce::Colours::transparentBlack));
}

TEST (TabStyle, TextIsWhiteAtEightTenthsUnlessFrontHoveredOrPressed)
{
    ModulationTabs tabs;
    // Over black, a text pixel that the glyphs cover fully reads fill + (255 - fill) x alpha.
    const auto brightestText = [&] (int index, bool over, bool down)
    { return brightest (tabs.drawTab (index, over, down), textArea, whiteness); };
    const auto expected = [&] (int index, float alpha)
    {
        // The fill's red channel at (4, 20), read over black for the same tab.
        const int fill = tabs.drawTab (index, false, false).getPixelAt (4, 20).getRed();
        // Example: a fill whose red reads 3 gives 3 + 252 x 0.8 = 204.6 for non-front text, and
        // 255 at full alpha.
        return fill + (255 - fill) * alpha;
    };

    EXPECT_NEAR (brightestText (1, true, false), expected (1, 1.0f), 1);
    EXPECT_NEAR (brightestText (1, false, true), expected (1, 1.0f), 1);
    // This case gets a wider tolerance than the full-alpha ones, since the partial alpha adds its
    // own rounding.
    EXPECT_NEAR (brightestText (1, false, false), expected (1, 0.8f), 2);
    EXPECT_NEAR (brightestText (0, false, false), expected (0, 1.0f), 1) << "the front tab";

    // Disabled tabs look like enabled ones.
    tabs.bar.getTabButton (1)->setEnabled (false);
    EXPECT_NEAR (brightestText (1, false, false), expected (1, 0.8f), 2);
}

TEST (TabStyle, HoverAndPressChangeOnlyTheText)
{
    ModulationTabs tabs;
    const auto still = tabs.drawTab (2, false, false);
    const auto hovered = tabs.drawTab (2, true, true);
    // These points cover the left frame, the inner column of the right frame, the bottom frame and
    // the fill below the text, so none of them touches the text.
    for (const auto& p : {juce::Point<int> {0, 10}, {1, 12}, {58, 3}, {4, 21}, {30, 22}})
        EXPECT_EQ (still.getPixelAt (p.x, p.y), hovered.getPixelAt (p.x, p.y)) << p.toString();
    EXPECT_GT (brightest (hovered, textArea, whiteness), brightest (still, textArea, whiteness));
}

TEST (TabStyle, TransparentTabShowsOnlyItsText)
{
    ModulationTabs tabs;
    auto image = paint (tabs.bar);
    // The left edge of the fifth, transparent tab: 4 x 63 = 252.
    const int x = 4 * 63;
    EXPECT_TRUE (pixelIs (image, x, 10, juce::Colours::transparentBlack));
    EXPECT_TRUE (pixelIs (image, x + 4, 20, juce::Colours::transparentBlack));
    // The text alone gives alpha above 150, while the frame and fill around it stay empty.
    EXPECT_GT (brightest (image, textArea + juce::Point<int> (x, 0), [] (juce::Colour c) { return int (c.getAlpha()); }), 150);

    // Once the transparent tab is in front, its frame turns white even though its own colour draws
    // nothing.
    tabs.bar.setCurrentTabIndex (4, false);
    image = paint (tabs.bar);
    savePicture (image, "modulation-tabs-transparent-front");
    EXPECT_TRUE (pixelIs (image, x, 10, juce::Colours::white));
    EXPECT_TRUE (pixelIs (image, x + 30, 23, juce::Colours::white));
}

TEST (TabStyle, BarTextColourReplacesTheWhiteText)
{
    ModulationTabs tabs;
    // Set on the bar, not the look-and-feel, and used only for the front tab's text.
    tabs.bar.setColour (juce::TabbedButtonBar::frontTextColourId, juce::Colours::red);
    const auto front = tabs.drawTab (0, false, false);
    const auto other = tabs.drawTab (1, false, false);
    const auto green = [] (juce::Colour c) { return int (c.getGreen()); };
    const int fillGreen = front.getPixelAt (4, 20).getGreen();
    EXPECT_GT (brightest (front, textArea, whiteness), 200);
    // Pure red text has no green, so it can only lower the green channel below what the fill alone
    // gives.
    EXPECT_LE (brightest (front, textArea, green), fillGreen) << "red text darkens the green of the fill";
    EXPECT_GT (brightest (other, textArea, green), 200) << "other tabs keep their white text";
}
