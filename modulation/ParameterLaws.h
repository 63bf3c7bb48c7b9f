#pragma once

#include <array>

namespace torvane
{
// The laws that turn a parameter's 0..1 value into what it means. The engine, the value texts,
// the offline renderer and the editor all read them from here, so each is written once.
namespace laws
{
    // The history ring keeps this much input; the timeline 0..1 spans it.
    inline constexpr float historySeconds = 10.0f;

    // Grain length: 10 ms..500 ms. The engine works in seconds at double precision, the texts
    // in milliseconds.
    inline constexpr float minGrainMs = 10.0f;
    inline constexpr float grainMsSpan = 490.0f;
    constexpr float grainLengthMs (float v) noexcept { return v * grainMsSpan + minGrainMs; }
    constexpr double grainLengthSeconds (float v) noexcept
    {
        return static_cast<double> (v * (grainMsSpan / 1000.0f)) + static_cast<double> (minGrainMs) / 1000.0;
    }

    // Grain density: 1..100 grains per grain length.
    inline constexpr float minDensity = 1.0f;
    inline constexpr float densitySpan = 99.0f;
    constexpr float grainDensity (float v) noexcept { return v * densitySpan + minDensity; }

    // Free LFO rate: 0.1 Hz..20 Hz on a square law.
    inline constexpr float minLfoHz = 0.1f;
    inline constexpr float lfoHzSpan = 19.9f;
    constexpr float lfoRateHz (float v) noexcept { return v * v * lfoHzSpan + minLfoHz; }

    // ln 100 to the precision the gain law is defined with.
    inline constexpr float lnHundred = 4.605171f;

    // The 17 tempo divisions, indexed by division number (sync-rate value × 16).
    inline constexpr int numSyncRates = 17;
    inline constexpr std::array<const char*, numSyncRates> syncRateNames {
        "8 bars", "6 bars", "4 bars", "3 bars", "2 bars", "1 bar", "1/2",  "1/3", "1/4",
        "1/6",    "1/8",    "1/12",   "1/16",   "1/24",   "1/32",  "1/48", "1/64"};

    // Their lengths: entries 0 to 5 count bars, the rest quarter-note beats (the thirds and
    // sixths to five decimals).
    // clang-format off
    inline constexpr std::array<float, numSyncRates> syncBeats { 8.0f, 6.0f, 4.0f, 3.0f, 2.0f, 1.0f,
                                                                 2.0f, 1.33333f, 1.0f, 0.66667f, 0.5f, 0.33333f,
                                                                 0.25f, 0.16667f, 0.125f, 0.08333f, 0.0625f };
    // clang-format on
    inline constexpr int firstBeatDivision = 6; // "1/2": from here on the lengths are beats

    // The five grain window shapes, by the grainWindow value 0..4.
    inline constexpr int numWindowShapes = 5;
    inline constexpr std::array<const char*, numWindowShapes> windowNames {"Hanning", "Triangle", "Ramp Up", "Ramp Down",
                                                                           "Square"};

    // The five LFO waveforms, by waveform value × 4.
    inline constexpr int numLfoWaveforms = 5;
    inline constexpr std::array<const char*, numLfoWaveforms> lfoWaveformNames {"Sine", "Triangle", "Square", "Saw", "Random"};
} // namespace laws

// The gain law shared by the dry and wet gains, their texts, the gain line and every grain:
// -40 dB..0 dB exponential, faded linearly to silence below 0.1.
float normalisedToGain (float v) noexcept;
} // namespace torvane
