#include "lookandfeel/TabStyle.h"

#include "lookandfeel/TabText.h"

namespace torvane
{
TabStyle::TabStyle() { setColour (juce::TabbedButtonBar::tabOutlineColourId, juce::Colour (0x00000000)); }

// A negative overlap leaves a gap between neighbouring tabs.
int TabStyle::getTabButtonOverlap (int) { return -tabGap; }

int TabStyle::getTabButtonBestWidth (juce::TabBarButton&, int) { return tabWidth; }

void TabStyle::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown)
{
    const auto area = button.getActiveArea();
    const auto tabColour = button.getTabBackgroundColour();
    const bool front = button.getToggleState();

    g.setColour (tabColour.withMultipliedAlpha (0.5f));
    g.fillRect (area);

    g.setColour (front ? juce::Colours::white : tabColour);
    g.drawRect (area.toFloat(), 2.0f);

    // Hover and press only brighten the text; a disabled tab looks like an enabled one.
    const float alpha = (front || isMouseOver || isMouseDown) ? 1.0f : 0.8f;
    const auto textColour = tabText::resolveColour (button, *this, juce::Colours::white.withMultipliedAlpha (alpha));

    // Horizontal bars only: the text area starts at the button's origin, so no transform.
    const auto textArea = button.getTextArea().toFloat();
    tabText::draw (g, button, textArea.getWidth(), textArea.getHeight(), textColour);
}

void TabStyle::drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int, int) {}
} // namespace torvane
