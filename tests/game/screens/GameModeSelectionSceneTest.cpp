// The game choice with and without a menu, in both shipped languages: with one every game is
// open and the notice is hidden; without one (an offline first start with nothing stored) the
// menu games are greyed and ignore presses, a notice says how to get a menu and a retry button
// goes back to the loading screen, while table setting and the way out stay usable.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "content/Content.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/catalogue/MealManager.h"
#include "game/localisation/LocalizationManager.h"
#include "game/menus/MainMenuManager.h"
#include "game/screens/ScreenSupport.h"
#include "support/EngineFixture.h"

namespace {

struct Case {
    const char* name;
    const char* language;
    bool menuLoaded;
};

// Screen rectangles that share more than an edge.
bool Overlap(engine::Object& a, engine::Object& b) {
    const auto ra = engine::RectTransform::Of(a).GetWorldCorners();
    const auto rb = engine::RectTransform::Of(b).GetWorldCorners();
    return ra[0].x < rb[2].x && rb[0].x < ra[2].x && ra[0].y < rb[2].y && rb[0].y < ra[2].y;
}

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

const Case cases[] = {
    {"EnglishWithMenu", "en", true},
    {"EnglishWithoutMenu", "en", false},
    {"UkrainianWithMenu", "uk", true},
    {"UkrainianWithoutMenu", "uk", false},
};

class GameModeSelectionSceneTest : public testsupport::EngineTest,
                                   public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        content::RegisterContent(engine);
        LocalizationManager::SetLanguage(GetParam().language);
        if (!GetParam().menuLoaded) {
            MealManager::allCatagories.clear();
        }
        ASSERT_EQ(MealManager::allCatagories.empty(), !GetParam().menuLoaded);
        engine.LoadScene("GameModeSelection");
        Step(2);
        ASSERT_EQ(engine.ActiveSceneName(), "GameModeSelection");
    }

    // Shown or not, without failing the test when it is not.
    engine::Object* Shown(const char* name) {
        engine::Object* o = engine.FindObject(name);
        return o != nullptr && o->activeInHierarchy() ? o : nullptr;
    }

    bool Usable(const char* name) {
        const auto* button = screentest::ControlComponent<engine::Button>(engine, name);
        return button != nullptr && button->interactable();
    }
};

TEST_P(GameModeSelectionSceneTest, TheMenuGamesNeedAMenuAndTheNoticeSaysHowToGetOne) {
    const bool loaded = GetParam().menuLoaded;
    EXPECT_EQ(Usable("LearnMenuButton"), loaded);
    EXPECT_EQ(Usable("PairingButton"), loaded);
    EXPECT_TRUE(Usable("TableSettingButton"));
    EXPECT_TRUE(Usable("ExitButton"));
    EXPECT_EQ(Shown("NoMenuNotice") != nullptr, !loaded);
    EXPECT_EQ(Shown("RetryButton") != nullptr, !loaded);
    if (loaded) {
        return;
    }

    const auto* notice = screentest::ControlComponent<engine::Text>(engine, "NoMenuNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text, LocalizationManager::GetLocalizedString("noMenuYet"));
    EXPECT_FALSE(notice->text.starts_with(LocalizationManager::missingKeyText)) << notice->text;
    // The notice and the retry button sit in room of their own: no other control or the title
    // shares their rectangles.
    for (const char* added : {"NoMenuNotice", "RetryButton"}) {
        for (const char* other : {"Title", "LearnMenuButton", "PairingButton", "TableSettingButton",
                                  "ExitButton", "NoMenuNotice", "RetryButton"}) {
            if (std::string(added) != other) {
                EXPECT_FALSE(Overlap(*Shown(added), *Shown(other))) << added << " on " << other;
            }
        }
    }
    const auto* retry = screentest::FindControl(engine, "RetryButton");
    ASSERT_NE(retry, nullptr);
    const auto labels = retry->GetComponentsInChildren<engine::Text>();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels.front()->text, LocalizationManager::GetLocalizedString("retryMenuLoad"));
    EXPECT_FALSE(labels.front()->text.starts_with(LocalizationManager::missingKeyText));
}

TEST_P(GameModeSelectionSceneTest, AGreyedGameIgnoresItsPressAndRetryOpensTheLoadingScreen) {
    ASSERT_EQ(MainMenuManager::gameMode, GameMode::learnMenu);
    screentest::ClickControl(engine, "PairingButton");
    Step();
    // The pairing game sets its mode after asking for the main menu.
    EXPECT_EQ(MainMenuManager::gameMode,
              GetParam().menuLoaded ? GameMode::pairWith : GameMode::learnMenu);
    if (GetParam().menuLoaded) {
        return;
    }
    ASSERT_EQ(engine.ActiveSceneName(), "GameModeSelection");
    screentest::ClickControl(engine, "RetryButton");
    Step();
    EXPECT_EQ(engine.ActiveSceneName(), "LoadScene");
}

INSTANTIATE_TEST_SUITE_P(Catalogues, GameModeSelectionSceneTest, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

class GameModeSelectionTexts : public testsupport::EngineTest {};

// The notice is written in each language, not left in English.
TEST_F(GameModeSelectionTexts, TheNoMenuTextsDifferBetweenTheLanguages) {
    screentest::ExpectWrittenInBothLanguages({"noMenuYet", "retryMenuLoad"});
}

}  // namespace
