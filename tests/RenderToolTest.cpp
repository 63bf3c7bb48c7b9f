#include "tools/render/SimulatedPlayHead.h"

#include <gtest/gtest.h>

namespace
{
using torvane::render::SimulatedPlayHead;

// The renderer's transport at the start of a block: tempo, metre and sample position in,
// musical position out, against positions worked out by hand.
TEST (SimulatedPlayHead, ReportsTheMusicalPositionOfEachBlockStart)
{
    struct Case
    {
        double sampleRate, bpm;
        int numerator, denominator;
        juce::int64 samplePosition;
        double expectedPpq;
        juce::int64 expectedBar;
        double expectedBarStartPpq;
    };
    const Case cases[] {
        {44100.0, 120.0, 4, 4, 0, 0.0, 0, 0.0},
        {44100.0, 120.0, 4, 4, 22050, 1.0, 0, 0.0},
        {48000.0, 90.0, 3, 4, 192000, 6.0, 2, 6.0},        // exactly on a bar line
        {44100.0, 120.0, 6, 8, 99225, 4.5, 1, 3.0},        // a 6/8 bar is 3 quarter notes
        {96000.0, 140.0, 7, 8, 5760000, 140.0, 40, 140.0}, // 7/8 bars of 3.5 quarter notes
        {44100.0, 120.0, 4, 4, 44100LL * 3600, 7200.0, 1800, 7200.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.bpm) + " bpm " + juce::String (c.numerator) + "/" + juce::String (c.denominator) +
                      " at sample " + juce::String (c.samplePosition));
        SimulatedPlayHead playHead (c.sampleRate, c.bpm, {c.numerator, c.denominator});
        playHead.setSamplePosition (c.samplePosition);
        const auto info = playHead.getPosition();

        ASSERT_TRUE (info.hasValue());
        EXPECT_TRUE (info->getIsPlaying());
        EXPECT_EQ (*info->getBpm(), c.bpm);
        EXPECT_EQ (info->getTimeSignature()->numerator, c.numerator);
        EXPECT_EQ (info->getTimeSignature()->denominator, c.denominator);
        EXPECT_EQ (*info->getTimeInSamples(), c.samplePosition);
        EXPECT_DOUBLE_EQ (*info->getTimeInSeconds(), static_cast<double> (c.samplePosition) / c.sampleRate);
        EXPECT_DOUBLE_EQ (*info->getPpqPosition(), c.expectedPpq);
        EXPECT_EQ (*info->getBarCount(), c.expectedBar);
        EXPECT_DOUBLE_EQ (*info->getPpqPositionOfLastBarStart(), c.expectedBarStartPpq);
    }
}
} // namespace
