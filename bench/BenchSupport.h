#pragma once

#include <filesystem>

namespace mtbench {

// A fresh, empty data folder for one benchmark's engine.
std::filesystem::path MakeDataDir();
void RemoveDataDir(const std::filesystem::path& dir);

}  // namespace mtbench
