#pragma once

#include <cstdint>

namespace testsupport {

// Heap allocations made by this process so far (counted by the replaced operator new of
// HeapCounter.cpp, which a binary links to count them).
std::uint64_t HeapAllocations();

}  // namespace testsupport
