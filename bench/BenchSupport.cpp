// Scratch data folders for the benchmarks' Engines.

#include "bench/BenchSupport.h"

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace mtbench {

// The process id keeps parallel runs apart and the counter keeps calls within one run apart: the
// second call in process 41 gets a name ending in "-41-2".
std::filesystem::path MakeDataDir() {
    static int made = 0;
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("menu-trainer-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
    std::filesystem::create_directories(dir);
    return dir;
}

void RemoveDataDir(const std::filesystem::path& dir) {
    // Passing an error code keeps a failed removal from throwing.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace mtbench
