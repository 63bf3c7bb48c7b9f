#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace torvane
{
// The shell's own record of the host transport. Hosts report a position only in some blocks
// (the LV2 client only when the host sent one, the Standalone never): each block takes over
// only the fields the host supplies, and while the record says playing with no new musical
// position, the position advances by the previous block's length at the recorded tempo.
struct HostPosition
{
    double bpm = 120.0;
    int timeSigNumerator = 4;
    int timeSigDenominator = 4;
    double ppqPosition = 0.0;
    bool isPlaying = false;

    // Brings the record up to the start of a block. info is empty when the host supplied no
    // position for this block; secondsSinceLastUpdate is the length of the previous block.
    void update (const juce::Optional<juce::AudioPlayHead::PositionInfo>& info, double secondsSinceLastUpdate) noexcept;
};
} // namespace torvane
