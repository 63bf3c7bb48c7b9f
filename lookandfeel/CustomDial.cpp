/*
 * Draws the plug-in's dials, vertical sliders, buttons, combo boxes, labels and tabs in one dark
 * panel colour with black 2-pixel outlines. The constructor sets the colour ids that the base
 * look-and-feel's own drawing reads, so parts it still draws, such as popup menus and slider text
 * boxes, match. Path strokes go through one local helper, so joints and ends agree. Tab text is
 * coloured and laid out by the shared tabText functions.
 */
#include "lookandfeel/CustomDial.h"

#include "lookandfeel/TabText.h"

namespace torvane
{
namespace
{
    // Used for every outline, ring and chevron drawn here.
    constexpr float outlineThickness = 2.0f;
    // The thumb drawn over the bar is 8 pixels wide as well, so it spans the bar exactly.
    constexpr float sliderBarThickness = 8.0f;
    constexpr float tabCornerRadius = 10.0f;

    // Mitred joints and butt ends, the framework's defaults, for every stroke of this style.
    void stroke (juce::Graphics& g, const juce::Path& path, float thickness)
    {
        g.strokePath (path, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    // A single segment drawn as a path, so it gets the helper's butt ends and the bar stops
    // exactly at its two end points.
    void strokeLine (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, float thickness)
    {
        juce::Path line;
        line.startNewSubPath (from);
        line.lineTo (to);
        stroke (g, line, thickness);
    }
} // namespace

CustomDial::CustomDial()
{
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (panelColour));
    setColour (juce::TextButton::buttonColourId, juce::Colour (panelColour));
    // This must be kept in step with accentColour by hand, because a toggled button is filled with
    // this colour.
    setColour (juce::TextButton::buttonOnColourId, accentColour.darker (0.2f));
    setColour (juce::ComboBox::outlineColourId, juce::Colour (outlineColour));
    // It is transparent, so the 1-pixel edges that drawTabButton paints do not show unless a
    // component sets its own tab outline colour.
    setColour (juce::TabbedButtonBar::tabOutlineColourId, juce::Colour (0x00000000));
    setColour (juce::Slider::thumbColourId, juce::Colour (0xff35bde3));
    setColour (juce::Slider::backgroundColourId, juce::Colour (panelColour));
    setColour (juce::Slider::trackColourId, juce::Colour (0x8835bde3));
}

void CustomDial::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                       bool isMouseOverButton, bool isButtonDown)
{
    // Focus raises the saturation and its absence lowers it, and a disabled button is drawn half
    // transparent. Hover then shifts the colour slightly towards contrast, and a press shifts it
    // further.
    auto base = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f)
                    .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);
    if (isButtonDown || isMouseOverButton)
        base = base.contrasting (isButtonDown ? 0.2f : 0.05f);

    const auto bounds = button.getLocalBounds().toFloat();
    g.setColour (base);
    g.fillRect (bounds);
    // This is the combo-box outline colour, which the constructor sets to black, so buttons and
    // combo boxes share one border.
    g.setColour (button.findColour (juce::ComboBox::outlineColourId));
    g.drawRect (bounds, outlineThickness);
}

void CustomDial::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const juce::Rectangle<float> bounds (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height));
    g.setColour (juce::Colour (panelColour));
    g.fillRect (bounds);
    g.setColour (juce::Colour (outlineColour));
    g.drawRect (bounds, outlineThickness);

    // A downward chevron in the 20 pixels at the right.
    const auto w = static_cast<float> (width);
    // Halved in integers, so a box 25 pixels tall centres the chevron on row 12.
    const auto cy = static_cast<float> (height / 2);
    juce::Path arrow;
    arrow.startNewSubPath (w - 19.0f, cy - 2.0f);
    arrow.lineTo (w - 12.0f, cy + 3.0f);
    arrow.lineTo (w - 5.0f, cy - 2.0f);
    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 0.9f : 0.2f));
    stroke (g, arrow, outlineThickness);
}

