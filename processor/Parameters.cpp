#include "processor/Parameters.h"

#include "processor/ParameterText.h"

namespace torvane
{
namespace
{
    using Parameter = juce::AudioProcessorValueTreeState::Parameter;
    using Attributes = juce::AudioProcessorValueTreeStateParameterAttributes;
    using ToText = std::function<juce::String (float)>;
    using FromText = std::function<float (const juce::String&)>;

    struct Flags
    {
        bool automatable = true, discrete = false, boolean = false;
    };

    std::unique_ptr<Parameter> makeParameter (const juce::String& id, const juce::String& name,
                                              juce::NormalisableRange<float> range, float defaultValue, ToText toText,
                                              FromText fromText, Flags flags, int version = parameterVersion)
    {
        // A parameter without its own texts shows its normalised value with 2 decimals and
        // reads typed text as a plain number in range units.
        if (toText == nullptr)
            toText = [range] (float v) { return text::normalised (range.convertTo0to1 (v)); };
        if (fromText == nullptr)
            fromText = [range] (const juce::String& t) { return text::plainNumberToValue (t, range.start, range.end); };

        auto attributes = Attributes()
                              .withLabel (name)
                              .withStringFromValueFunction ([toText] (float v, int) { return toText (v); })
                              .withValueFromStringFunction (fromText)
                              .withAutomatable (flags.automatable)
                              .withDiscrete (flags.discrete)
                              .withBoolean (flags.boolean);
        return std::make_unique<Parameter> (juce::ParameterID {id, version}, name, range, defaultValue, attributes);
    }

    juce::NormalisableRange<float> unitRange (float interval = 0.0f) { return {0.0f, 1.0f, interval}; }
} // namespace

juce::String ids::lfo (int n, const char* suffix) { return "lfo" + juce::String (n) + suffix; }

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    const Flags continuous {}, stepped {true, true, false}, toggle {true, true, true};

    layout.add (
        makeParameter (ids::dryGain, "Dry Signal Gain", unitRange(), 0.0f, text::decibels, text::decibelsToValue, continuous));
    layout.add (
        makeParameter (ids::wetGain, "Wet Signal Gain", unitRange(), 0.85f, text::decibels, text::decibelsToValue, continuous));
    layout.add (makeParameter (ids::grainLength, "Grain Length", unitRange(), 24.0f / 49.0f, text::milliseconds,
                               text::millisecondsToValue, continuous));
    layout.add (makeParameter (ids::grainDensity, "Grain Density", unitRange(), 49.0f / 99.0f, text::density,
                               text::densityToValue, continuous));
    // Automatable: some hosts list only automatable parameters, and every grain keeps the window
    // it started with, so a change never cuts a grain short.
    layout.add (makeParameter (ids::grainWindow, "Grain Window", {0.0f, 4.0f, 1.0f}, 0.0f, text::windowName,
                               text::windowNameToValue, continuous));
    layout.add (makeParameter (ids::freeze, "Freeze", unitRange (1.0f), 0.0f, text::onOff, text::onOffToValue, toggle));

    for (int n = 1; n <= 2; ++n)
    {
        const auto prefix = "LFO " + juce::String (n);
        layout.add (makeParameter (ids::lfo (n, "rate"), prefix + " Rate", unitRange(), 0.2126644f, text::hertz,
                                   text::hertzToValue, continuous));
        layout.add (makeParameter (ids::lfo (n, "syncRate"), prefix + " Sync Rate", unitRange (0.0625f), 0.5f, text::syncRate,
                                   text::syncRateToValue, stepped));
        layout.add (makeParameter (ids::lfo (n, "sync"), prefix + " Sync", unitRange (1.0f), 0.0f, nullptr, nullptr, toggle));
        layout.add (makeParameter (ids::lfo (n, "phase"), prefix + " Phase", unitRange(), 0.5f, text::degrees,
                                   text::degreesToValue, continuous));
        layout.add (makeParameter (ids::lfo (n, "waveform"), prefix + " Waveform", unitRange (0.25f), 0.0f, text::waveformName,
                                   text::waveformNameToValue, stepped));
    }

    const std::pair<const char*, const char*> offsets[] {
        {ids::positionOffset, "Position Offset"}, {ids::gainOffset, "Gain Offset"},   {ids::panOffset, "Pan Offset"},
        {ids::reverseOffset, "Reverse Offset"},   {ids::pitchOffset, "Pitch Offset"}, {ids::feedbackOffset, "Feedback Offset"}};
    for (const auto& [id, name] : offsets)
        layout.add (makeParameter (id, name, unitRange(), 0.5f, nullptr, nullptr, continuous));

    // How grains read the history: "Linear" (0) as always, or "HQ" (1), band-limited.
    layout.add (makeParameter (ids::quality, "Quality", unitRange (1.0f), 0.0f, text::quality, text::qualityToValue, stepped,
                               qualityParameterVersion));
    return layout;
}

namespace
{
    LiveValue liveValueOf (juce::AudioProcessorValueTreeState& state, const juce::String& id)
    {
        auto* parameter = state.getParameter (id);
        jassert (parameter != nullptr);
        const float fallback = parameter->convertFrom0to1 (parameter->getDefaultValue());
        return {state.getRawParameterValue (id), fallback};
    }
} // namespace

EngineParameters liveValues (juce::AudioProcessorValueTreeState& state)
{
    EngineParameters p;
    p.dryGain = liveValueOf (state, ids::dryGain);
    p.wetGain = liveValueOf (state, ids::wetGain);
    p.grainLength = liveValueOf (state, ids::grainLength);
    p.grainDensity = liveValueOf (state, ids::grainDensity);
    p.grainWindow = liveValueOf (state, ids::grainWindow);
    p.freeze = liveValueOf (state, ids::freeze);
    for (int n = 1; n <= 2; ++n)
        p.lfos[static_cast<size_t> (n - 1)] = {
            liveValueOf (state, ids::lfo (n, "rate")), liveValueOf (state, ids::lfo (n, "syncRate")),
            liveValueOf (state, ids::lfo (n, "sync")), liveValueOf (state, ids::lfo (n, "phase")),
            liveValueOf (state, ids::lfo (n, "waveform"))};
    const char* offsetIds[] {ids::positionOffset, ids::gainOffset,  ids::panOffset,
                             ids::reverseOffset,  ids::pitchOffset, ids::feedbackOffset};
    for (size_t i = 0; i < p.offsets.size(); ++i)
        p.offsets[i] = liveValueOf (state, offsetIds[i]);
    p.quality = liveValueOf (state, ids::quality);
    return p;
}
} // namespace torvane
