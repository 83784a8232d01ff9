#pragma once

#include <fstream>
#include <string>

namespace testsupport {

// True when a file whose path holds `name` is mapped into this process (Linux /proc).
inline bool ProcessMaps(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find(name) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace testsupport