void CustomDial::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // Leaves 22 pixels at the right for the chevron drawn by drawComboBox, and 1 pixel above and
    // below.
    label.setBounds (5, 1, box.getWidth() - 22, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

void CustomDial::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    // While the label is being edited, its text editor shows the text, so only the background and
    // the outline are painted.
    if (! label.isBeingEdited())
    {
        const float alpha = label.isEnabled() ? 1.0f : 0.5f;
        const auto font = getLabelFont (label);
        const auto textArea = label.getBorderSize().subtractedFrom (label.getLocalBounds());
        // As many lines as whole font heights fit, but at least one: an 11-pixel font in an area
        // 25 pixels tall allows 2.
        const int maxLines = juce::jmax (1, static_cast<int> (static_cast<float> (textArea.getHeight()) / font.getHeight()));

        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
        g.setFont (font);
        g.drawFittedText (label.getText(), textArea, label.getJustificationType(), maxLines, label.getMinimumHorizontalScale());
    }

    // The outline stays at full strength while editing and when disabled.
    g.setColour (label.findColour (juce::Label::outlineColourId));
    g.drawRect (label.getLocalBounds().toFloat(), outlineThickness);
}

juce::Font CustomDial::getLabelFont (juce::Label&) { return juce::Font (labelFontHeight, juce::Font::plain); }

void CustomDial::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float, float,
                                   juce::Slider::SliderStyle, juce::Slider& slider)
{
    // Always a vertical bar: the value is a signed amount around the middle position.
    const float cx = static_cast<float> (x) + 0.5f * static_cast<float> (width);
    const auto top = static_cast<float> (y);
    const auto bottom = static_cast<float> (y + height);
    const float middle = top + 0.5f * static_cast<float> (height);

    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    strokeLine (g, {cx, bottom}, {cx, top}, sliderBarThickness);

    g.setColour (slider.findColour (juce::Slider::trackColourId));
    strokeLine (g, {cx, middle}, {cx, sliderPos}, sliderBarThickness);

    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    // An 8 x 4 thumb centred vertically on sliderPos.
    g.fillRect (juce::Rectangle<float> (cx - 4.0f, sliderPos - 2.0f, 8.0f, 4.0f));
}

void CustomDial::drawRotarySlider (juce::Graphics& g, int, int, int width, int height, float sliderPos, float rotaryStartAngle,
                                   float rotaryEndAngle, juce::Slider&)
{
    // The dial sits in the square at the top-left corner of the area, whatever x and y say.
    const auto radius = static_cast<float> (juce::jmin (width / 2, height / 2));
    // The body is 1.6 R across and centred on (R, R). That leaves a gap 0.2 R wide, where the
    // rings at 0.95 R are drawn.
    const juce::Rectangle<float> body (0.2f * radius, 0.2f * radius, 1.6f * radius, 1.6f * radius);

    g.setColour (juce::Colour (panelColour));
    g.fillEllipse (body);
    g.setColour (juce::Colour (outlineColour));
    g.drawEllipse (body, outlineThickness);

    // sliderPos is the proportion 0..1 through the range, so 0.5 points midway between the start
    // and end angles.
    const float angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);

    // Small knobs have no room for the rings.
    if (height > 30)
    {
        const auto ringRadius = static_cast<float> (0.95 * static_cast<double> (radius));
        juce::Path ring;
        ring.addCentredArc (radius, radius, ringRadius, ringRadius, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
        stroke (g, ring, outlineThickness);

        ring.clear();
        ring.addCentredArc (radius, radius, ringRadius, ringRadius, 0.0f, rotaryStartAngle, angle, true);
        g.setColour (accentColour);
        stroke (g, ring, outlineThickness);
    }

    // Pointing straight up it spans 0.1 R to 0.7 R from the centre.
    juce::Path pointer;
    // The pointer is built around the origin, so the rotation turns it about the dial centre once
    // it is moved to (R, R).
    pointer.addRectangle (-1.0f, -0.7f * radius, 2.0f, 0.6f * radius);
    pointer.applyTransform (juce::AffineTransform::rotation (angle).translated (radius, radius));
    g.setColour (accentColour);
    g.fillPath (pointer);
}

