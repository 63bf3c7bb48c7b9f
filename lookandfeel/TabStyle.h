#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvane
{
// The modulation tab bar's style: narrow translucent tabs in their own colour, 3 pixels apart,
// with a white frame round the selected one and white text.
class TabStyle : public juce::LookAndFeel_V4
{
public:
    static constexpr int tabWidth = 60;
    static constexpr int tabGap = 3;

    TabStyle();

    int getTabButtonOverlap (int tabDepth) override;
    int getTabButtonBestWidth (juce::TabBarButton&, int tabDepth) override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    void drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int width, int height) override;
};
} // namespace torvane
