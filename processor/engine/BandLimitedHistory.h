#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace torvane
{
// Low-passed copies of the history ring for grains that play faster than 1×: a grain at rate r
// reads the copy whose band ends where r would fold the rest back below Nyquist, so pitching up
// adds no aliases. Band k serves rates up to 2^((k + 1) / 4); each is a linear-phase FIR
// (Kaiser-windowed sinc, about 65 dB of stopband) whose passband reaches 0.35 × fs ÷ r_k and
// whose stopband starts at 0.59 × fs ÷ r_k: what still folds lands above 0.41 × fs in the output.
//
// The copies cost nothing until a high-quality grain needs them. Kept up to date while enabled:
// every frame written to the ring is filtered as it arrives, and the frames already in the ring
// (after enabling, a clear or a new ring) are filtered a slice per block, oldest first, until the
// whole ring is covered; until then the copies are not ready and grains read the ring itself.
// Each copy lags the ring by `delay` frames (the filter's centre), which a grain hears as half a
// millisecond more of delay.
class BandLimitedHistory
{
public:
    static constexpr int numBands = 4;
    static constexpr int numTaps = 35;
    static constexpr int delay = (numTaps - 1) / 2;

    // The band for a rate (its magnitude), or -1 when the ring itself serves (1× or slower).
    static int bandFor (float rate) noexcept;
    static float highestRateOf (int band) noexcept;

    // Sizes the copies for a ring of `length` frames; they start disabled and not ready.
    void prepare (int length);
    void release() noexcept;

    // Audio thread. Enabling starts covering the ring; disabling lets the copies go stale.
    void setEnabled (bool shouldBeEnabled) noexcept;
    bool isEnabled() const noexcept { return enabled; }
    bool isReady() const noexcept { return enabled && covered >= length; }

    // The ring changed all at once (cleared, or replaced): cover it again from the start.
    void restart() noexcept { covered = 0; }

    // Frames [begin, end) of the ring were just written (end ≤ length); and a block went by: one
    // more slice of the older frames. `ring` is the history's interleaved frames.
    void written (const float* ring, int begin, int end) noexcept;
    void catchUp (const float* ring, int numFramesInBlock) noexcept;

    // Interleaved frames of one band, `length` of them, no guard frame.
    const float* band (int k) const noexcept { return copies[static_cast<std::size_t> (k)].data(); }

    // The taps of one band from its centre outwards (both sides alike).
    using HalfKernel = std::array<float, delay + 1>;
    const HalfKernel& taps (int k) const noexcept { return kernels[static_cast<std::size_t> (k)]; }

private:
    void filter (const float* ring, int begin, int end) noexcept;

    std::array<HalfKernel, numBands> kernels = makeKernels();
    std::array<std::vector<float>, numBands> copies;
    std::vector<float> window; // the ring's frames a slice reads, unwrapped
    int length = 0;
    int covered = 0; // frames [0, covered) of the ring have been filtered since the last restart
    bool enabled = false;

    static std::array<HalfKernel, numBands> makeKernels();
};
} // namespace torvane
