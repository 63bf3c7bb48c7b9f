// How cleanly a grain reads a pure tone from the history, Linear against HQ: rendered through
// the engine's own grain kernels from a 10-second ring filled with a sine, one long grain with
// the flat "Square" window, measured over the flat part. The table it prints is the one quoted
// for the Quality parameter.
#include "processor/engine/GrainRenderer.h"
#include "processor/engine/InputHistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

using namespace torvane;

namespace
{
constexpr double pi = 3.14159265358979323846;

struct Measurement
{
    double linear, highQuality; // dB relative to the input's level
};

// A ring of `seconds` of a sine of `hz` at `rate`, written as a host would, with the low-passed
// copies kept up to date.
struct ToneHistory
{
    InputHistory history;
    FeedbackBuffer feedback;

    ToneHistory (double rate, double hz)
    {
        constexpr int block = 1024;
        history.prepare (rate, block);
        feedback.prepare (block);
        history.keepBandLimitedCopies (true);
        std::vector<float> left (block), right (block);
        float* channels[] {left.data(), right.data()};
        const int blocks = history.getLength() / block + 40; // all of it, and the copies caught up
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < block; ++i)
                left[static_cast<size_t> (i)] = right[static_cast<size_t> (i)] =
                    static_cast<float> (0.5 * std::sin (2.0 * pi * hz * (b * block + i) / rate));
            history.writeBack (channels, 2, block, 0.0f, feedback);
        }
    }
};

// Renders one grain of `rate` far back in the ring (high indices: where single-precision
// positions are coarsest) and returns the level, in dB of the input's, of what is left after
// the tone the grain should play (at hz × rate) is taken out by a least-squares fit. A tone
// that should fold above Nyquist leaves everything as error.
double residualLevel (const ToneHistory& tone, double sampleRate, double hz, float rate, bool highQuality)
{
    const auto& history = tone.history;
    const int length = static_cast<int> (sampleRate * 0.4);
    Grain grain;
    grain.length = length;
    grain.windowIncrement = 1.0f / static_cast<float> (length);
    grain.window = 4; // "Square": flat between 5 % and 95 %
    grain.gain = 1.0f;
    grain.panLeft = grain.panRight = 1.0f;
    grain.rate = rate;
    grain.readStart = (history.getWritePosition() + history.getLength() / 2) % history.getLength();
    grain.highQuality = highQuality;

    std::vector<float> wet (static_cast<size_t> (2 * length), 0.0f), feedback (wet.size(), 0.0f);
    const GrainRenderer::Target target {
        history.getFrames(), history.getLength(), wet.data(), feedback.data(), length, &history.getBandLimitedCopies()};
    static const auto windows = makeWindowTables();
    const auto& window = windows[4];
    if (highQuality)
        GrainRenderer::renderHighQualityGrain (grain, window, target, length);
    else
        GrainRenderer::renderGrain (grain, window, target, length);

    // Fit a·sin + b·cos + c at the expected frequency over the flat part, left channel.
    const double omega = 2.0 * pi * hz * static_cast<double> (rate) / sampleRate;
    const bool audible = hz * std::abs (rate) < sampleRate / 2.0;
    const int first = length / 10, last = length - length / 10;
    double s[3][3] {}, r[3] {};
    for (int i = first; i < last; ++i)
    {
        const double basis[3] {std::sin (omega * i), std::cos (omega * i), 1.0};
        for (int a = 0; a < 3; ++a)
        {
            r[a] += basis[a] * wet[static_cast<size_t> (2 * i)];
            for (int b = 0; b < 3; ++b)
                s[a][b] += basis[a] * basis[b];
        }
    }
    double coefficients[3] {};
    if (audible)
    {
        // Gaussian elimination on the 3 × 3 normal equations.
        for (int col = 0; col < 3; ++col)
            for (int row = col + 1; row < 3; ++row)
            {
                const double f = s[row][col] / s[col][col];
                for (int k = col; k < 3; ++k)
                    s[row][k] -= f * s[col][k];
                r[row] -= f * r[col];
            }
        for (int row = 2; row >= 0; --row)
        {
            double v = r[row];
            for (int k = row + 1; k < 3; ++k)
                v -= s[row][k] * coefficients[k];
            coefficients[row] = v / s[row][row];
        }
    }
    double error = 0.0;
    for (int i = first; i < last; ++i)
    {
        const double fitted = coefficients[0] * std::sin (omega * i) + coefficients[1] * std::cos (omega * i) + coefficients[2];
        error += std::pow (wet[static_cast<size_t> (2 * i)] - fitted, 2.0);
    }
    const double inputPower = 0.5 * 0.5 * 0.5; // a sine of amplitude 0.5
    return 10.0 * std::log10 (std::max (1e-30, error / (last - first) / inputPower));
}
} // namespace

