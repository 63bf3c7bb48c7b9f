#pragma once

#include <functional>

namespace torvane::testing
{
// The number of allocations through operator new that the function makes on this thread. The
// editor test binary replaces the global operator new to count them (AllocationCountTest.cpp).
int allocationsDuring (const std::function<void()>& work);
} // namespace torvane::testing
