#include "processor/TorvaneAudioProcessor.h"

#include "modulation/LineDefaults.h"
#include "processor/FactoryPresets.h"
#include "processor/Parameters.h"
#include "processor/engine/HistoryCodec.h"
#include "processor/engine/HistoryFromAudio.h"

namespace torvane
{
TorvaneAudioProcessor::TorvaneAudioProcessor()
    // Both buses are active by default: every format then runs the effect in stereo without
    // relying on the host to switch the buses on.
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, pluginState::stateType, createParameterLayout())
{
    granulator.connect (liveValues (parameters));
    parameters.addParameterListener (ids::dryGain, this);
    parameters.addParameterListener (ids::wetGain, this);
    // The starting state is the bank's first preset, "Init".
    currentPreset.remember (getProgramName (0), 0, false, *this, granulator.lines());
}

TorvaneAudioProcessor::~TorvaneAudioProcessor()
{
    cancelPendingUpdate();
    parameters.removeParameterListener (ids::dryGain, this);
    parameters.removeParameterListener (ids::wetGain, this);
}

bool TorvaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    auto supported = [] (const juce::AudioChannelSet& set) { return set.size() == 1 || set.size() == 2; };
    return supported (layout.getMainInputChannelSet()) && supported (layout.getMainOutputChannelSet());
}

void TorvaneAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    granulator.prepare (sampleRate, maximumExpectedSamplesPerBlock);
}

void TorvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Before the first preparation there is no history: the input passes untouched.
    if (! granulator.isPrepared())
        return;

    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    const int inputChannels = getTotalNumInputChannels();
    const int outputChannels = getTotalNumOutputChannels();

    // A mono input feeds both sides of a stereo output; other surplus outputs are silent.
    for (int ch = inputChannels; ch < outputChannels; ++ch)
    {
        if (inputChannels == 1 && ch == 1)
            buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);
        else
            buffer.clear (ch, 0, numSamples);
    }

    auto* host = getPlayHead();
    granulator.process (buffer, outputChannels,
                        host != nullptr ? host->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo> {});
}

void TorvaneAudioProcessor::parameterChanged (const juce::String& parameterId, float newValue)
{
    if (parameterId == ids::dryGain)
        granulator.setDryGain (newValue);
    else if (parameterId == ids::wetGain)
        granulator.setWetGain (newValue);
}

void TorvaneAudioProcessor::setEditorSize (EditorSize size)
{
    if (editorSizeStep.exchange (size.step, std::memory_order_relaxed) != size.step)
        hostNotifier.stateEdited();
}

void TorvaneAudioProcessor::loadAudioIntoHistory (const juce::AudioBuffer<float>& audio, double sampleRate)
{
    loadFrozenHistory (historyFromAudio (audio, sampleRate));
}

void TorvaneAudioProcessor::loadFrozenHistory (HistorySnapshot history)
{
    if (history.numFrames() == 0)
        return;
    // Frozen first, so that no block writes the input over the loaded history.
    if (auto* freeze = parameters.getParameter (ids::freeze))
        freeze->setValueNotifyingHost (1.0f);
    granulator.loadHistory (std::move (history));
    // The texture is part of the project now: the host should ask before it is lost.
    hostNotifier.stateEdited();
}

namespace
{
    // The preset a state was made from, kept beside the settings; older builds ignore both.
    const juce::Identifier presetId {"preset"};
    const juce::Identifier presetEditedId {"presetEdited"};
} // namespace

void TorvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto history = granulator.frozenHistory();
    const auto packed = history.has_value() ? historyCodec::pack (*history) : historyCodec::Packed {};
    auto state = pluginState::capture (parameters, granulator.lines(), {getEditorSize(), lineView.get()}, packed.element);
    state.setProperty (presetId, currentPreset.name(), nullptr);
    state.setProperty (presetEditedId, isPresetEdited(), nullptr);
    destData = pluginState::toBinary (state, packed.bytes);
}

void TorvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes) { restoreState (data, sizeInBytes); }

