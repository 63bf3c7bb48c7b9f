#pragma once

namespace torvane
{
// One run of a grain within one pass over the history ring, as the per-sample kernels read it:
// plain values only, so that the kernels built for other instruction sets share no inline code
// with the rest of the engine.
struct GrainRun
{
    const float* frames; // history, interleaved
    int firstIndex;      // the ring pass this run reads: index i is frame i - firstIndex
    float rate, base, windowIncrement;
    float wetLeft, wetRight;           // gain × pan
    float feedbackLeft, feedbackRight; // gain × pan × feedback gain
    int elapsed;                       // output sample count at the run's first sample
    const float* windowPoints;         // the window table's points, one more past the last
    float windowScale;                 // phase to point index
};

// The AVX2 and FMA kernel for frames [begin, end) of a run: adds into the interleaved wet (and,
// if asked, feedback) accumulators and returns where it stopped (a multiple of eight frames
// from begin). Positions are formed exactly as in the SSE2 kernel; the blends and sums are
// fused, so results differ from it by rounding only. Call only where the processor has both.
int renderRunAvx2 (const GrainRun& run, float* wet, float* feedback, bool withFeedback, int begin, int end) noexcept;

// A high-quality grain's run: positions in double precision over a ring of `length` frames
// (no guard frames), read with a four-point cubic (Catmull-Rom).
struct HighQualityRun
{
    const float* frames;
    int length;
    double base, rate; // source position = base + rate × (elapsed + k), base ≥ 1
    int elapsed;
    float windowIncrement;
    const float* windowPoints;
    float windowScale;
    float wetLeft, wetRight, feedbackLeft, feedbackRight;
};

// A high-quality run's source positions in 32.32 fixed point from frame k on, within the ring
// pass of frame k: `first` is frame k's, and each frame adds `rate`. A float rate and a whole
// base are exact in it, so every position equals the double-precision one, and stepping on by
// adding rates rounds nothing.
struct FixedPositions
{
    long long first, rate;
};
FixedPositions fixedPositionsOf (const HighQualityRun& run, int k) noexcept;

// The AVX2 kernel for frames [begin, end) of a high-quality run, eight at a time while all eight
// read frames inside the ring (not within two frames of its seam); returns where it stopped.
int renderHighQualityAvx2 (const HighQualityRun& run, float* wet, float* feedback, bool withFeedback, int begin,
                           int end) noexcept;

// Whether this processor runs AVX2 and FMA instructions.
bool processorHasAvx2AndFma() noexcept;
} // namespace torvane
