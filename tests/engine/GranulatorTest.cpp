#include "processor/engine/Granulator.h"

#include <gtest/gtest.h>

#include <atomic>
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

namespace
{
juce::AudioPlayHead::PositionInfo transport (bool playing)
{
    juce::AudioPlayHead::PositionInfo info;
    info.setIsPlaying (playing);
    info.setBpm (120.0);
    info.setTimeSignature (juce::AudioPlayHead::TimeSignature {4, 4});
    return info;
}
} // namespace

// Freeze holds a texture the user chose; a transport start must not erase it. Without freeze the
// start clears the history as it always has.
TEST (Granulator, aTransportStartClearsTheHistoryOnlyWhileNotFrozen)
{
    for (const bool frozen : {false, true})
    {
        std::atomic<float> freeze {0.0f};
        EngineParameters live;
        live.freeze = LiveValue (&freeze, 0.0f);
        Granulator engine;
        engine.connect (live);
        engine.prepare (1000.0, 100);

        juce::AudioBuffer<float> buffer (2, 100);
        auto block = [&] (bool playing)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 100; ++i)
                    buffer.setSample (ch, i, 0.25f);
            engine.process (buffer, 2, transport (playing));
        };
        block (false);
        block (false);
        freeze = frozen ? 1.0f : 0.0f;
        block (false); // freeze engages: this block is still written, fading out
        const float held = engine.getHistory().getSample (0, 150);
        ASSERT_EQ (held, 0.25f);

        block (true);
        EXPECT_EQ (engine.transportRestarted.load(), ! frozen) << frozen;
        if (frozen)
        {
            EXPECT_EQ (engine.getHistory().getSample (0, 150), held);
            EXPECT_GT (engine.getLastPeak (0.0f, 0), 0.2f);
        }
        else
        {
            // Cleared, then this block's input written after it: the older frames are gone.
            EXPECT_EQ (engine.getHistory().getSample (0, 150), 0.0f);
        }
    }
}
