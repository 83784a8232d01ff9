#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace apptest {

// How one start of the game binary went.
struct GameBinaryRun {
    int exitCode = -1;
    bool reached = false;  // `until` held before the run ended
    std::string log;
    long peakResidentKiB = 0;
};

// Starts the game binary with `args`, its log (standard error) written to `logFile`, and reads
// the log until `until` holds for it (then stops the game with SIGTERM), the game ends by
// itself, or `deadline` passes.
GameBinaryRun RunGameBinary(const std::vector<std::string>& args,
                            const std::filesystem::path& logFile,
                            const std::function<bool(const std::string&)>& until,
                            std::chrono::seconds deadline = std::chrono::seconds(120));

bool Has(const std::string& log, const std::string& text);

// Stores the demo menu as "JSON_MENU" in the settings of the data folder `dataDir`, so a run
// that cannot reach a back office plays it.
void StoreDemoMenu(const std::string& dataDir);

// Whether each of `scenes` was loaded, in this order.
bool LoadedInOrder(const std::string& log, const std::vector<std::string>& scenes);

}  // namespace apptest
