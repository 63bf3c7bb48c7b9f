#include "modulation/HostPosition.h"

#include <cmath>

namespace torvane
{
void HostPosition::update (const juce::Optional<juce::AudioPlayHead::PositionInfo>& info, double secondsSinceLastUpdate) noexcept
{
    const double advance = std::isfinite (secondsSinceLastUpdate) && secondsSinceLastUpdate > 0.0 ? secondsSinceLastUpdate : 0.0;
    const bool wasPlaying = isPlaying;
    bool hostGavePpq = false;

    if (info.hasValue())
    {
        if (auto hostBpm = info->getBpm(); hostBpm.hasValue() && std::isfinite (*hostBpm))
            bpm = *hostBpm;
        if (auto signature = info->getTimeSignature(); signature.hasValue())
        {
            timeSigNumerator = signature->numerator;
            timeSigDenominator = signature->denominator;
        }
        if (auto ppq = info->getPpqPosition(); ppq.hasValue() && std::isfinite (*ppq))
        {
            ppqPosition = *ppq;
            hostGavePpq = true;
        }
        isPlaying = info->getIsPlaying();
    }

    if (! hostGavePpq && wasPlaying && isPlaying && bpm > 0.0)
    {
        const double next = ppqPosition + advance * bpm / 60.0;
        ppqPosition = std::isfinite (next) ? next : ppqPosition;
    }
}
} // namespace torvane