juce::String TorvaneAudioProcessor::restoreState (const void* data, int sizeInBytes)
{
    // Nothing changes unless the whole state could be read and checked. Hosts hand back the
    // binary wrapping; the Standalone's "Load a saved state" hands over a file as it is, which
    // may also be a readable XML preset.
    const auto saved = data != nullptr && sizeInBytes > 0
                           ? stateReader::fromBinaryOrText (data, static_cast<size_t> (sizeInBytes))
                           : stateReader::Result {{}, "it is empty"};
    if (! saved.tree.isValid())
        return "it is not well-formed XML (" + saved.error + ")";
    juce::String refusal;
    auto restored = pluginState::validate (saved.tree, parameters, granulator.lines(), &refusal,
                                           pluginState::appendedHistory (data, static_cast<size_t> (std::max (0, sizeInBytes))));
    if (! restored.has_value())
        return refusal;

    // A restore is not an edit: the host asked for it and knows.
    const HostStateNotifier::ScopedRestore restoring (hostNotifier);
    setEditorSize (restored->window.size);
    lineView.set (restored->window.lineView);
    apply (*restored);
    // A preset file names itself; a saved project names the preset it came from.
    // (Only a name's worth of it: the text is not trusted.)
    const auto name =
        (saved.tree.hasProperty (presetId) ? saved.tree[presetId] : saved.tree["name"]).toString().substring (0, 64);
    const int program = findFactoryPreset (name);
    currentPreset.remember (name, program, static_cast<bool> (saved.tree[presetEditedId]), *this, granulator.lines());
    return {};
}

bool TorvaneAudioProcessor::loadPreset (const juce::ValueTree& state, const juce::String& name, int program)
{
    auto restored = pluginState::validate (state, parameters, granulator.lines());
    if (! restored.has_value())
        return false;
    apply (*restored);
    currentPreset.remember (name, program, false, *this, granulator.lines());
    updateHostDisplay (ChangeDetails().withProgramChanged (true));
    return true;
}

void TorvaneAudioProcessor::apply (pluginState::Restored& restored)
{
    // A program a host chose before this state came and that still waits for the message
    // thread is superseded: it would load over the state the host restored after choosing it.
    pendingProgram.store (-1);
    parameters.replaceState (restored.parameters);
    const auto all = granulator.lines();
    for (size_t i = 0; i < all.size(); ++i)
        all[i]->replacePoints (restored.lines[i].isValid() ? restored.lines[i] : defaultPoints (all[i]->tree.getType()));
    if (restored.history.has_value())
        granulator.loadHistory (std::move (*restored.history));
    engineView.noteStateRestored();
}

int TorvaneAudioProcessor::getNumPrograms() { return static_cast<int> (factoryPresets().size()); }

int TorvaneAudioProcessor::getCurrentProgram() { return juce::jmax (0, currentPreset.program()); }

const juce::String TorvaneAudioProcessor::getProgramName (int index)
{
    const auto& bank = factoryPresets();
    return juce::isPositiveAndBelow (index, static_cast<int> (bank.size())) ? bank[static_cast<size_t> (index)].name
                                                                            : juce::String();
}

void TorvaneAudioProcessor::setCurrentProgram (int index)
{
    if (! juce::isPositiveAndBelow (index, getNumPrograms()))
        return;
    // Some wrappers pass a host's program change on from the audio thread: loading allocates
    // and touches the parameter tree, so it waits for the message thread there.
    if (auto* messages = juce::MessageManager::getInstanceWithoutCreating();
        messages != nullptr && ! messages->isThisTheMessageThread())
    {
        pendingProgram.store (index);
        triggerAsyncUpdate();
        return;
    }
    const auto& preset = factoryPresets()[static_cast<size_t> (index)];
    loadPreset (preset.state, preset.name, index);
}

void TorvaneAudioProcessor::handleAsyncUpdate()
{
    const int index = pendingProgram.exchange (-1);
    if (index >= 0)
        setCurrentProgram (index);
}
} // namespace torvane

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new torvane::TorvaneAudioProcessor(); }
