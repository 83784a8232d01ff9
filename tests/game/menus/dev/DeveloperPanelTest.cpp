// The developer panel of the shipped game scene, opened and used through the engine's input.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/files/Files.h"
#include "engine/render/Screen.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/catalogue/SaveManager.h"
#include "game/menus/LevelLoader.h"
#include "game/menus/dev/CheatHiddenButton.h"
#include "game/menus/dev/DevPanelScene.h"
#include "game/service/RememberedSignIn.h"
#include "game/shift/EndGameInfo.h"
#include "game/shift/hud/EndScreenManager.h"
#include "game/shift/hud/GUIController.h"

namespace {

using devpaneltest::DevPanelScene;

// Drives the developer panel inside a running level, mostly by taps on its on-screen controls, and
// checks what each control does to the level, the stored settings, the log and the active scene.
// Each test starts from the level that set-up launches, and tests that loop over cases launch it
// again for each round. State outside the panel tells the outcomes apart: LevelController::inGame
// shows whether the level still runs, and LevelResults() counts log lines, so a level that was
// left can be told from one that ended.
class DeveloperPanelTest : public DevPanelScene {
protected:
    // The base set-up must run first, because it registers the content and picks the language
    // before the game scene is loaded.
    void SetUp() override {
        DevPanelScene::SetUp();
        OpenGameScene();
    }

    // An empty reference counts as not shown, and an object under an inactive parent does too.
    static bool Shown(const engine::Ref<engine::Object>& object) {
        return object && object->activeInHierarchy();
    }

