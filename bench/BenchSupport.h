#pragma once

#include <cstdint>
#include <filesystem>

namespace mtbench {

// Heap allocations made so far by this process (counted by the replaced operator new).
std::uint64_t HeapAllocations();

// A fresh, empty data folder for one benchmark's engine.
std::filesystem::path MakeDataDir();
void RemoveDataDir(const std::filesystem::path& dir);

}  // namespace mtbench
