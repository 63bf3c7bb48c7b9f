/*
 * Pins down the parameter set a host sees: order, identifiers, names, ranges, defaults and flags,
 * plus the text each value shows, how typed text is read back, and the gain law behind the level
 * dials. The fixture finds parameters by identifier and converts between range values and the
 * normalised 0 to 1 values that getText and getValueForText work in.
 */
#include "processor/Parameters.h"
#include "processor/ParameterText.h"
#include "processor/TorvaneAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace torvane;

namespace
{
struct ParameterFixture : ::testing::Test
{
    TorvaneAudioProcessor processor;

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = processor.getValueTreeState().getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    // The range value is converted to normalised before asking for its text; 1024 is the most
    // characters the text may have.
    juce::String textAt (const juce::String& id, float rangeValue)
    {
        auto& p = parameter (id);
        return p.getText (p.convertTo0to1 (rangeValue), 1024);
    }

    float valueFor (const juce::String& id, const juce::String& typed)
    {
        auto& p = parameter (id);
        return p.convertFrom0to1 (p.getValueForText (typed));
    }
};

const juce::String degree (juce::CharPointer_UTF8 ("\xc2\xb0"));
} // namespace

TEST_F (ParameterFixture, hostSeesTwentyThreeParametersInOrderWithNamesAndFlags)
{
    struct Expected
    {
        const char* id;
        const char* name;
        float start, end, interval, defaultValue;
        bool automatable, discrete, boolean;
        int version = 1;
    };
    // The intervals set the discrete steps: 0.0625 gives 17 sync divisions (0 to 16), 0.25 gives
    // five waveforms, and 1 on 0 to 4 gives five windows. The rate default 0.2126644 is 1 Hz under
    // the law 0.1 + 19.9 v², since 19.9 × 0.045226 ≈ 0.9.
    const Expected table[] {
        {"dryGain", "Dry Signal Gain", 0, 1, 0, 0, true, false, false},
        {"wetGain", "Wet Signal Gain", 0, 1, 0, 0.85f, true, false, false},
        {"grainLength", "Grain Length", 0, 1, 0, 24.0f / 49.0f, true, false, false},
        {"grainDensity", "Grain Density", 0, 1, 0, 49.0f / 99.0f, true, false, false},
        {"grainWindow", "Grain Window", 0, 4, 1, 0, true, false, false},
        {"freeze", "Freeze", 0, 1, 1, 0, true, true, true},
        {"lfo1rate", "LFO 1 Rate", 0, 1, 0, 0.2126644f, true, false, false},
        {"lfo1syncRate", "LFO 1 Sync Rate", 0, 1, 0.0625f, 0.5f, true, true, false},
        {"lfo1sync", "LFO 1 Sync", 0, 1, 1, 0, true, true, true},
        {"lfo1phase", "LFO 1 Phase", 0, 1, 0, 0.5f, true, false, false},
        {"lfo1waveform", "LFO 1 Waveform", 0, 1, 0.25f, 0, true, true, false},
        {"lfo2rate", "LFO 2 Rate", 0, 1, 0, 0.2126644f, true, false, false},
        {"lfo2syncRate", "LFO 2 Sync Rate", 0, 1, 0.0625f, 0.5f, true, true, false},
        {"lfo2sync", "LFO 2 Sync", 0, 1, 1, 0, true, true, true},
        {"lfo2phase", "LFO 2 Phase", 0, 1, 0, 0.5f, true, false, false},
        {"lfo2waveform", "LFO 2 Waveform", 0, 1, 0.25f, 0, true, true, false},
        {"positionOffset", "Position Offset", 0, 1, 0, 0.5f, true, false, false},
        {"gainOffset", "Gain Offset", 0, 1, 0, 0.5f, true, false, false},
        {"panOffset", "Pan Offset", 0, 1, 0, 0.5f, true, false, false},
        {"reverseOffset", "Reverse Offset", 0, 1, 0, 0.5f, true, false, false},
        {"pitchOffset", "Pitch Offset", 0, 1, 0, 0.5f, true, false, false},
        {"feedbackOffset", "Feedback Offset", 0, 1, 0, 0.5f, true, false, false},
        {"quality", "Quality", 0, 1, 1, 0, true, true, false, 2}, // added later: last, so older automation keeps its meaning
    };

    const auto& hostList = processor.getParameters();
    // Hosts refer to parameters by index, so the order is checked position by position; quality
    // comes last, with version hint 2.
    ASSERT_EQ (hostList.size(), 23);
    for (int i = 0; i < 23; ++i)
    {
        const auto& e = table[i];
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (hostList[i]);
        ASSERT_NE (p, nullptr);
        SCOPED_TRACE (e.id);
        EXPECT_EQ (p->getParameterID(), e.id);
        EXPECT_EQ (p->getName (100), e.name);
        // Each parameter reports its full name as its label too.
        EXPECT_EQ (p->getLabel(), e.name);
        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, e.start);
        EXPECT_FLOAT_EQ (range.end, e.end);
        EXPECT_FLOAT_EQ (range.interval, e.interval);
        EXPECT_FLOAT_EQ (range.skew, 1.0f);
        EXPECT_NEAR (range.convertFrom0to1 (p->getDefaultValue()), e.defaultValue, 1e-6);
        EXPECT_EQ (p->isAutomatable(), e.automatable);
        EXPECT_EQ (p->isDiscrete(), e.discrete);
        EXPECT_EQ (p->isBoolean(), e.boolean);
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_EQ (p->getVersionHint(), e.version);
    }
}

