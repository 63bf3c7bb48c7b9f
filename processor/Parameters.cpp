/*
 * Builds the plug-in's 23 parameters and the engine's view of their live values. Every parameter
 * is a TypedParameter made by makeParameter, which pairs its ParameterSyntax with a display
 * function, so that typed text from any source is read by the same rules the display writes by.
 * createParameterLayout adds them in host order, quality last under a newer version; liveValues
 * then looks each one up by id in the tree and hands the engine its raw value pointer with the
 * default as fallback.
 */
#include "processor/Parameters.h"

#include "processor/ParameterSyntax.h"
#include "processor/ParameterText.h"

namespace torvane
{
namespace
{
    using ToText = std::function<juce::String (float)>;

    struct Flags
    {
        // The defaults make a continuous, automatable parameter.
        bool automatable = true, discrete = false, boolean = false;
    };

    // A parameter whose typed text is read by its syntax, the same for the window's value boxes,
    // a host's text entry and the renderer. Text that means no value leaves the value as it was:
    // an unreadable gain must not become a sudden full-level signal.
    class TypedParameter final : public juce::AudioParameterFloat
    {
    public:
        TypedParameter (const juce::String& id, const juce::String& displayName, juce::NormalisableRange<float> valueRange,
                        float defaultValue, ToText toText, ParameterSyntax parameterSyntax, Flags parameterFlags, int idVersion)
            : AudioParameterFloat (juce::ParameterID {id, idVersion}, displayName, valueRange, defaultValue,
                                   juce::AudioParameterFloatAttributes()
                                       .withLabel (displayName)
                                       .withStringFromValueFunction ([toText] (float v, int) { return toText (v); })
                                       .withAutomatable (parameterFlags.automatable)),
              syntax (std::move (parameterSyntax)), flags (parameterFlags)
        {
        }

        bool isDiscrete() const override { return flags.discrete; }
        bool isBoolean() const override { return flags.boolean; }
        // Steps come from the range's interval, e.g. 0..1 by 0.0625 gives 17.
        int getNumSteps() const override { return RangedAudioParameter::getNumSteps(); }

    private:
        float getValueForText (const juce::String& text) const override
        {
            if (const auto typed = syntax.readTyped (text))
                return convertTo0to1 (*typed);
            // Unreadable text maps to the current value, so the host sets what it already has.
            return convertTo0to1 (get());
        }

        const ParameterSyntax syntax;
        const Flags flags;
    };

    std::unique_ptr<juce::RangedAudioParameter> makeParameter (const juce::String& id, const juce::String& name,
                                                               juce::NormalisableRange<float> range, float defaultValue,
                                                               ToText toText, Flags flags, int version = parameterVersion)
    {
        // An id without a syntax of its own reads as a plain number from 0 to 1.
        const auto syntax = ParameterSyntax::forParameter (id).value_or (ParameterSyntax::plainNumber());
        // Named values show their names; the rest their texts in their own unit.
        if (toText == nullptr)
            toText = [syntax, range] (float v) { return syntax.write (range.snapToLegalValue (v)); };
        return std::make_unique<TypedParameter> (id, name, range, defaultValue, std::move (toText), syntax, flags, version);
    }

    juce::NormalisableRange<float> unitRange (float interval = 0.0f) { return {0.0f, 1.0f, interval}; }
} // namespace

juce::String ids::lfo (int n, const char* suffix) { return "lfo" + juce::String (n) + suffix; }

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // stepped is automatable and discrete; toggle is also boolean.
    const Flags continuous {}, stepped {true, true, false}, toggle {true, true, true};

