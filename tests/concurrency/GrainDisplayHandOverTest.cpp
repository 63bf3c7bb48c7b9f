#include "processor/engine/GrainDisplay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace torvane;

// The audio thread publishes frame after frame, each stamped throughout: frame n holds n % 101
// grains, every one with position n, gain -n and a pan and direction from n's parity. A reader
// that saw a frame half-written, or two frames mixed, would find a stamp or count that
// disagrees; frames may be skipped but never seen out of order.
TEST (GrainDisplayHandOver, aReaderAlwaysSeesOneWholeFrameAndNeverAnOlderOne)
{
    GrainDisplay display;
    constexpr int frames = 200000;
    std::atomic<bool> writerDone {false};

    std::thread audio (
        [&]
        {
            std::array<GrainMark, GrainDisplay::capacity> marks {};
            for (int n = 1; n <= frames; ++n)
            {
                const int count = n % (GrainDisplay::capacity + 1);
                const bool odd = n % 2 == 1;
                for (int i = 0; i < count; ++i)
                    marks[static_cast<size_t> (i)] = {static_cast<float> (n), -static_cast<float> (n), odd ? 1.0f : 0.0f, odd};
                display.publish (marks.data(), count);
            }
            writerDone = true;
        });

    GrainDisplay::Marks marks;
    int reads = 0, lastStamp = 0, inconsistent = 0, backwards = 0;
    while (! writerDone.load() || reads < 1000)
    {
        const int count = display.read (marks);
        ++reads;
        if (count == 0)
            continue;

        const auto stamp = static_cast<int> (marks[0].position);
        const bool odd = stamp % 2 == 1;
        inconsistent += count != stamp % (GrainDisplay::capacity + 1) ? 1 : 0;
        for (int i = 0; i < count; ++i)
        {
            const auto& mark = marks[static_cast<size_t> (i)];
            const bool whole = mark.position == static_cast<float> (stamp) && mark.gain == -static_cast<float> (stamp) &&
                               mark.reversed == odd && std::abs (mark.pan - (odd ? 1.0f : 0.0f)) < 1.0e-6f;
            inconsistent += whole ? 0 : 1;
        }
        backwards += stamp < lastStamp ? 1 : 0;
        lastStamp = stamp;
    }
    audio.join();

    EXPECT_EQ (inconsistent, 0);
    EXPECT_EQ (backwards, 0);
    EXPECT_EQ (display.read (marks), frames % (GrainDisplay::capacity + 1)); // the last frame, once the writer is done
    EXPECT_EQ (marks[0].position, static_cast<float> (frames));
}
