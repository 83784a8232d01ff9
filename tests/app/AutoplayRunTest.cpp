// Whole shifts played by the built-in player through the game binary: the real scenes, a data
// folder whose store holds the demo menu, and a back office that does not answer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/files/Resources.h"
#include "engine/storage/Settings.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct PlayedRun {
    int exitCode = -1;
    std::string log;
    fs::path data;
};

// Plays `level` with `--autoplay mode` from the loading screen. A coarse step keeps a whole
// shift of game time short; the frame cap only stops a run that never ends.
PlayedRun Autoplay(const testsupport::TempDir& data, const std::string& level,
                   const std::string& mode, const std::string& dt) {
    {
        const std::string menu = ReadText(fs::path(engine::Resources::Root()) / "demo/menu.json");
        engine::Engine store(engine::EngineConfig{data.str(), 0});
        store.settings().SetString("JSON_MENU", "{\"catagories\":" + menu + "}");
    }
    testsupport::ChildStreams streams;
    streams.err = (data.path / "game.log").string();
    testsupport::ChildProcess game(
        MENU_TRAINER_BINARY,
        {"--headless", "--dt", dt, "--frames", "40000", "--seed", "7", "--start-scene", "LoadScene",
         "--api-url", "http://127.0.0.1:9/", "--data-dir", data.str(), "--level", level,
         "--autoplay", mode},
        streams);
    PlayedRun run;
    run.exitCode = game.Wait();
    run.log = ReadText(data.path / "game.log");
    return run;
}

TEST(AutoplayRun, IdleLosesByTimeAndTheRunEndsAfterTheEndScreen) {
    testsupport::TempDir data;
    const PlayedRun run = Autoplay(data, "Drinks:1", "idle", "0.1");
    EXPECT_EQ(run.exitCode, 0) << run.log;
    const std::size_t playing = run.log.find("autoplay: playing GameScene");
    ASSERT_NE(playing, std::string::npos) << run.log;
    const std::size_t lost = run.log.find(
        "analytics: Level menu pop-up | Click | Level result | Lose the level - time over ",
        playing);
    ASSERT_NE(lost, std::string::npos) << run.log;
    EXPECT_NE(run.log.find("autoplay: the level is over; ending the run", lost), std::string::npos)
        << run.log;
    // Idle touches nothing: no mistake, no order.
    EXPECT_EQ(run.log.find("no one asked for"), std::string::npos) << run.log;
    // A lost level stores no score.
    engine::Engine store(engine::EngineConfig{data.str(), 0});
    EXPECT_FALSE(store.settings().HasKey("CatagoryTips: Drinks-> 1"));
}

}  // namespace