    bool LevelCardShown() { return screentest::ShownControl(engine, "LevelCard") != nullptr; }
};

// Everything under `root`, depth-first.
bool Within(const engine::Object* object, const engine::Object& root) {
    // The walk climbs from the object itself through its parents, so the root counts as within
    // itself and a null object as outside.
    for (const engine::Object* at = object; at != nullptr; at = at->parent()) {
        if (at == &root) {
            return true;
        }
    }
    return false;
}

// Casts rays over a grid of screen points and compares, point by point, which objects under the
// panel and under the HUD are hit.
TEST_F(DeveloperPanelTest, TheHiddenAreaTakesNoPressThatAControlOrTheRoomWouldTake) {
    engine::Object* panel = screentest::FindControl(engine, "DeveloperPanel");
    engine::Object* hud = GUIController::instance ? &GUIController::instance->object() : nullptr;
    // Both roots are dereferenced for each hit below, so a missing one has to stop the test here.
    ASSERT_TRUE(panel != nullptr && hud != nullptr);
    std::vector<engine::UIRaycastResult> hits;
    auto& events = engine::EventSystem::Current();

    // Its own centre reaches it first.
    engine::Object* area = screentest::FindControl(engine, "HiddenArea");
    ASSERT_NE(area, nullptr);
    events.RaycastAll(0, screentest::ScreenCentre(*area), hits);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(&hits.front().graphic->object(), area);

    // Wherever the panel is hit, the HUD is hit too (so the room is never pressed there), and
    // by nothing that is a control.
    int takenByThePanel = 0;
    const auto width = static_cast<float>(engine::Screen::width());
    const auto height = static_cast<float>(engine::Screen::height());
    // Samples lie 20 pixels apart, starting 10 in from the edge: a width of 100 would give x = 10,
    // 30, 50, 70 and 90.
    for (float x = 10.0f; x < width; x += 20.0f) {
        for (float y = 10.0f; y < height; y += 20.0f) {
            events.RaycastAll(0, {x, y}, hits);
            bool panelHit = false;
            bool hudHit = false;
            bool hudControlHit = false;
            for (const engine::UIRaycastResult& hit : hits) {
                const engine::Object& hitObject = hit.graphic->object();
                panelHit = panelHit || Within(&hitObject, *panel);
                if (Within(&hitObject, *hud)) {
                    hudHit = true;
                    // The button is looked for among the parents as well, so a label or icon
                    // inside a HUD button counts as a control.
                    hudControlHit = hudControlHit ||
                                    hitObject.GetComponentInParent<engine::Button>() != nullptr;
                }
            }
            if (panelHit) {
                ++takenByThePanel;
                EXPECT_TRUE(hudHit && !hudControlHit) << "at " << x << ", " << y;
            }
        }
    }
    // Without this check the loop would pass without testing anything if no sample ever reached
    // the panel.
    EXPECT_GT(takenByThePanel, 0);
}

TEST_F(DeveloperPanelTest, TenQuickTapsLeaveItClosedAndTheEleventhOpensIt) {
    for (int tap = 0; tap < 10; ++tap) {
        Tap("HiddenArea");
    }
    // The panel's object can be found while it is closed, so being closed is read from isShown()
    // and the missing card, not from a null panel.
    ASSERT_NE(Panel(), nullptr);
    EXPECT_FALSE(Panel()->isShown());
    EXPECT_EQ(screentest::ShownControl(engine, "ToolsCard"), nullptr);
    Tap("HiddenArea");
    EXPECT_TRUE(Panel()->isShown());
    EXPECT_NE(screentest::ShownControl(engine, "ToolsCard"), nullptr);
    // The room's clock runs on under the open panel, and the panel closes again.
    Tap("CloseButton");
    EXPECT_FALSE(Panel()->isShown());
    EXPECT_TRUE(LevelController::inGame);
}

TEST_F(DeveloperPanelTest, DeletingProgressNeedsTheConfirmingPress) {
    engine::Settings& store = engine.settings();
    // One score fills two keys, tips and mistakes, so together with the three settings below five
    // keys are stored.
    SaveManager::SetCatagoryScore(LevelName(), 1, 7.5f, 1);
    store.SetString("JSON_MENU", "{\"catagories\":[]}");
    store.SetString(LocalizationManager::chosenLanguageKey, "English");
    // A key unrelated to progress, menu or language shows that the deletion empties the whole
    // store and not just a list of known keys.
    store.SetInt("someOtherSetting", 3);
    const std::vector<std::string> keys = {SaveManager::GetCatagoryTipsKey(LevelName(), 1),
                                           SaveManager::GetCatagoryMistakesKey(LevelName(), 1),
                                           "JSON_MENU", LocalizationManager::chosenLanguageKey,
                                           "someOtherSetting"};
    const auto storedKeys = [&] {
        // Read as another program would, from the file.
        engine::Settings file(store.FilePath());
        int stored = 0;
        for (const std::string& key : keys) {
            stored += file.HasKey(key) ? 1 : 0;
        }
        return stored;
    };
    const int all = static_cast<int>(keys.size());
    // All five must be in the file beforehand, or finding none at the end would prove nothing.
    ASSERT_EQ(storedKeys(), all);

    OpenPanel();
    // Kept from before the first press, to check later that reopening brings the original wording
    // back.
    const std::string deleteLabel = LabelOf("DeleteSaveButton");
    EXPECT_NE(deleteLabel.find("saved menu"), std::string::npos) << deleteLabel;
    Tap("DeleteSaveButton");
    Step(2);
    EXPECT_EQ(storedKeys(), all);
    EXPECT_EQ(engine.ActiveSceneName(), "GameScene");
    EXPECT_EQ(LabelOf("DeleteSaveButton"), "Tap again to delete it all");

    // Closing forgets the first press.
    Tap("CloseButton");
    OpenPanel();
    EXPECT_EQ(LabelOf("DeleteSaveButton"), deleteLabel);
    // This counts as a first press again, since closing dropped the earlier one; only the next
    // press, within the same opening, deletes.
    Tap("DeleteSaveButton");
    Step(2);
    EXPECT_EQ(storedKeys(), all);

    Tap("DeleteSaveButton");
    // The scene change takes some frames to finish, hence more steps than after the first press.
    Step(30);
    EXPECT_EQ(engine.ActiveSceneName(), "GameModeSelection");
    EXPECT_EQ(storedKeys(), 0);
    // The level was left, not ended.
    EXPECT_FALSE(LevelController::inGame);
    EXPECT_EQ(LevelResults(), 0);
}

TEST_F(DeveloperPanelTest, WinningFromThePanelEndsTheRunningLevelAsWon) {
    const struct {
        const char* name;
        bool fromThePauseScreen;
    } cases[] = {{"running", false}, {"paused", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the score saved by the previous round, so the one read back below must come from
        // this win.
        engine.settings().DeleteAll();
        OpenGameScene();
        // LevelResults() counts over the whole log, so it is emptied for the count of one below to
        // belong to this round.
        log.Clear();
        LevelController::GiveTip(4.0f);
        if (c.fromThePauseScreen) {
            Tap("PauseButton");
            ASSERT_TRUE(Shown(GUIController::instance->pauseScreen));
        }
        OpenPanel();
        ASSERT_TRUE(LevelCardShown());
        Tap("WinLevelButton");

        EXPECT_TRUE(EndGameInfo::won);
        EXPECT_FALSE(LevelController::inGame);
        EXPECT_TRUE(Shown(EndScreenManager::instance->victoryTitle));
        EXPECT_FALSE(Shown(EndScreenManager::instance->lostTitle));
        EXPECT_FALSE(Shown(GUIController::instance->pauseScreen));
        EXPECT_FALSE(Panel()->isShown());
        float tip = 0.0f;
        // Starts at a value that differs from the expected 0, so the check passes only if the
        // score lookup wrote it.
        std::int32_t mistakes = -1;
        EXPECT_TRUE(SaveManager::GetCatagoryScore(LevelName(), 1, tip, mistakes));
        EXPECT_FLOAT_EQ(tip, 4.0f);
        EXPECT_EQ(mistakes, 0);
        EXPECT_EQ(LevelResults(), 1);

        // Over the end screen the panel opens without the level's card.
        OpenPanel();
        EXPECT_FALSE(LevelCardShown());
    }
}

// Here the level ends by time and not through the panel, so the panel has to stay open and drop
// just the card.
TEST_F(DeveloperPanelTest, TheLevelsCardGoesWhenTheLevelEndsUnderTheOpenPanel) {
    OpenPanel();
    ASSERT_TRUE(LevelCardShown());
    LevelController::EndGame(EndGameReason::timeOver);
    Step();
    EXPECT_TRUE(Panel()->isShown());
    EXPECT_FALSE(LevelCardShown());
}

TEST_F(DeveloperPanelTest, WinLevelOutsideARunningLevelDoesNothing) {
    const struct {
        const char* name;
        std::function<void()> leave;
        bool endScreenShown;
    } cases[] = {
        {"lost by time", [] { LevelController::EndGame(EndGameReason::timeOver); }, true},
        {"left for the main menu", [] { LevelController::LeaveLevel(); }, false},
        {"a scene without a level",
         [this] {
             engine.LoadScene("GameModeSelection");
             Step(2);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.settings().DeleteAll();
        OpenGameScene();
        log.Clear();
        c.leave();
        // Losing by time may already have logged a result, so the count is compared with this one
        // and not with zero.
        const int resultsBefore = LevelResults();
        // The method is called on a button of its own, because the panel hides the level's card
        // once no level is running.
        auto* button = engine.CreateObject("Hidden").AddComponent<CheatHiddenButton>();
        button->WinLevel();
        Step();

        EXPECT_FALSE(EndGameInfo::won);
        EXPECT_FALSE(SaveManager::CatagoryBeaten(LevelName(), 1));
        EXPECT_EQ(LevelResults(), resultsBefore);
        // The instance is tested first, so a scene without an end screen counts as not shown.
        const bool endScreenShown =
            EndScreenManager::instance && EndScreenManager::instance->object().activeInHierarchy();
        EXPECT_EQ(endScreenShown, c.endScreenShown);
    }
}

TEST_F(DeveloperPanelTest, UnlockingAllLevelsLeavesTheLevelForTheGameChoice) {
    OpenPanel();
    Tap("UnlockAllButton");
    Step(30);
    EXPECT_EQ(engine.ActiveSceneName(), "GameModeSelection");
    for (const auto& catagory : MealManager::allCatagories) {
        // Difficulties run from 0 to 2, and each must read as beaten for every category.
        for (int difficulty = 0; difficulty <= 2; ++difficulty) {
            EXPECT_TRUE(SaveManager::CatagoryBeaten(catagory->name, difficulty))
                << catagory->name << " " << difficulty;
        }
    }
    EXPECT_FALSE(LevelController::inGame);
    EXPECT_EQ(LevelResults(), 0);
}

TEST_F(DeveloperPanelTest, ClearingCookiesForgetsTheRememberedSignIn) {
    const std::string cookieFile =
        engine.dataPath() + "/" + std::string(RememberedSignIn::cookieFileName);
    // The temporary stream closes at the end of this statement, so the line is written out before
    // the file is looked for.
    std::ofstream(cookieFile) << "127.0.0.1\tFALSE\t/\tFALSE\t4102444800\tsession\tabc123\n";
    ASSERT_TRUE(engine::Files::Exists(cookieFile));

    OpenPanel();
    const std::string clearLabel = LabelOf("ClearCookiesButton");
    Tap("ClearCookiesButton");
    EXPECT_FALSE(engine::Files::Exists(cookieFile));
    // With the file gone there is nothing to restore, so the sign-in is forgotten and not just its
    // file removed.
    EXPECT_FALSE(RememberedSignIn::Restore());
    EXPECT_EQ(LabelOf("ClearCookiesButton"), "Cookies cleared");
    // A new opening offers it again.
    Tap("CloseButton");
    OpenPanel();
    EXPECT_EQ(LabelOf("ClearCookiesButton"), clearLabel);
}

}  // namespace
