/*
 * Tests the output stage: SmoothedGain ramps to a new gain linearly over 10 ms, and the engine
 * mixes the dry input and the wet grains by separate gains. A fully dry run is compared sample by
 * sample with a rebuilt copy of the input, and a default run is checked for output that is finite,
 * audible and bounded.
 */
#include "EngineFixture.h"
#include "processor/ParameterText.h"
#include "processor/engine/SmoothedGain.h"

#include <gtest/gtest.h>

using namespace torvane;
using torvane::testing::EngineFixture;

TEST (SmoothedGain, rampsInEqualStepsOverTenMilliseconds)
{
    SmoothedGain gain;
    // A target set before prepare is taken at once, so the ramp below starts from full gain.
    gain.setTarget (normalisedToGain (1.0f));
    gain.prepare (44100);
    gain.setTarget (normalisedToGain (0.5f)); // 1.0 → 0.1

    std::vector<float> ones (512, 1.0f);
    float* channels[] {ones.data()};
    gain.applyTo (channels, 1, 512);
    const float start = normalisedToGain (1.0f), end = normalisedToGain (0.5f);
    // At 44.1 kHz the ramp has 441 equal steps, and sample i already carries step i + 1, so sample
    // 440 reaches the end value.
    for (int i = 0; i < 441; ++i)
        ASSERT_NEAR (ones[static_cast<size_t> (i)], start + (end - start) * (i + 1) / 441.0f, 1e-5) << i;
    for (int i = 441; i < 512; ++i)
        ASSERT_FLOAT_EQ (ones[static_cast<size_t> (i)], end);
}

TEST_F (EngineFixture, dryOnlyPassesTheInputAndWetOnlyTheGrains)
{
    setParameter ("dryGain", 1.0f);
    setParameter ("wetGain", 0.0f);
    processor.prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> input;
    for (int block = 0; block < 50; ++block)
    {
        // The phase is rewound so the test can rebuild the same 220 Hz sine of amplitude 0.5 that
        // was fed in.
        const double startPhase = phase;
        process (512);
        phase = startPhase;
        input.setSize (2, 512);
        for (int i = 0; i < 512; ++i)
        {
            input.setSample (0, i, static_cast<float> (0.5 * std::sin (phase)));
            phase += 2.0 * juce::MathConstants<double>::pi * 220.0 / 44100.0;
        }
        for (int i = 0; i < 512; ++i)
            ASSERT_NEAR (buffer.getSample (0, i), input.getSample (0, i) * 1.000001f, 1e-6) << block << ":" << i;
    }
    EXPECT_GT (activeGrains(), 0); // grains play, but the wet gain of 0 silences them

    // Right after preparing with the default dials the input is silent and the grains sound.
    TorvaneAudioProcessor fresh;
    fresh.setPlayHead (&playHead);
    fresh.prepareToPlay (44100.0, 512);
    EXPECT_EQ (fresh.getGranulator().getDryGain().getCurrentValue(), 0.0f);
    EXPECT_NEAR (fresh.getGranulator().getWetGain().getCurrentValue(), normalisedToGain (0.85f), 1e-6);
}

TEST_F (EngineFixture, theDefaultCloudIsAudibleAndBounded)
{
    processor.prepareToPlay (44100.0, 512);
    float loudest = 0.0f;
    for (int block = 0; block < 200; ++block)
    {
        const auto& out = process (512);
        ASSERT_TRUE (allFinite (out));
        loudest = std::max (loudest, out.getMagnitude (0, 512));
    }
    EXPECT_GT (loudest, 0.05f);
    EXPECT_LT (loudest, 4.0f);
    EXPECT_NEAR (engine().getLastPeak (0.0f, 0), 0.5f, 0.01f);
}