juce::Label* CustomDial::createSliderTextBox (juce::Slider& slider)
{
    // The base text box, given the panel background and the black outline that drawLabel paints.
    auto* box = juce::LookAndFeel_V2::createSliderTextBox (slider);
    box->setColour (juce::Label::backgroundColourId, juce::Colour (panelColour));
    box->setColour (juce::Label::outlineColourId, juce::Colour (outlineColour));
    return box;
}

// Every tab gets the same width, whatever its text.
int CustomDial::getTabButtonBestWidth (juce::TabBarButton&, int) { return tabWidth; }

void CustomDial::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown)
{
    const auto area = button.getActiveArea();
    const auto orientation = button.getTabbedButtonBar().getOrientation();
    const auto tabColour = button.getTabBackgroundColour();

    // Rounded top corners, a straight bottom edge, the same for every orientation.
    const auto w = static_cast<float> (button.getWidth());
    const auto h = static_cast<float> (button.getHeight());
    juce::Path outline;
    // The outline runs up, across and down without closing, so createPathWithRoundedCorners rounds
    // only the two top corners. Closing it afterwards adds the straight bottom edge.
    outline.startNewSubPath (1.0f, h);
    outline.lineTo (1.0f, 1.0f);
    outline.lineTo (w - 1.0f, 1.0f);
    outline.lineTo (w - 1.0f, h);
    auto shape = outline.createPathWithRoundedCorners (tabCornerRadius);
    shape.closeSubPath();

    g.setColour (button.getToggleState() ? juce::Colour (frontTabColour) : tabColour);
    g.fillPath (shape);
    g.setColour (juce::Colour (outlineColour));
    stroke (g, shape, outlineThickness);

    g.setColour (button.findColour (juce::TabbedButtonBar::tabOutlineColourId));
    // Every side except the one facing the tabbed content gets a 1-pixel line. Each strip is
    // removed from edges before the next is drawn, so the lines do not overlap at the corners.
    auto edges = area;
    if (orientation != juce::TabbedButtonBar::TabsAtBottom)
        g.fillRect (edges.removeFromTop (1));
    if (orientation != juce::TabbedButtonBar::TabsAtTop)
        g.fillRect (edges.removeFromBottom (1));
    if (orientation != juce::TabbedButtonBar::TabsAtRight)
        g.fillRect (edges.removeFromLeft (1));
    if (orientation != juce::TabbedButtonBar::TabsAtLeft)
        g.fillRect (edges.removeFromRight (1));

    // A disabled tab's text is drawn at 0.3 alpha, a hovered or pressed tab's at 1.0, and any
    // other at 0.8. The fallback colour is black or white, whichever contrasts fully with the tab.
    const float alpha = ! button.isEnabled() ? 0.3f : ((isMouseOver || isMouseDown) ? 1.0f : 0.8f);
    const auto textColour = tabText::resolveColour (button, *this, tabColour.contrasting (1.0f).withMultipliedAlpha (alpha));

    const auto textArea = button.getTextArea().toFloat();
    float length = textArea.getWidth();
    float depth = textArea.getHeight();
    auto transform = juce::AffineTransform::translation (textArea.getX(), textArea.getY());
    // Side tabs turn the text a quarter turn. On the left it reads upwards, so the origin moves to
    // the text area's bottom-left corner.
    if (orientation == juce::TabbedButtonBar::TabsAtLeft)
        transform = juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi)
                        .translated (textArea.getX(), textArea.getBottom());
    else if (orientation == juce::TabbedButtonBar::TabsAtRight)
        transform = juce::AffineTransform::rotation (juce::MathConstants<float>::halfPi)
                        .translated (textArea.getRight(), textArea.getY());
    // Length is measured along the text, so on vertical bars the area's width and height swap.
    if (button.getTabbedButtonBar().isVertical())
        std::swap (length, depth);

    // The transform is added just before drawing, so tabText::draw lays the text out at the origin
    // of the rotated frame.
    g.addTransform (transform);
    tabText::draw (g, button, length, depth, textColour);
}

// Nothing is drawn behind the front tab, so the bar's background stays as it is.
void CustomDial::drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int, int) {}
} // namespace torvane
