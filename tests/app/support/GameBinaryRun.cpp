/*
 * Runs the game binary as a child process for tests and searches what it logged. RunGameBinary
 * polls the file that takes the child's standard error and hands the text back. StoreDemoMenu has
 * to fill the data folder before such a run starts, while Has and LoadedInOrder work on the
 * returned log.
 */
#include "app/support/GameBinaryRun.h"

#include <thread>

#include "engine/core/Engine.h"
#include "engine/files/Files.h"
#include "engine/files/Resources.h"
#include "engine/storage/Settings.h"
#include "support/ChildProcess.h"

namespace apptest {

GameBinaryRun RunGameBinary(const std::vector<std::string>& args,
                            const std::filesystem::path& logFile,
                            const std::function<bool(const std::string&)>& until,
                            std::chrono::seconds deadline) {
    testsupport::ChildStreams streams;
    streams.err = logFile.string();
    testsupport::ChildProcess game(MENU_TRAINER_BINARY, args, streams);
    GameBinaryRun run;
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!run.reached && game.Running() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        run.log = engine::Files::ReadText(logFile.string()).value_or("");
        run.reached = until(run.log);
    }
    run.exitCode = game.Stop(SIGTERM);
    run.peakResidentKiB = game.PeakResidentKiB();
    // Read once more after the stop, so lines written since the last poll are in the returned log;
    // reached still speaks of the polled text.
    run.log = engine::Files::ReadText(logFile.string()).value_or("");
    return run;
}

bool Has(const std::string& log, const std::string& text) {
    return log.find(text) != std::string::npos;
}

bool LoadedInOrder(const std::string& log, const std::vector<std::string>& scenes) {
    std::size_t from = 0;
    for (const std::string& scene : scenes) {
        const std::size_t at = log.find("scene loaded: " + scene, from);
        if (at == std::string::npos) {
            return false;
        }
        // Moving past the match makes a scene listed twice need two separate loads.
        from = at + 1;
    }
    return true;
}

void StoreDemoMenu(const std::string& dataDir) {
    const auto menu = engine::Files::ReadText(engine::Resources::Root() + "/demo/menu.json");
    engine::Engine store(engine::EngineConfig{dataDir, 0});
    // The demo file holds a bare array, so it is wrapped in an object; an unreadable file gives
    // {"catagories":[]}.
    store.settings().SetString("JSON_MENU", "{\"catagories\":" + menu.value_or("[]") + "}");
}

}  // namespace apptest
