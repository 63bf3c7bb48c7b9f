#pragma once

#include "processor/view/EngineView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace torvane
{
// The grains playing now, drawn over a line editor as the engine published them at the end of
// its newest block: each paint takes the newest grains, so the scrolling waveform's repaint every
// 33 ms moves them. When no new block has come for a while (the host stopped processing), they
// vanish instead of standing still. It lets every mouse event through to the line editor below.
//
// A grain's mark: a disc centred where the grain reads on the timeline, at the height the line is
// drawn there. Its diameter grows with the grain's gain on the gain line's 40 dB scale, from 3
// pixels (-40 dB and below) to 11 (0 dB); its colour runs from white in the centre to orange for
// channel 0 (left) and cyan for channel 1 (right). A tail twice the diameter long trails it on the
// side it reads away from: a forward grain reads towards newer input (left), so its tail points
// right; a reversed grain's tail points left.
class GrainMarksView : public juce::Component
{
public:
    // placeOnLine gives the pixel centre of a mark at a timeline position.
    GrainMarksView (EngineView& engine, std::function<juce::Point<float> (float position)> placeOnLine);

    void paint (juce::Graphics&) override;
    void visibilityChanged() override;

    static constexpr float grainMinDiameter = 3.0f;
    static constexpr float grainMaxDiameter = 11.0f;
    static constexpr float grainTailPerDiameter = 2.0f;
    static inline const juce::Colour grainCentreColour {0xffffffff};
    static inline const juce::Colour grainLeftColour {0xffff9020};
    static inline const juce::Colour grainRightColour {0xff20c8ff};

    static constexpr double staleGrainsMs = 250.0;

    static float grainDiameter (float gain) noexcept;
    static juce::Colour grainColour (float pan) noexcept;

    // Where the grain marks are drawn now: each one's centre and diameter, after the last paint
    // (none while the view is hidden).
    struct DrawnGrain
    {
        juce::Point<float> centre;
        float diameter;
        bool reversed;
    };
    int getNumDrawnGrains() const noexcept { return numGrainMarks; }
    DrawnGrain getDrawnGrain (int index) const noexcept;

private:
    EngineView& engine;
    const std::function<juce::Point<float> (float)> placeOnLine;

    GrainDisplay::Marks grainMarks {};
    int numGrainMarks = 0;
    std::uint32_t lastGrainBlock = 0;
    double lastNewGrainsMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GrainMarksView)
};
} // namespace torvane
