#pragma once

#include "editor/FineSlider.h"
#include "lookandfeel/CustomDial.h"
#include "processor/TorvaneAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace torvane
{
// The controls of one LFO: a rate dial shown either as a free rate or as a tempo division, a
// phase dial, a small waveform knob and the button that switches between free and synced
// rate. Each control is bound to LFO n's parameter ("lfo" + n + "rate", ...); the panel's own
// look-and-feel carries the LFO's accent colour. The panel draws nothing itself: the editor's
// background shows its frame and labels.
class LFOController : public juce::Component
{
public:
    LFOController (TorvaneAudioProcessor& processor, int lfoIndex);
    ~LFOController() override;

    void resized() override;
    void paint (juce::Graphics&) override {}

    // LFO 1's accent, and the one of LFO 2 and of any other index.
    static constexpr juce::uint32 lfo1Accent = palette::lfo1;
    static constexpr juce::uint32 lfo2Accent = palette::lfo2;

    // The panel's controls, for tests and for the window's focus order.
    juce::Slider& getRateSlider() noexcept { return rateSlider; }
    juce::Slider& getSyncRateSlider() noexcept { return syncRateSlider; }
    juce::Slider& getPhaseSlider() noexcept { return phaseSlider; }
    juce::Slider& getWaveformSlider() noexcept { return waveformSlider; }
    juce::TextButton& getSyncButton() noexcept { return syncButton; }

    // A full sweep of the waveform knob takes this many pixels of drag.
    static constexpr int waveformDragPixels = 80;

private:
    void updateSync();

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    std::unique_ptr<SliderAttachment> attach (juce::Slider&, const char* suffix);

    TorvaneAudioProcessor& processor;
    const int lfoIndex;
    CustomDial lookAndFeel;

    // Children in the order they are added: the tests and the editor rely on it.
    FineSlider rateSlider, syncRateSlider, phaseSlider, waveformSlider;
    juce::TextButton syncButton;

    std::unique_ptr<SliderAttachment> rateAttachment, syncRateAttachment, phaseAttachment, waveformAttachment;
    std::unique_ptr<ButtonAttachment> syncAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LFOController)
};
} // namespace torvane
