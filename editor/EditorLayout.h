#pragma once

#include <juce_graphics/juce_graphics.h>

namespace torvane
{
// Where the editor window's children sit, in layout units: window pixels at the smallest size,
// 640 x 480. A larger window scales the whole layout, so it stays a table of fixed rectangles;
// the background picture is drawn around the same numbers (tools/artwork), which keeps labels
// and frames in line with the controls.
namespace editorLayout
{
    inline constexpr int width = 640;
    inline constexpr int height = 480;

    inline const juce::Rectangle<int> scrollingWaveform {35, 84, 588, 104};
    inline const juce::Rectangle<int> propertyTabs {35, 58, 570, 28};
    inline const juce::Rectangle<int> modulationTabs {133, 193, 252, 24}; // four 60-pixel tabs 3 apart
    inline const juce::Rectangle<int> lineControls {37, 86, 584, 100};
    inline const juce::Rectangle<int> timelineMarkers {41, 86, 576, 6};
    inline const juce::Rectangle<int> grainLengthDial {38, 366, 80, 98};
    inline const juce::Rectangle<int> grainDensityDial {157, 366, 80, 98};
    inline const juce::Rectangle<int> wetGainDial {525, 366, 80, 98};
    inline const juce::Rectangle<int> dryGainDial {403, 366, 80, 98};
    inline const juce::Rectangle<int> offsetSliders {17, 82, 16, 108};
    inline const juce::Rectangle<int> windowBox {275, 445, 90, 18};
    inline const juce::Rectangle<int> lfoPanel1 {80, 250, 240, 100};
    inline const juce::Rectangle<int> lfoPanel2 {395, 250, 240, 100};
    inline const juce::Rectangle<int> windowShape {275, 375, 90, 60};
    inline const juce::Rectangle<int> freezeButton {523, 52, 100, 34};
    inline const juce::Rectangle<int> grainMarksButton {390, 195, 52, 22};
    inline const juce::Rectangle<int> timelineLabel {446, 198, 50, 14};
    inline const juce::Rectangle<int> snapButton {496, 195, 40, 22};
    inline const juce::Rectangle<int> timeButton {540, 195, 66, 22};
    inline const juce::Rectangle<int> versionText {290, 38, 50, 11};
    inline const juce::Rectangle<int> presetBar {345, 20, 278, 24};

    // Inside an LFO panel: the rate dial (the synced-rate dial shares its place), the phase dial,
    // the waveform knob and the sync button.
    inline const juce::Rectangle<int> lfoRateDial {0, 0, 60, 78};
    inline const juce::Rectangle<int> lfoPhaseDial {154, 0, 60, 78};
    inline const juce::Rectangle<int> lfoWaveformKnob {92, 9, 30, 30};
    inline const juce::Rectangle<int> lfoSyncButton {82, 60, 50, 18};
} // namespace editorLayout
} // namespace torvane
