// The developer panel through the game binary: an input script opens it in the game scene and
// wins the running level.
#include <gtest/gtest.h>

#include <string>

#include "app/support/GameBinaryRun.h"
#include "engine/core/Engine.h"
#include "engine/storage/Settings.h"
#include "game/catalogue/SaveManager.h"
#include "support/TempDir.h"

namespace {

TEST(DeveloperPanelRun, TheHiddenTapsOpenThePanelAndItsControlWinsTheLevel) {
    testsupport::TempDir data;
    const std::string script = std::string(MENU_TRAINER_APP_TEST_DATA) + "/developer-panel-win.txt";
    // The game scene opened without a launched level plays its default level: the name it
    // gives it is the scene's, here none.
    const apptest::GameBinaryRun run = apptest::RunGameBinary(
        {"--headless", "--frames", "240", "--seed", "3", "--start-scene", "GameScene", "--api-url",
         "http://127.0.0.1:9/", "--data-dir", data.str(), "--input", script},
        data.path / "game.log", [](const std::string&) { return false; });

    EXPECT_EQ(run.exitCode, 0) << run.log;
    EXPECT_TRUE(apptest::Has(run.log, "scene loaded: GameScene")) << run.log;
    EXPECT_TRUE(apptest::Has(
        run.log,
        "analytics: Level menu pop-up | Click | Level result | Won the level - customers "
        "served"))
        << run.log;
    EXPECT_FALSE(apptest::Has(run.log, "Lose the level")) << run.log;
    // The won level's score is stored, with no customer served and no mistake.
    engine::Engine store(engine::EngineConfig{data.str(), 0});
    EXPECT_TRUE(store.settings().HasKey(SaveManager::GetCatagoryTipsKey("", 0)));
    EXPECT_EQ(store.settings().GetInt(SaveManager::GetCatagoryMistakesKey("", 0), -1), 0);
}

}  // namespace
