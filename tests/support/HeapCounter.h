#pragma once

#include <cstddef>
#include <cstdint>

namespace testsupport {

// Heap allocations made by this process so far (counted by the replaced operator new of
// HeapCounter.cpp, which a binary links to count them).
std::uint64_t HeapAllocations();

// The largest single allocation through operator new since the last reset (or the start).
void ResetLargestHeapAllocation();
std::size_t LargestHeapAllocation();

}  // namespace testsupport
