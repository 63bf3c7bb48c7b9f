#include "modulation/RandomSource.h"

#include <chrono>
#include <random>

namespace torvane
{
RandomSource::RandomSource() noexcept { setSeedRandomly(); }

void RandomSource::setSeed (std::uint64_t seed) noexcept
{
    // splitmix64 spreads any seed, 0 included, over the whole state.
    auto next = [&seed]
    {
        std::uint64_t z = (seed += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    };
    const std::uint64_t a = next(), b = next();
    state[0] = static_cast<std::uint32_t> (a);
    state[1] = static_cast<std::uint32_t> (a >> 32);
    state[2] = static_cast<std::uint32_t> (b);
    state[3] = static_cast<std::uint32_t> (b >> 32);
}

void RandomSource::setSeedRandomly() noexcept
{
    std::uint64_t seed = static_cast<std::uint64_t> (std::chrono::high_resolution_clock::now().time_since_epoch().count());
    try
    {
        std::random_device device;
        seed ^= (static_cast<std::uint64_t> (device()) << 32) ^ device();
    }
    catch (...)
    {
        // No entropy device: the clock alone still gives every instance its own sequence.
    }
    setSeed (seed);
}
} // namespace torvane
