#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace torvane
{
// The shell's own record of the host transport. Hosts report a position only in some blocks
// (the LV2 client only when the host sent one): each block takes over only the fields the host
// supplies, and while the record says playing with no new musical position, the position
// advances by the previous block's length at the recorded tempo.
//
// A host whose positions carry neither a tempo nor a musical position (the framework's
// Standalone player gives only a time) has no transport to follow: the record then runs free
// at its own tempo and time signature (120 bpm, 4/4 unless a host said otherwise), playing, so
// that synced LFOs keep moving. A free-running start is no transport start.
struct HostPosition
{
    double bpm = 120.0;
    int timeSigNumerator = 4;
    int timeSigDenominator = 4;
    double ppqPosition = 0.0;
    bool isPlaying = false;
    bool freeRunning = false;

    // Brings the record up to the start of a block. info is empty when the host supplied no
    // position for this block; secondsSinceLastUpdate is the length of the previous block.
    void update (const juce::Optional<juce::AudioPlayHead::PositionInfo>& info, double secondsSinceLastUpdate) noexcept;

    // Moves a playing record on by some seconds at its tempo (the next chunk of a long block).
    void advance (double seconds) noexcept;
};
} // namespace torvane