TEST_F (ParameterFixture, valueTexts)
{
    struct Case
    {
        const char* id;
        float value;
        juce::String text;
    };
    // Gain texts follow 40 (v - 1) dB above a tenth, so 0.85 shows -6.0 dB and 0.1 shows -36.0 dB.
    // Length runs 10 to 500 ms, so 24/49 shows 250.0 ms, and phase maps 0 to 1 onto -180 to 180
    // degrees.
    const Case table[] {
        {"dryGain", 0.0f, "-infdB"},
        {"wetGain", 0.85f, "-6.0dB"},
        {"dryGain", 1.0f, "0.0dB"},
        {"wetGain", 1.0f, "0.0dB"},
        {"dryGain", 0.1f, "-36.0dB"},
        {"grainLength", 0.0f, "10.0ms"},
        {"grainLength", 24.0f / 49.0f, "250.0ms"},
        {"grainLength", 1.0f, "500.0ms"},
        {"grainDensity", 0.0f, "1.0"},
        {"grainDensity", 49.0f / 99.0f, "50.0"},
        {"grainDensity", 1.0f, "100.0"},
        {"freeze", 1.0f, "On"},
        {"quality", 0.0f, "Linear"},
        {"quality", 1.0f, "HQ"},
        {"freeze", 0.0f, "Off"},
        {"lfo1rate", 0.0f, "0.10Hz"},
        {"lfo1rate", 0.2126644f, "1.00Hz"},
        {"lfo2rate", 1.0f, "20.0Hz"},
        {"lfo1rate", std::sqrt ((12.345f - 0.1f) / 19.9f), "12.3Hz"},
        {"lfo1syncRate", 0.0f, "8 bars"},
        {"lfo1syncRate", 0.5f, "1/4"},
        {"lfo2syncRate", 1.0f, "1/64"},
        {"lfo1phase", 0.0f, "-180.0" + degree},
        {"lfo1phase", 0.5f, "0.0" + degree},
        {"lfo2phase", 1.0f, "180.0" + degree},
        // Named values show their names, as they are typed.
        {"grainWindow", 0.0f, "Hanning"},
        {"grainWindow", 2.0f, "Ramp Up"},
        {"grainWindow", 4.0f, "Square"},
        {"positionOffset", 0.5f, "0.50"},
        {"lfo1sync", 1.0f, "On"},
        {"lfo1waveform", 0.0f, "Sine"},
        {"lfo1waveform", 0.25f, "Triangle"},
        {"lfo2waveform", 1.0f, "Random"},
    };
    for (const auto& c : table)
        EXPECT_EQ (textAt (c.id, c.value), c.text) << c.id << " at " << c.value;
}

