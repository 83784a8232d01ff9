#pragma once

#include <cstdint>

namespace uitest {

// Heap allocations made by this process so far (the test binary's operator new counts them).
std::uint64_t HeapAllocations();

}  // namespace uitest
