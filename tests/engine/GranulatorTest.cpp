#include "processor/Granulator.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace torvane;

// Run under UndefinedBehaviorSanitizer by the test command: an unusable rate once reached an
// int conversion of NaN while the ring was sized.
TEST (Granulator, aSampleRateThatIsNotARealOneLeavesTheEngineUnprepared)
{
    for (double rate : {0.0, -48000.0, std::nan (""), HUGE_VAL * 0.0, 1.0e-300})
    {
        Granulator engine;
        engine.prepare (44100.0, 32);
        ASSERT_TRUE (engine.isPrepared());
        engine.prepare (rate, 32);
        EXPECT_FALSE (engine.isPrepared()) << rate;

        juce::AudioBuffer<float> buffer (2, 32);
        buffer.clear();
        buffer.setSample (1, 7, -0.5f);
        engine.process (buffer, 2, {});
        EXPECT_EQ (buffer.getSample (1, 7), -0.5f) << rate;
        EXPECT_EQ (engine.getLastPeak (0.0f, 1), 0.0f) << rate;

        engine.prepare (96000.0, 32);
        EXPECT_EQ (engine.getHistory().getLength(), 960000) << rate;
    }
}
