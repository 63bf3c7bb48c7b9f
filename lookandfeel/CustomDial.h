#pragma once

#include "lookandfeel/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvane
{
// The plug-in's flat dark control style: dark round dials with a value ring and pointer in the
// accent colour, vertical sliders whose bar grows from the middle, flat buttons, combo boxes and
// text boxes with black 2-pixel outlines, and tabs with rounded top corners.
class CustomDial : public juce::LookAndFeel_V4
{
public:
    // The value ring and pointer of dials. An owner that changes it sets
    // TextButton::buttonOnColourId again to the new accent darkened by 0.2.
    juce::Colour accentColour {palette::accent};

    static constexpr juce::uint32 panelColour = 0xff181818;
    static constexpr juce::uint32 outlineColour = 0xff000000;
    static constexpr juce::uint32 frontTabColour = 0xff0392bb;
    static constexpr float labelFontHeight = 11.0f;
    static constexpr int tabWidth = 76;

    CustomDial();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool isMouseOverButton,
                               bool isButtonDown) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonWidth,
                       int buttonHeight, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float rotaryStartAngle,
                           float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    int getTabButtonBestWidth (juce::TabBarButton&, int tabDepth) override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    void drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int width, int height) override;
};
} // namespace torvane
