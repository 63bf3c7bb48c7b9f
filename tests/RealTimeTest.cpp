// processBlock must never allocate or take a lock (the feedback filters' spin locks aside):
// this binary counts every allocation and every mutex lock made while a block is processed.
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <new>
#include <pthread.h>

namespace
{
thread_local bool watching = false;
std::atomic<int> allocations {0}, locks {0};

using LockFunction = int (*) (pthread_mutex_t*);

// Looked up on first use: static constructors may lock before this file's own run.
LockFunction real (LockFunction& cached, const char* name)
{
    if (cached == nullptr)
        cached = reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, name));
    return cached;
}
LockFunction realLock = nullptr, realTryLock = nullptr;

std::unique_ptr<int> keptAlive;

struct Watch
{
    Watch() { watching = true; }
    ~Watch() { watching = false; }
};
} // namespace

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (watching)
        ++locks;
    return real (realLock, "pthread_mutex_lock") (mutex);
}

extern "C" int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    if (watching)
        ++locks;
    return real (realTryLock, "pthread_mutex_trylock") (mutex);
}

void* operator new (std::size_t size)
{
    if (watching)
        ++allocations;
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[] (std::size_t size) { return operator new (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    if (watching)
        ++allocations;
    return std::malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept { return operator new (size, tag); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

using torvane::testing::EngineFixture;

TEST_F (EngineFixture, processBlockNeitherAllocatesNorLocks)
{
    setParameter ("grainLength", 1.0f);
    setParameter ("grainDensity", 1.0f);
    setPoints (engine().positionLine, {{0.0f, 1.0f}, {1.0f, 1.0f}});
    engine().pitchLine.addPoint (1, 0.5f, 0.5f, 0.0f, 1.0f, 0.5f, 0.5f, false);
    engine().feedbackLine.addPoint (1, 0.5f, 0.9f, 0.0f, 0.5f, 0.0f, 0.0f, false);
    setParameter ("lfo1waveform", 1.0f); // random steps
    setParameter ("lfo2sync", 1.0f);
    processor.prepareToPlay (44100.0, 512);
    playHead.set (true);
    for (int block = 0; block < 100; ++block) // warm up: the pool fills
        process (512);
    ASSERT_GT (activeGrains(), 90);

    // Everything a host may do between blocks, then the blocks under watch.
    auto watched = [&] (int numSamples, float amplitude)
    {
        buffer.setSize (2, numSamples, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (ch, i, amplitude * std::sin (0.01f * i));
        const Watch watch;
        processor.processBlock (buffer, midi);
    };
    for (int block = 0; block < 50; ++block)
        watched (512, 0.5f);
    setParameter ("freeze", 1.0f);
    watched (512, 0.5f);
    watched (333, 0.5f); // a new block length
    setParameter ("freeze", 0.0f);
    watched (2048, 0.5f); // longer than prepared: processed in chunks
    watched (0, 0.5f);
    watched (512, std::numeric_limits<float>::quiet_NaN());
    playHead.set (false);
    watched (512, 0.5f);
    playHead.set (true); // a transport start clears the history
    watched (512, 0.5f);
    setParameter ("dryGain", 0.7f); // a gain ramp
    watched (512, 0.5f);
    setParameter ("quality", 1.0f); // high-quality grains, the low-passed copies catching up
    for (int block = 0; block < 80; ++block)
        watched (512, 0.5f);
    ASSERT_TRUE (engine().getHistory().getBandLimitedCopies().isReady());
    watched (64, 0.5f);
    // A loaded history: built off the audio thread, swapped in at the next block's start.
    setParameter ("freeze", 1.0f);
    torvane::HistorySnapshot loaded;
    loaded.sampleRate = 48000;
    loaded.frames.assign (2 * 480000, 0.25f);
    engine().loadHistory (std::move (loaded));
    watched (512, 0.5f);
    ASSERT_NEAR (engine().getHistory().getSample (1, 1000), 0.25f, 1e-3);
    watched (512, 0.5f);

    EXPECT_EQ (allocations.load(), 0);
    EXPECT_EQ (locks.load(), 0);

    // The watched blocks did hand the playing grains over to the editor's side.
    torvane::GrainDisplay::Marks marks;
    EXPECT_GT (processor.getEngineView().readGrains (marks), 0);

    // The counters do see what they watch for.
    {
        const Watch watch;
        keptAlive = std::make_unique<int> (3); // kept beyond the scope, so it is not elided
        juce::CriticalSection section;
        const juce::ScopedLock lock (section);
    }
    EXPECT_EQ (allocations.load(), 1);
    EXPECT_EQ (locks.load(), 1);
}
