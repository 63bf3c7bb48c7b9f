#pragma once

#include "modulation/LiveValue.h"

#include <array>

namespace torvane
{
// The live parameter values the engine reads, filled by whoever owns the parameters (the
// processor, from its parameter tree). A plain struct, so the engine needs no host classes.
struct EngineParameters
{
    LiveValue dryGain, wetGain, grainLength, grainDensity, grainWindow, freeze;

    struct Lfo
    {
        LiveValue rate, syncRate, sync, phase, waveform;
    };
    std::array<Lfo, 2> lfos;

    // The lines' offset parameters: position, gain, pan, reverse, pitch, feedback.
    std::array<LiveValue, 6> offsets;

    LiveValue quality; // 0 linear, 1 band-limited reading
};
} // namespace torvane
