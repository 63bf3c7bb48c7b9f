/*
 * Builds one LFO panel. It creates four dials and a sync button, binds each to LFO lfoIndex's
 * parameter where that parameter exists, styles them with the panel's own look-and-feel and places
 * them at fixed rectangles from editorLayout. The sync button's toggle state, fed by its
 * attachment, decides through updateSync which rate dial shows in their shared place.
 */
#include "editor/LFOController.h"

#include "editor/ControlTooltips.h"
#include "editor/EditorLayout.h"
#include "processor/Parameters.h"

namespace torvane
{
LFOController::LFOController (TorvaneAudioProcessor& owner, int index) : processor (owner), lfoIndex (index)
{
    for (auto* control :
         std::initializer_list<juce::Component*> {&rateSlider, &syncRateSlider, &phaseSlider, &waveformSlider, &syncButton})
        addAndMakeVisible (control);

    rateAttachment = attach (rateSlider, "rate");
    syncRateAttachment = attach (syncRateSlider, "syncRate");
    phaseAttachment = attach (phaseSlider, "phase");
    waveformAttachment = attach (waveformSlider, "waveform");
    // An index without LFO parameters leaves the button unbound.
    auto& state = processor.getValueTreeState();
    if (state.getParameter (ids::lfo (lfoIndex, "sync")) != nullptr)
        syncAttachment = std::make_unique<ButtonAttachment> (state, ids::lfo (lfoIndex, "sync"), syncButton);

    // At this point every child is one of the five controls, so each takes the panel's
    // look-and-feel.
    for (int i = 0; i < getNumChildComponents(); ++i)
        getChildComponent (i)->setLookAndFeel (&lookAndFeel);

    // The accent is set before the on-colour is derived from it; index 1 takes LFO 1's colour and
    // any other index LFO 2's.
    lookAndFeel.accentColour = juce::Colour (lfoIndex == 1 ? lfo1Accent : lfo2Accent);
    lookAndFeel.setColour (juce::TextButton::buttonOnColourId, lookAndFeel.accentColour.darker (0.2f));

    // The five waveforms are quick to step through.
    waveformSlider.setMouseDragSensitivity (waveformDragPixels);

    // The sync parameter alone decides which rate dial shows: the attachment reports every
    // change of it, from a click or from the host, as a click.
    syncButton.setClickingTogglesState (true);
    syncButton.setButtonText ("Sync");
    syncButton.onClick = [this] { updateSync(); };
    // Any attachment set the button's state before onClick existed, so the visible dial is matched
    // to it once here.
    updateSync();

    // All four sliders, the waveform knob included, turn by vertical drag.
    for (auto* slider : {&rateSlider, &syncRateSlider, &phaseSlider, &waveformSlider})
        slider->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    for (auto* dial : {&rateSlider, &syncRateSlider, &phaseSlider})
    {
        dial->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 18);
        dial->updateText();
    }
    waveformSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

    const auto name = "LFO " + juce::String (lfoIndex);
    tooltips::describe (rateSlider, name + " Rate", juce::String ("Its free rate. ") + tooltips::dialGestures);
    tooltips::describe (syncRateSlider, name + " Sync Rate",
                        juce::String ("Its length in bars and notes of the host's tempo. ") + tooltips::dialGestures);
    tooltips::describe (phaseSlider, name + " Phase", juce::String ("Where in its cycle it starts. ") + tooltips::dialGestures);
    tooltips::describe (waveformSlider, name + " Waveform",
                        "Sine, triangle, square, saw or random steps. Drag up or down to step through them.");
    tooltips::describe (syncButton, name + " Sync", "Off: a free rate in Hz. On: locked to the host's tempo. Click to switch.");
}

// The attachments go first, then the controls, and the look-and-feel last.
LFOController::~LFOController() = default;

std::unique_ptr<LFOController::SliderAttachment> LFOController::attach (juce::Slider& slider, const char* suffix)
{
    auto& state = processor.getValueTreeState();
    // The id comes from ids::lfo with this panel's index; a missing parameter returns null, which
    // leaves that dial unbound.
    const juce::String id = ids::lfo (lfoIndex, suffix);
    if (state.getParameter (id) == nullptr)
        return nullptr;
    return std::make_unique<SliderAttachment> (state, id, slider);
}

void LFOController::updateSync()
{
    const bool synced = syncButton.getToggleState();
    // Both rate dials share one rectangle, so exactly one of them is visible.
    rateSlider.setVisible (! synced);
    syncRateSlider.setVisible (synced);
    // The button names the mode in force: "Sync" when synced, "Hz" when free.
    syncButton.setButtonText (synced ? "Sync" : "Hz");
}

// Fixed places, whatever the panel's size.
void LFOController::resized()
{
    rateSlider.setBounds (editorLayout::lfoRateDial);
    syncRateSlider.setBounds (editorLayout::lfoRateDial);
    phaseSlider.setBounds (editorLayout::lfoPhaseDial);
    waveformSlider.setBounds (editorLayout::lfoWaveformKnob);
    syncButton.setBounds (editorLayout::lfoSyncButton);
}
} // namespace torvane
