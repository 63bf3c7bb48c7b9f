#pragma once

#include <atomic>
#include <cmath>

namespace torvane
{
// A parameter's current value in its range units, read lock-free on the audio thread.
// A non-finite value (from host automation, say) reads as the parameter's default, so that
// one bad value can never poison the engine's arithmetic.
class LiveValue
{
public:
    LiveValue() = default;
    LiveValue (const std::atomic<float>* source, float fallback) noexcept : value (source), defaultValue (fallback) {}

    float get() const noexcept
    {
        if (value == nullptr)
            return defaultValue;
        const float v = value->load (std::memory_order_relaxed);
        return std::isfinite (v) ? v : defaultValue;
    }

    float sanitise (float v) const noexcept { return std::isfinite (v) ? v : defaultValue; }

private:
    const std::atomic<float>* value = nullptr;
    float defaultValue = 0.0f;
};
} // namespace torvane
