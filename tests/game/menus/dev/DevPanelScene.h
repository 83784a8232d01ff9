#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "engine/util/Log.h"
#include "game/catalogue/MealManager.h"
#include "game/localisation/LocalizationManager.h"
#include "game/menus/dev/DeveloperPanel.h"
#include "game/screens/ScreenSupport.h"
#include "game/shift/LevelController.h"
#include "support/EngineFixture.h"

namespace devpaneltest {

// The shipped game scene with a launched level of the catalogue's first category, its
// developer panel reached through the engine's input as a person would.
class DevPanelScene : public testsupport::EngineTest {
protected:
    void SetUp() override {
        engine.Service<engine::AudioService>().SetOutput(engine::AudioOutput::Silent);
        content::RegisterContent(engine);
        LocalizationManager::SetLanguage("en");
    }

    void OpenGameScene() {
        LevelController::toLoadLevelSettings = std::make_shared<LevelSettings>(
            GameMode::learnMenu, LevelName(), 1,
            std::vector<std::shared_ptr<Catagory>>{MealManager::allCatagories.at(0)}, 200.0f, 3);
        engine.LoadScene("GameScene");
        Step(2);
        ASSERT_TRUE(LevelController::inGame);
    }

    static std::string LevelName() { return MealManager::allCatagories.at(0)->name; }

    DeveloperPanel* Panel() {
        engine::Object* root = screentest::FindControl(engine, "DeveloperPanel");
        return root != nullptr ? root->GetComponent<DeveloperPanel>() : nullptr;
    }

    void Tap(std::string_view control) { screentest::ClickControl(engine, control); }

    // Eleven quick taps on the hidden area.
    void OpenPanel() {
        for (int tap = 0; tap < 11; ++tap) {
            Tap("HiddenArea");
        }
        ASSERT_NE(Panel(), nullptr);
        ASSERT_TRUE(Panel()->isShown());
    }

    // What the shown control's label says.
    std::string LabelOf(std::string_view control) {
        engine::Object* shown = screentest::FindControl(engine, control);
        const auto* text =
            shown != nullptr ? shown->GetComponentInChildren<engine::Text>() : nullptr;
        return text != nullptr ? text->text : "<no label>";
    }

    // The analytics lines of level results in the log.
    int LevelResults() const {
        int results = 0;
        for (const engine::LogEntry& entry : log.Entries()) {
            results += entry.message.find("| Level result |") != std::string::npos ? 1 : 0;
        }
        return results;
    }

    engine::LogCapture log;
};

}  // namespace devpaneltest
