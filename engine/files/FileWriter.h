#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

// Writes files on a thread of its own, each as Files::WriteBytes does (a temporary file flushed
// to the disk, then renamed), so the frame loop never waits for the disk. Writes run in the order
// they were asked for; a failed one is logged on the main thread at the start of a later frame
// (in the Network slot). The engine's end waits for every write asked for.
class FileWriter : public EngineService {
public:
    explicit FileWriter(Engine& engine);
    ~FileWriter() override;

    // `consequence`, when given, is logged after a failure's own line.
    void Write(std::string path, std::vector<std::uint8_t> bytes, std::string consequence = {});
    // Waits for every write asked for and logs the failures now.
    void Flush();

private:
    struct Pending {
        std::string path;
        std::vector<std::uint8_t> bytes;
        std::string consequence;
    };
    void Work();
    void LogFailures();

    Engine& engine;
    std::uint64_t hook = 0;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Pending> queue;
    std::vector<std::string> failures;
    bool writing = false;
    bool stopping = false;
    std::thread worker;
};

}  // namespace engine
