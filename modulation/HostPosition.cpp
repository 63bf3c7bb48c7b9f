/*
 * Keeps the transport record current from block to block. update merges whatever the host
 * reported, and when no musical position came while the record was playing, it calls advance to
 * extrapolate from the tempo.
 */
#include "modulation/HostPosition.h"

#include <cmath>

namespace torvane
{
void HostPosition::update (const juce::Optional<juce::AudioPlayHead::PositionInfo>& info, double secondsSinceLastUpdate) noexcept
{
    const bool wasPlaying = isPlaying;
    bool hostGavePpq = false;

    if (info.hasValue())
    {
        const auto hostBpm = info->getBpm();
        const auto ppq = info->getPpqPosition();
        // Free running is set only when a position arrives with neither a tempo nor a musical
        // position. A block with no position at all keeps the previous state.
        freeRunning = ! hostBpm.hasValue() && ! ppq.hasValue();

        if (hostBpm.hasValue() && std::isfinite (*hostBpm))
            bpm = *hostBpm;
        if (auto signature = info->getTimeSignature(); signature.hasValue())
        {
            timeSigNumerator = signature->numerator;
            timeSigDenominator = signature->denominator;
        }
        if (ppq.hasValue() && std::isfinite (*ppq))
        {
            ppqPosition = *ppq;
            hostGavePpq = true;
        }
        isPlaying = freeRunning || info->getIsPlaying();
    }

    // This tests wasPlaying rather than isPlaying, so the previous block's length counts only if
    // that block was played, and a transport that has just started does not jump ahead.
    if (! hostGavePpq && wasPlaying)
        advance (secondsSinceLastUpdate);
}

void HostPosition::advance (double seconds) noexcept
{
    if (! isPlaying || ! (bpm > 0.0) || ! (std::isfinite (seconds) && seconds > 0.0))
        return;
    // The position moves by bpm / 60 quarter notes per second, so 0.5 s at 120 bpm moves it by
    // 1.0.
    const double next = ppqPosition + seconds * bpm / 60.0;
    // A result that overflows to infinity leaves the position where it was.
    ppqPosition = std::isfinite (next) ? next : ppqPosition;
}
} // namespace torvane
