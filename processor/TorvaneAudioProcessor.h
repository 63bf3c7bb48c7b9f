#pragma once

#include "processor/CurrentPreset.h"
#include "processor/EditorSize.h"
#include "processor/HistoryFileLoader.h"
#include "processor/HostStateNotifier.h"
#include "processor/LineViewSettings.h"
#include "processor/PluginState.h"
#include "processor/engine/Granulator.h"
#include "processor/view/EngineView.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace torvane
{
class TorvaneAudioProcessor : public juce::AudioProcessor,
                              private juce::AudioProcessorValueTreeState::Listener,
                              private juce::AsyncUpdater
{
public:
    TorvaneAudioProcessor();
    ~TorvaneAudioProcessor() override;

    const juce::String getName() const override { return "Torvane"; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override; // defined with the editor, in editor/

    // The factory bank is the host's list of programs.
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    // As setStateInformation, and says why a state was refused ("it was saved by a later
    // version ..."), or nothing when it was restored.
    juce::String restoreState (const void* data, int sizeInBytes);

    // Loads a preset's saved state (read by the state reader) through the same checks as a
    // host's restore; the window keeps its size. False, changing nothing, when it is not usable.
    // program is the preset's factory index, or -1 for a user preset. Message thread only.
    bool loadPreset (const juce::ValueTree& state, const juce::String& name, int program = -1);

    // The preset last loaded or restored, and whether the settings differ from it now.
    juce::String getPresetName() const { return currentPreset.name(); }
    bool isPresetEdited() { return currentPreset.isEdited (*this, granulator.lines()); }
    bool isUserPreset() const { return currentPreset.program() < 0 && currentPreset.name().isNotEmpty(); }

    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return parameters; }
    Granulator& getGranulator() noexcept { return granulator; }

    // The editor's read-only view of the engine.
    EngineView& getEngineView() noexcept { return engineView; }

    // The editor window's last size: saved with the state and taken by the next window. The
    // window writes it on the message thread; a host may save the state on another.
    EditorSize getEditorSize() const noexcept { return {editorSizeStep.load (std::memory_order_relaxed)}; }
    void setEditorSize (EditorSize size);

    // How the window shows the lines (grain marks, snapping): saved with the state, like its size.
    LineViewSettings& getLineViewSettings() noexcept { return lineView; }

    // Tells the host that the window changed the plug-in's state outside the parameters and the
    // lines (which it follows itself), so that the session is marked as modified. Message thread.
    void stateEditedInWindow() { hostNotifier.stateEdited(); }

    // Message thread. Decoded audio (a loaded file) becomes the history the grains play, and
    // Freeze turns on so that it stays; it is saved with the project like any frozen history.
    void loadAudioIntoHistory (const juce::AudioBuffer<float>& audio, double sampleRate);

    // Message thread. The same for a WAV, AIFF or FLAC file, read, checked, decoded and
    // resampled on a thread of its own; the loader's status says how it went. A load still
    // running when the processor goes is abandoned.
    void loadAudioFile (const juce::File& file) { historyFileLoader.load (file, granulator.getSampleRate()); }
    const HistoryFileLoader& getHistoryFileLoader() const noexcept { return historyFileLoader; }

    // Makes every random draw of the engine repeat for the same seed (tests, offline renders).
    void setRandomSeed (std::uint64_t seed) noexcept { granulator.setRandomSeed (seed); }

private:
    void handleAsyncUpdate() override;
    void apply (pluginState::Restored& restored);
    void parameterChanged (const juce::String& parameterId, float newValue) override;
    void loadFrozenHistory (HistorySnapshot history);

    juce::AudioProcessorValueTreeState parameters;
    Granulator granulator;
    EngineView engineView {granulator};
    HostStateNotifier hostNotifier {*this, granulator.lines()};
    std::atomic<int> editorSizeStep {EditorSize::defaultStep};
    LineViewSettings lineView {hostNotifier};
    CurrentPreset currentPreset;
    std::atomic<int> pendingProgram {-1}; // a program a host chose off the message thread
    // Last, so that it stops before anything it delivers to goes.
    HistoryFileLoader historyFileLoader {[this] (HistorySnapshot history) { loadFrozenHistory (std::move (history)); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvaneAudioProcessor)
};
} // namespace torvane
