#pragma once

#include <cstdint>

namespace torvane
{
// The engine's one source of random numbers (line spread, LFO random steps, grain draws).
// A small xoshiro128+ generator: no allocation, no lock and no system call per draw, so it
// is safe on the audio thread. Seeded from the system once by default; give a seed for a
// reproducible sequence (tests, offline renders).
class RandomSource
{
public:
    RandomSource() noexcept;
    explicit RandomSource (std::uint64_t seed) noexcept { setSeed (seed); }

    void setSeed (std::uint64_t seed) noexcept;
    void setSeedRandomly() noexcept;

    std::uint32_t nextUint32() noexcept
    {
        const std::uint32_t result = state[0] + state[3];
        const std::uint32_t t = state[1] << 9;
        state[2] ^= state[0];
        state[3] ^= state[1];
        state[1] ^= state[2];
        state[0] ^= state[3];
        state[2] ^= t;
        state[3] = rotateLeft (state[3], 11);
        return result;
    }

    // Uniform in [0, 1), with 24 bits of resolution like a float's mantissa.
    float nextFloat() noexcept { return static_cast<float> (nextUint32() >> 8) * (1.0f / 16777216.0f); }

private:
    static std::uint32_t rotateLeft (std::uint32_t x, int k) noexcept { return (x << k) | (x >> (32 - k)); }

    std::uint32_t state[4] {};
};
} // namespace torvane