TEST (HighQualityReading, foldsNoAliasesBackAndReadsTonesCleanly)
{
    struct Case
    {
        const char* what;
        double sampleRate, hz;
        float rate;
        double highQualityAtMost; // dB below the input
    };
    const float fifth = std::exp2 (7.0f / 12.0f);
    const Case cases[] {
        {"15 kHz, octave up (alias)", 44100.0, 15000.0, 2.0f, -60.0},
        {"15 kHz, +7 st (alias)", 44100.0, 15000.0, fifth, -60.0},
        {"1 kHz, +7 st (THD+N)", 44100.0, 1000.0, fifth, -60.0},
        {"5 kHz, +7 st (THD+N)", 44100.0, 5000.0, fifth, -45.0},
        {"1 kHz, 1x (THD+N)", 44100.0, 1000.0, 1.0f, -60.0},
        {"1 kHz, octave down (THD+N)", 44100.0, 1000.0, 0.5f, -60.0},
        {"1 kHz, +7 st at 192 kHz", 192000.0, 1000.0, fifth, -60.0},
        {"5 kHz, +7 st at 192 kHz", 192000.0, 5000.0, fifth, -60.0},
    };
    std::printf ("| case | Linear | HQ |\n|---|---|---|\n");
    for (const auto& c : cases)
    {
        const ToneHistory tone (c.sampleRate, c.hz);
        ASSERT_TRUE (tone.history.getBandLimitedCopies().isReady());
        const Measurement m {residualLevel (tone, c.sampleRate, c.hz, c.rate, false),
                             residualLevel (tone, c.sampleRate, c.hz, c.rate, true)};
        std::printf ("| %s | %.1f dB | %.1f dB |\n", c.what, m.linear, m.highQuality);
        EXPECT_LE (m.highQuality, c.highQualityAtMost) << c.what;
        EXPECT_LE (m.highQuality, m.linear) << c.what; // at 1× both read the frames themselves
    }
}

// Until the copies cover the ring, a high-quality grain reads the ring itself: the copies start
// over whenever the ring changes all at once.
TEST (HighQualityReading, theCopiesCoverTheRingSoonAfterTheyAreNeeded)
{
    InputHistory history;
    FeedbackBuffer feedback;
    history.prepare (44100.0, 512);
    feedback.prepare (512);
    std::vector<float> silence (512, 0.0f);
    float* channels[] {silence.data(), silence.data()};
    const auto blocksUntilReady = [&]
    {
        int blocks = 0;
        while (! history.getBandLimitedCopies().isReady() && blocks < 1000)
        {
            history.keepBandLimitedCopies (true);
            history.writeBack (channels, 2, 512, 0.0f, feedback);
            ++blocks;
        }
        return blocks;
    };
    EXPECT_FALSE (history.getBandLimitedCopies().isReady());
    EXPECT_LE (blocksUntilReady(), 60); // 0.7 s of 512-sample blocks
    history.clear();
    EXPECT_FALSE (history.getBandLimitedCopies().isReady());
    EXPECT_GT (blocksUntilReady(), 0);
    history.keepBandLimitedCopies (false);
    EXPECT_FALSE (history.getBandLimitedCopies().isReady());
}

// Every copy is the ring convolved with its band's taps, centred `delay` frames back: written in
// runs of odd length (so that each run ends in the kernels' narrower and scalar steps) and
// across the ring's seam.
TEST (HighQualityReading, theCopiesAreTheRingFilteredByEachBand)
{
    constexpr int length = 1000, d = BandLimitedHistory::delay;
    std::vector<float> ring (2 * length);
    std::minstd_rand random (11);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (auto& sample : ring)
        sample = noise (random);

    BandLimitedHistory bands;
    bands.prepare (length);
    bands.setEnabled (true);
    for (int begin = 0; begin < length; begin += 13)
        bands.written (ring.data(), begin, std::min (length, begin + 13));

    double largest = 0.0;
    for (int k = 0; k < BandLimitedHistory::numBands; ++k)
        for (int frame = 0; frame < length; ++frame)
            for (int ch = 0; ch < 2; ++ch)
            {
                double expected = 0.0;
                for (int m = -d; m <= d; ++m)
                    expected += bands.taps (k)[static_cast<size_t> (std::abs (m))] *
                                ring[static_cast<size_t> (2 * ((frame - d + m + length) % length) + ch)];
                const double difference = std::abs (bands.band (k)[2 * frame + ch] - expected);
                largest = std::max (largest, difference);
                ASSERT_LT (difference, 1e-5) << "band " << k << ", frame " << frame << ", channel " << ch;
            }
    std::printf ("band-limited copies: largest difference from the convolution %.3g\n", largest);
}
