// A seeded render of a fixed input compared with a stored reference that was listened to and
// looked at (waveform and spectrogram) before it was stored. To store a new reference after an
// intended change of sound: TORVANE_UPDATE_GOLDEN=1 torvane_tests --gtest_filter='Golden*'.
#include "EngineFixture.h"
#include "tests/Fixtures.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

using namespace torvane;
using torvane::testing::EngineFixture;

namespace
{
// The stored reference lives in the fixtures folder of the sources the tests were built from.
const juce::File reference = fixture ("golden-render.wav");

// Two plucked tones (with a 3 ms attack, so that the input itself has no clicks) and a falling
// chirp, faded in, the same on every machine.
juce::AudioBuffer<float> fixedInput (int numSamples)
{
    juce::AudioBuffer<float> input (2, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const double t = i / 44100.0;
        // Rises to full over a few 3 ms time constants, then decays at `decay` per second.
        auto envelope = [] (double since, double decay) { return (1.0 - std::exp (-since / 0.003)) * std::exp (-decay * since); };
        // fmod restarts the pluck every 0.75 s, and the higher tone every 0.5 s with its phase
        // moved 0.37 s.
        const double pluck = std::sin (2 * juce::MathConstants<double>::pi * 220.0 * t) * envelope (std::fmod (t, 0.75), 3.0);
        const double high =
            std::sin (2 * juce::MathConstants<double>::pi * 330.0 * t) * envelope (std::fmod (t + 0.37, 0.5), 5.0);
        // Phase 900t - 150t² gives a frequency of 900 - 300t Hz: 900 Hz at the start, 0 Hz at the
        // 3 s end.
        const double chirp = std::sin (2 * juce::MathConstants<double>::pi * (900.0 * t - 150.0 * t * t)) * 0.2;
        // Over the first 10 ms the gain rises linearly from 0 to 1.
        const double fadeIn = std::min (1.0, t / 0.01);
        input.setSample (0, i, static_cast<float> (fadeIn * (0.4 * pluck + 0.2 * high + chirp)));
        // The chirp is inverted on the right, so the two channels differ.
        input.setSample (1, i, static_cast<float> (fadeIn * (0.2 * pluck + 0.4 * high - chirp)));
    }
    return input;
}
} // namespace

TEST_F (EngineFixture, goldenRenderMatchesTheStoredReference)
{
    setParameter ("grainLength", 0.3f);
    setParameter ("grainDensity", 0.4f);
    setParameter ("dryGain", 0.0f);
    setParameter ("lfo1rate", 0.3f);
    auto& e = engine();
    setPoints (e.positionLine, {{0.0f, 1.0f}, {0.15f, 0.6f}, {0.3f, 0.0f}, {1.0f, 0.0f}});
    e.pitchLine.tree.getChild (0).setProperty ("random", 0.5, nullptr);
    e.reverseLine.tree.getChild (0).setProperty ("y", 0.3, nullptr);
    e.feedbackLine.tree.getChild (1).setProperty ("y", 0.75, nullptr);
    e.gainLine.tree.getChild (0).setProperty ("lfo1", 0.5, nullptr);

    // This seed replaces the fixture's, set after the lines are edited and before preparing.
    processor.setRandomSeed (2026);
    processor.prepareToPlay (44100.0, 512);
    playHead.set (true);

    constexpr int length = 3 * 44100;
    const auto input = fixedInput (length);
    juce::AudioBuffer<float> output (2, length);
    for (int start = 0; start < length; start += 512)
    {
        const int n = std::min (512, length - start);
        buffer.setSize (2, n, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, input, ch, start, n);
        processor.processBlock (buffer, midi);
        // The play head was set to play in one call before the loop; after each block its position
        // is reset.
        playHead.position = {};
        for (int ch = 0; ch < 2; ++ch)
            output.copyFrom (ch, start, buffer, ch, 0, n);
    }

    // Any non-empty value stores a new reference instead of comparing.
    if (juce::SystemStats::getEnvironmentVariable ("TORVANE_UPDATE_GOLDEN", {}).isNotEmpty())
    {
        // The old file is deleted first, as a file output stream writes after whatever a file
        // already holds.
        reference.deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (reference), 44100.0, 2, 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (output, 0, length);
        // Skipped rather than passed, since nothing was compared.
        GTEST_SKIP() << "stored a new reference in " << reference.getFullPathName();
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (reference), true));
    ASSERT_NE (reader, nullptr) << "missing " << reference.getFullPathName();
    ASSERT_EQ (reader->lengthInSamples, length);
    juce::AudioBuffer<float> expected (2, length);
    reader->read (&expected, 0, length, 0, true, true);

    float largestDifference = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            largestDifference = std::max (largestDifference, std::abs (output.getSample (ch, i) - expected.getSample (ch, i)));
    // At most 1e-4 on any sample of either channel.
    EXPECT_LT (largestDifference, 1e-4f);
    // A reference near silence would let a silent render pass, so the stored one must peak above
    // 0.1.
    EXPECT_GT (expected.getMagnitude (0, length), 0.1f);
}
