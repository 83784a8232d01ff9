// The attract mode through the game binary: --autoplay win without a level plays on from the
// game choice through the main menu, the tutorial and the levels after it, through the screen,
// until the run's frames are spent.
#include <gtest/gtest.h>

#include <string>

#include "app/support/GameBinaryRun.h"
#include "engine/core/Engine.h"
#include "engine/storage/Settings.h"
#include "game/catalogue/SaveManager.h"
#include "support/TempDir.h"

namespace {

TEST(AttractModeRun, PlaysFromTheGameChoiceThroughTheTutorialIntoTheNextLevel) {
    testsupport::TempDir data;
    apptest::StoreDemoMenu(data.str());
    const apptest::GameBinaryRun run =
        apptest::RunGameBinary({"--headless", "--dt", "0.05", "--frames", "9000", "--seed", "7",
                                "--start-scene", "LoadScene", "--api-url", "http://127.0.0.1:9/",
                                "--data-dir", data.str(), "--autoplay", "win"},
                               data.path / "game.log", [](const std::string&) { return false; });
    EXPECT_EQ(run.exitCode, 0) << run.log;
    EXPECT_TRUE(
        apptest::LoadedInOrder(run.log, {"GameModeSelection", "MainMenu", "Tutorial", "GameScene"}))
        << run.log;

    // The first level is the first category's easiest; the next one, taken from the end
    // screen, its next difficulty.
    const std::string choosing = "autoplay: choosing ";
    const std::size_t first = run.log.find(choosing);
    ASSERT_NE(first, std::string::npos) << run.log;
    const std::size_t nameEnd = run.log.find(" at 0", first);
    ASSERT_NE(nameEnd, std::string::npos) << run.log;
    const std::string catagory =
        run.log.substr(first + choosing.size(), nameEnd - first - choosing.size());
    const std::size_t won = run.log.find("Level result | Won the level", first);
    ASSERT_NE(won, std::string::npos) << run.log;
    EXPECT_NE(run.log.find("scene loaded: GameScene", won), std::string::npos) << run.log;

    engine::Engine store(engine::EngineConfig{data.str(), 0});
    EXPECT_TRUE(store.settings().HasKey(SaveManager::GetCatagoryTipsKey(catagory, 0))) << catagory;
}

}  // namespace