// Typed text is read as the value boxes show it, by the same reader the renderer uses; a text
// that means no value keeps the value the parameter had (here: the midpoint of its range).
TEST_F (ParameterFixture, typedTextIsReadAsShownAndUnreadableTextKeepsTheValue)
{
    // No row expects -1, so it marks the rows whose text must leave the value as it was.
    constexpr float kept = -1.0f; // the value before typing
    struct Case
    {
        const char* id;
        const char* typed;
        float expected;
    };
    // The readers are traced here: "90deg" gives (90 + 180) / 360 = 0.75, "2 BARS" is division 4
    // of 16 = 0.25, and a unitless "250" is read as milliseconds. Out-of-range numbers such as
    // "600ms", "-5" or "25" clamp to the range ends, and "2.4" snaps to the window step of 1.
    const Case table[] {
        {"wetGain", "-6", 0.85f},
        {"wetGain", "-6 dB", 0.85f},
        {"wetGain", "-6.0dB", 0.85f},
        {"dryGain", "-36", 0.1f},
        {"dryGain", "3", 1.0f},    // above 0 dB: the loudest setting
        {"dryGain", "-inf", 0.0f}, // silence, as "-infdB" shows it
        {"dryGain", "-infdB", 0.0f},
        {"dryGain", "-INF dB", 0.0f},
        {"dryGain", "loud", kept}, // no number: not a full-level signal
        {"dryGain", "", kept},
        {"dryGain", "-6ms", kept}, // another unit
        {"grainLength", "250ms", 24.0f / 49.0f},
        {"grainLength", "0.25s", 24.0f / 49.0f},
        {"grainLength", "250", 24.0f / 49.0f},
        {"grainLength", "600ms", 1.0f},
        {"grainLength", "1e9", 1.0f},
        {"grainLength", "abc", kept},
        {"grainLength", "2Hz", kept},
        {"grainDensity", "50", 49.0f / 99.0f},
        {"grainDensity", "-5", 0.0f},
        {"grainDensity", "many", kept},
        {"freeze", "On", 1.0f},
        {"freeze", "on", 1.0f},
        {"freeze", "1", 1.0f},
        {"freeze", "maybe", kept},
        {"lfo1rate", "1Hz", 0.2126644f},
        {"lfo1rate", "2 hz", std::sqrt (1.9f / 19.9f)},
        {"lfo1rate", "0.05", 0.0f}, // below the 0.1 Hz floor
        {"lfo1rate", "25", 1.0f},
        {"lfo1rate", "fast", kept},
        {"lfo1phase", "0", 0.5f},
        {"lfo1phase", "90deg", 0.75f},
        {"lfo1phase", "-90\xc2\xb0", 0.25f},
        {"lfo1phase", "x", kept},
        {"lfo1syncRate", " 1/4 ", 0.5f},
        {"lfo1syncRate", "2 BARS", 0.25f},
        {"lfo1syncRate", "0.5", 0.5f}, // a bare number: the parameter's own value
        {"lfo1syncRate", "1/5", kept}, // no such division
        {"lfo2waveform", "saw", 0.75f},
        {"lfo2waveform", "Wobble", kept},
        {"lfo1sync", "On", 1.0f},
        {"grainWindow", "Ramp Up", 2.0f},
        {"grainWindow", "2", 2.0f},
        {"grainWindow", "2.4", 2.0f},
        {"grainWindow", " ramp down", 3.0f},
        {"grainWindow", "Gauss", kept},
        {"lfo2waveform", "0.5", 0.5f}, // a bare number: the parameter's own value
        {"positionOffset", "0.25", 0.25f},
        // The framework's own parse would let these through as NaN or infinity.
        {"grainLength", "nan", kept},
        {"lfo1phase", "inf", kept},
        {"positionOffset", "NaN", kept},
        {"grainDensity", "1e999", kept},
    };
    for (const auto& c : table)
    {
        auto& p = parameter (c.id);
        // Resetting to normalised 0.5 before each row makes the kept value the range midpoint and
        // keeps rows independent of each other.
        p.setValueNotifyingHost (0.5f);
        const float before = p.convertFrom0to1 (p.getValue());
        const float v = valueFor (c.id, juce::String::fromUTF8 (c.typed));
        // The result must be finite for every row, the NaN and infinity texts included.
        EXPECT_TRUE (std::isfinite (v)) << c.id << " <- " << c.typed;
        EXPECT_NEAR (v, c.expected == kept ? before : c.expected, 1e-5) << c.id << " <- " << c.typed;
    }
}

TEST_F (ParameterFixture, everySyncDivisionTypedByItsNameComesBack)
{
    for (const char* id : {"lfo1syncRate", "lfo2syncRate"})
    {
        auto* parameter = processor.getValueTreeState().getParameter (id);
        // Each division name must parse to division / 16 and show the same name again, for both
        // LFOs.
        for (int division = 0; division < laws::numSyncRates; ++division)
        {
            const juce::String name = laws::syncRateNames[static_cast<size_t> (division)];
            const float value = parameter->convertFrom0to1 (parameter->getValueForText (name));
            EXPECT_FLOAT_EQ (value, static_cast<float> (division) / 16.0f) << id << " <- " << name;
            EXPECT_EQ (parameter->getText (parameter->convertTo0to1 (value), 32), name) << id;
        }
    }
}

TEST (GainLaw, followsTheExponentialLawWithALinearFadeBelowATenth)
{
    // Above a tenth the law is exp(4.605171 v) / 100, and 4.605171 is ln 100, so the gain is
    // 100^(v - 1): 0.5 gives 0.1 (-20 dB) and 0.1 gives 0.0158489. Full scale comes out at
    // 1.000001.
    EXPECT_NEAR (normalisedToGain (1.0f), 1.000001f, 1e-6);
    EXPECT_NEAR (normalisedToGain (0.5f), 0.1f, 1e-6);
    EXPECT_NEAR (normalisedToGain (0.1f), 0.0158489f, 1e-6);
    // Below 0.1 the exponential value is multiplied by 10v, which is 1 at 0.1 and fades linearly
    // to exactly 0 at 0.
    EXPECT_NEAR (normalisedToGain (0.05f), 10.0f * 0.05f * std::exp (4.605171f * 0.05f) / 100.0f, 1e-7);
    EXPECT_EQ (normalisedToGain (0.0f), 0.0f);
}

TEST_F (ParameterFixture, stateTreeIsSavedParameters)
{
    // The tree's type is the root element of a saved state, savedParameters.
    EXPECT_EQ (processor.getValueTreeState().state.getType().toString(), "savedParameters");
}