    layout.add (makeParameter (ids::dryGain, "Dry Signal Gain", unitRange(), 0.0f, text::decibels, continuous));
    layout.add (makeParameter (ids::wetGain, "Wet Signal Gain", unitRange(), 0.85f, text::decibels, continuous));
    layout.add (makeParameter (ids::grainLength, "Grain Length", unitRange(), 24.0f / 49.0f, text::milliseconds, continuous));
    layout.add (makeParameter (ids::grainDensity, "Grain Density", unitRange(), 49.0f / 99.0f, text::density, continuous));
    // Automatable: some hosts list only automatable parameters, and every grain keeps the window
    // it started with, so a change never cuts a grain short.
    layout.add (makeParameter (ids::grainWindow, "Grain Window", {0.0f, 4.0f, 1.0f}, 0.0f, nullptr, continuous));
    layout.add (makeParameter (ids::freeze, "Freeze", unitRange (1.0f), 0.0f, text::onOff, toggle));

    for (int n = 1; n <= 2; ++n)
    {
        const auto prefix = "LFO " + juce::String (n);
        layout.add (makeParameter (ids::lfo (n, "rate"), prefix + " Rate", unitRange(), 0.2126644f, text::hertz, continuous));
        // A step of 0.0625 gives 17 positions, the 17 names text::syncRate picks from.
        layout.add (
            makeParameter (ids::lfo (n, "syncRate"), prefix + " Sync Rate", unitRange (0.0625f), 0.5f, text::syncRate, stepped));
        layout.add (makeParameter (ids::lfo (n, "sync"), prefix + " Sync", unitRange (1.0f), 0.0f, nullptr, toggle));
        layout.add (makeParameter (ids::lfo (n, "phase"), prefix + " Phase", unitRange(), 0.5f, text::degrees, continuous));
        // A step of 0.25 gives five positions, shown by name.
        layout.add (makeParameter (ids::lfo (n, "waveform"), prefix + " Waveform", unitRange (0.25f), 0.0f, nullptr, stepped));
    }

    // Each offset is a 0..1 value, 0.5 by default, shown with two decimals.
    const std::pair<const char*, const char*> offsets[] {
        {ids::positionOffset, "Position Offset"}, {ids::gainOffset, "Gain Offset"},   {ids::panOffset, "Pan Offset"},
        {ids::reverseOffset, "Reverse Offset"},   {ids::pitchOffset, "Pitch Offset"}, {ids::feedbackOffset, "Feedback Offset"}};
    for (const auto& [id, name] : offsets)
        layout.add (makeParameter (id, name, unitRange(), 0.5f, text::normalised, continuous));

    // How grains read the history: "Linear" (0) as always, or "HQ" (1), band-limited.
    layout.add (makeParameter (ids::quality, "Quality", unitRange (1.0f), 0.0f, text::quality, stepped, qualityParameterVersion));
    return layout;
}

namespace
{
    // Pairs the tree's raw value pointer with the default in range units, e.g. a 0..4 default of 0
    // stays 0 and a unit-range default is unchanged; an unknown id trips the assertion in debug
    // builds.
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
    // LFO n fills slot n - 1, with its five values in the order rate, sync rate, sync, phase,
    // waveform.
    for (int n = 1; n <= 2; ++n)
        p.lfos[static_cast<size_t> (n - 1)] = {
            liveValueOf (state, ids::lfo (n, "rate")), liveValueOf (state, ids::lfo (n, "syncRate")),
            liveValueOf (state, ids::lfo (n, "sync")), liveValueOf (state, ids::lfo (n, "phase")),
            liveValueOf (state, ids::lfo (n, "waveform"))};
    const char* offsetIds[] {ids::positionOffset, ids::gainOffset,  ids::panOffset,
                             ids::reverseOffset,  ids::pitchOffset, ids::feedbackOffset};
    // p.offsets.size() entries are read from offsetIds, so offsetIds must hold as many ids as
    // p.offsets has slots.
    for (size_t i = 0; i < p.offsets.size(); ++i)
        p.offsets[i] = liveValueOf (state, offsetIds[i]);
    p.quality = liveValueOf (state, ids::quality);
    return p;
}
} // namespace torvane
