// A shift given up through the game binary as a player gives it up: taps on the HUD's pause
// control and then on the pause card's surrender control, at the places where the shipped HUD
// template lays them out, from a data folder whose store holds the demo menu.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/support/GameBinaryRun.h"
#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/files/Resources.h"
#include "engine/render/Screen.h"
#include "engine/storage/Settings.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/SaveManager.h"
#include "game/common/GameResources.h"
#include "support/TempDir.h"

namespace {

// Where a control of the shift's HUD is drawn, in design pixels: the HUD is a screen overlay,
// so its world corners are screen pixels, and a headless screen has the design size.
glm::vec2 HudControlAt(engine::Engine& engine, const char* name) {
    engine::Object* control = engine.FindObject(name);
    EXPECT_NE(control, nullptr) << name;
    if (control == nullptr) {
        return {};
    }
    const auto corners = engine::RectTransform::Of(*control).GetWorldCorners();
    return glm::vec2(corners[0] + corners[2]) * 0.5f;
}

// An input script that pauses the shift once it runs and then surrenders it.
std::string SurrenderScript(const testsupport::TempDir& dir) {
    glm::vec2 pause;
    glm::vec2 surrender;
    {
        engine::Engine engine(engine::EngineConfig{(dir.path / "layout").string(), 0});
        content::RegisterContent(engine);
        EXPECT_EQ(engine::Screen::width(), engine::Screen::designWidth);
        EXPECT_EQ(engine::Screen::height(), engine::Screen::designHeight);
        engine::Object* ui = GameResources::GetGameUI();
        EXPECT_NE(ui, nullptr);
        engine.Frame(0.1f);
        pause = HudControlAt(engine, "PauseButton");
        engine::Object* safeArea = engine.FindObject("SafeArea");
        for (std::size_t i = 0; safeArea != nullptr && i < safeArea->childCount(); ++i) {
            if (safeArea->GetChild(i)->name == "PauseScreen") {
                safeArea->GetChild(i)->SetActive(true);  // laid out as the pause shows it
            }
        }
        engine.Frame(0.1f);
        surrender = HudControlAt(engine, "SurrenderButton");
    }
    // The level opens about ten seconds into a run of 0.1 s frames and runs for minutes.
    const std::string path = (dir.path / "surrender.txt").string();
    std::ofstream(path) << "40 tap " << pause.x << ' ' << pause.y << "\n"
                        << "42 tap " << surrender.x << ' ' << surrender.y << "\n";
    return path;
}

TEST(SurrenderRun, TheHudsSurrenderLosesTheLevelStoresNothingAndReportsItOnce) {
    testsupport::TempDir data;
    apptest::StoreDemoMenu(data.str());
    const std::string script = SurrenderScript(data);
    const apptest::GameBinaryRun run =
        apptest::RunGameBinary({"--headless", "--dt", "0.1", "--frames", "500", "--seed", "7",
                                "--start-scene", "LoadScene", "--api-url", "http://127.0.0.1:9/",
                                "--data-dir", data.str(), "--level", "Drinks:1", "--input", script},
                               data.path / "game.log", [](const std::string&) { return false; });
    EXPECT_EQ(run.exitCode, 0) << run.log;

    const std::string ended = "analytics: Level menu pop-up | Click | Level result | ";
    const std::size_t shift = run.log.find("scene loaded: GameScene");
    ASSERT_NE(shift, std::string::npos) << run.log;
    const std::size_t end = run.log.find(ended, shift);
    ASSERT_NE(end, std::string::npos) << run.log;
    EXPECT_EQ(run.log.compare(end + ended.size(), 24, "Lose the level - restart"), 0)
        << run.log.substr(end, 120);
    EXPECT_EQ(run.log.find(ended, end + 1), std::string::npos) << "reported twice";
    EXPECT_NE(run.log.find("end screen: lost", shift), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("end screen: won"), std::string::npos) << run.log;
    // Surrendered, not restarted: the shift was never loaded again.
    EXPECT_EQ(run.log.find("scene loaded: GameScene", shift + 1), std::string::npos) << run.log;

    engine::Engine store(engine::EngineConfig{data.str(), 0});
    EXPECT_FALSE(store.settings().HasKey(SaveManager::GetCatagoryTipsKey("Drinks", 1)));
    EXPECT_FALSE(store.settings().HasKey(SaveManager::GetCatagoryMistakesKey("Drinks", 1)));
}

}  // namespace
