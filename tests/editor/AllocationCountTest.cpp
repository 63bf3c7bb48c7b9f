// The editor test binary counts allocations so that views can prove their frames allocate
// nothing. Only this file may replace the global allocation functions in this binary.
#include "tests/editor/AllocationCount.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace
{
thread_local bool counting = false;
thread_local int allocations = 0;

void* allocate (std::size_t size) noexcept
{
    if (counting)
        ++allocations;
    return std::malloc (size == 0 ? 1 : size);
}
} // namespace

void* operator new (std::size_t size)
{
    if (void* p = allocate (size))
        return p;
    throw std::bad_alloc();
}
void* operator new[] (std::size_t size) { return operator new (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

int torvane::testing::allocationsDuring (const std::function<void()>& work)
{
    allocations = 0;
    counting = true;
    work();
    counting = false;
    return allocations;
}

TEST (AllocationCount, CountsAllocationsMadeByTheWork)
{
    EXPECT_EQ (torvane::testing::allocationsDuring ([] {}), 0);
    static int* volatile kept = nullptr; // volatile: the pair of new and delete must not be elided
    EXPECT_EQ (torvane::testing::allocationsDuring ([] { kept = new int (1); }), 1);
    delete kept;
}
