/*
 * Fills the audio thread's own frame of a triple buffer, from the grain pool or from ready-made
 * marks, then swaps it into the middle slot tagged with a fresh flag. The reader swaps the middle
 * out only while that flag is set, so it otherwise re-reads its last frame. Pan travels as a
 * left/right gain pair and becomes a 0..1 value through atan2 on the reader's side.
 */
#include "processor/engine/GrainDisplay.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace torvane
{
void GrainDisplay::publish (const GrainPool& grains, int historyLength, int writePosition) noexcept
{
    // With no ring there is no timeline, so nothing is published and the reader keeps its previous
    // frame.
    if (historyLength <= 0)
        return;

    const auto length = static_cast<float> (historyLength);
    auto& frame = frames[static_cast<size_t> (writing)];
    int count = 0;
    for (const auto& grain : grains)
    {
        if (! grain.active)
            continue;

        // How far behind the newest input the grain's next source sample lies, wrapped into the
        // ring (the renderer's source positions run past either end of it).
        const float source = static_cast<float> (grain.readStart) + grain.rate * static_cast<float> (grain.elapsed);
        float delay = static_cast<float> (writePosition) - source;
        // Wraps into [0, length): length 1000, writePosition 10, source 950 gives -940,
        // floor(-0.94) = -1, so 60.
        delay -= length * std::floor (delay / length);

        frame.entries[static_cast<size_t> (count++)] = {std::clamp (delay / length, 0.0f, 1.0f), grain.gain, grain.panLeft,
                                                        grain.panRight, grain.rate < 0.0f};
    }
    frame.count = count;
    swapIntoMiddle();
}

void GrainDisplay::publish (const GrainMark* marks, int count) noexcept
{
    auto& frame = frames[static_cast<size_t> (writing)];
    frame.count = std::clamp (count, 0, capacity);
    for (int i = 0; i < frame.count; ++i)
    {
        const auto& mark = marks[i];
        const float theta = mark.pan * juce::MathConstants<float>::halfPi;
        frame.entries[static_cast<size_t> (i)] = {mark.position, mark.gain, std::sin (theta), std::cos (theta), mark.reversed};
    }
    swapIntoMiddle();
}

void GrainDisplay::swapIntoMiddle() noexcept
{
    frames[static_cast<size_t> (writing)].number = ++published;
    // Release makes the frame's contents visible to the reader that acquires this index.
    writing = middle.exchange (writing | freshFlag, std::memory_order_acq_rel) & ~freshFlag;
}

int GrainDisplay::read (Marks& marks, std::uint32_t* frameNumber) noexcept
{
    // The relaxed load only checks the flag; the acq_rel exchange is what makes the frame visible,
    // and leaves the middle unflagged.
    if ((middle.load (std::memory_order_relaxed) & freshFlag) != 0)
        reading = middle.exchange (reading, std::memory_order_acq_rel) & ~freshFlag;

    const auto& frame = frames[static_cast<size_t> (reading)];
    if (frameNumber != nullptr)
        *frameNumber = frame.number;
    for (int i = 0; i < frame.count; ++i)
    {
        const auto& entry = frame.entries[static_cast<size_t> (i)];
        // Pan 0.5 gives theta π/4, equal sine and cosine, atan2 π/4, so 0.5 again.
        const float pan = std::atan2 (entry.panLeft, entry.panRight) / juce::MathConstants<float>::halfPi;
        marks[static_cast<size_t> (i)] = {entry.position, entry.gain, std::clamp (pan, 0.0f, 1.0f), entry.reversed};
    }
    return frame.count;
}
} // namespace torvane
