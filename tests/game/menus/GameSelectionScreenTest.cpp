/*
 * Presses each game's entry on GameSelectionScreen and checks which scene opens and in which mode.
 * The fixture registers bare scenes that only record MainMenuManager::gameMode as they are built,
 * so a mode set too late is caught as well as a wrong one. Leaving the game is checked through the
 * call recorded by the host.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "game/menus/GameSelectionScreen.h"
#include "game/menus/MainMenuManager.h"
#include "game/service/RecordingBridge.h"
#include "support/EngineFixture.h"

namespace {

// The next scenes note the game mode in place when they are built.
class GameSelectionScreenTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        for (const char* name : {"MainMenu", "TableMakingScene"}) {
            engine.RegisterScene(
                name, [this](engine::Engine&) { modeWhenBuilt = MainMenuManager::gameMode; });
        }
        // Building the scene again stores the new component, so `screen` follows each reload.
        engine.RegisterScene("GameModeSelection", [this](engine::Engine& e) {
            screen = e.CreateObject("Screen").AddComponent<GameSelectionScreen>();
        });
        engine.LoadScene("GameModeSelection");
        Step();
    }

    GameSelectionScreen* screen = nullptr;
    // Empty until one of the next scenes is built, and an empty value equals no mode.
    std::optional<GameMode> modeWhenBuilt;
};

TEST_F(GameSelectionScreenTest, EachGameOpensItsSceneInItsMode) {
    struct Case {
        const char* name;
        std::function<void(GameSelectionScreen&)> press;
        // Differs from `mode` in each case, so a press that leaves the mode alone fails.
        GameMode before;
        const char* scene;
        GameMode mode;
    };
    const Case cases[] = {
        {"learn menu", [](GameSelectionScreen& s) { s.LoadLearnMenu(); }, GameMode::pairWith,
         "MainMenu", GameMode::learnMenu},
        {"pairing", [](GameSelectionScreen& s) { s.LoadLearnPairMenu(); }, GameMode::learnMenu,
         "MainMenu", GameMode::pairWith},
        {"table setting", [](GameSelectionScreen& s) { s.LoadTableSetup(); }, GameMode::pairWith,
         "TableMakingScene", GameMode::learnMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left this scene, so it is opened afresh to get a live `screen` to
        // press.
        engine.LoadScene("GameModeSelection");
        Step();
        MainMenuManager::gameMode = c.before;
        // Without this, the mode noted in the previous case could pass for this one's.
        modeWhenBuilt.reset();
        c.press(*screen);
        Step();
        EXPECT_EQ(engine.ActiveSceneName(), c.scene);
        EXPECT_EQ(modeWhenBuilt, c.mode);
        EXPECT_EQ(MainMenuManager::gameMode, c.mode);
    }
}

TEST_F(GameSelectionScreenTest, ExitHandsTheScreenToTheHostAndKeepsTheScene) {
    testsupport::RecordingHost host;
    screen->ExitGame();
    Step();
    ASSERT_EQ(host->calls.size(), 1u);
    EXPECT_EQ(host->calls[0].method, "showHostMainWindow");
    EXPECT_EQ(engine.ActiveSceneName(), "GameModeSelection");
}

}  // namespace
