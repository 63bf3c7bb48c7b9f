#pragma once

#include "processor/engine/Grain.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace torvane
{
// One playing grain as the editor draws it.
struct GrainMark
{
    float position = 0.0f; // where on the timeline it reads now: 0 newest input, 1 oldest
    float gain = 0.0f;     // the grain's gain
    float pan = 0.5f;      // the pan line's value: 0 channel 1 only, 1 channel 0 only
    bool reversed = false; // reads towards older input
};

// Hands the playing grains from the audio thread to the editor: a triple buffer of fixed
// frames. The audio thread fills its own frame and swaps it into the middle; the reader swaps
// the middle out when it holds a newer frame. Neither side allocates, locks or waits, and a
// reader always sees one whole frame: the newest one published before its read.
class GrainDisplay
{
public:
    static constexpr int capacity = maxGrains;
    using Marks = std::array<GrainMark, capacity>;

    // Audio thread: publishes every active grain of the pool as it stands after rendering. The
    // history's length and write position place the grains on the timeline.
    void publish (const GrainPool& grains, int historyLength, int writePosition) noexcept;

    // Audio thread: publishes the first `count` marks (at most capacity) as they are.
    void publish (const GrainMark* marks, int count) noexcept;

    // One reading thread: copies the newest published frame into `marks` and returns its
    // number of grains; 0 before anything was published. The frame's number, counted from 1 by
    // the publisher, tells the reader whether the engine has moved on since its last read.
    int read (Marks& marks, std::uint32_t* frameNumber = nullptr) noexcept;

private:
    // What the audio thread keeps per grain; the pan angle becomes the pan value on the
    // reader's side, so the audio thread spends no trigonometry on the display.
    struct Entry
    {
        float position, gain, panLeft, panRight;
        bool reversed;
    };

    struct Frame
    {
        std::array<Entry, capacity> entries;
        int count = 0;
        std::uint32_t number = 0;
    };

    void swapIntoMiddle() noexcept;

    static constexpr int freshFlag = 4; // set on the middle index while the reader has not taken it

    std::array<Frame, 3> frames {};
    std::atomic<int> middle {1};
    int writing = 0; // audio thread only
    std::uint32_t published = 0;
    int reading = 2; // reader only
};
} // namespace torvane
