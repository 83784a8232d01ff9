/*
 * Builds small catalogues and plays the real menu scene for the menu tests. A test stores its wins
 * with Win, then calls Open, which fills the static catalogue and mode before the scene loads, and
 * then taps cards and rows at their place on the screen. Menu, Chooser, Card and Row dereference
 * the scene's singletons, so they need an Open that succeeded first.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/catalogue/CatalogueTestSupport.h"
#include "game/catalogue/SaveManager.h"
#include "game/common/MoveCurveAnimation.h"
#include "game/localisation/LocalizationManager.h"
#include "game/menus/MainMenuCatagoryCell.h"
#include "game/menus/MainMenuDifficultyButtonChoice.h"
#include "game/menus/MainMenuDifficultyChooser.h"
#include "game/menus/MainMenuManager.h"
#include "game/screens/ScreenSupport.h"
#include "support/EngineFixture.h"

namespace menutest {

// Categories named `names`, one meal each; the meal of each category in `withPairs` pairs with
// the lemonade that the catalogue's last category, "Bar", holds.
inline std::vector<std::shared_ptr<Catagory>> Catalogue(
    const std::vector<std::string>& names, const std::vector<std::string>& withPairs = {}) {
    std::vector<std::shared_ptr<Catagory>> catalogue;
    for (const std::string& name : names) {
        // With names {"A", "B"} and withPairs {"B"}, this list stays empty for A and holds
        // "Lemonade" for B. An entry of withPairs that is not in names changes no category's meal.
        std::vector<std::string> pairs;
        for (const std::string& paired : withPairs) {
            if (paired == name) {
                pairs.push_back("Lemonade");
            }
        }
        catalogue.push_back(
            cataloguetest::MakeCatagory(name, {cataloguetest::NamedMeal(name + " plate", pairs)}));
    }
    // "Bar" comes on top of the names: three names with pairs give four categories, three names
    // without give three. Its own meal pairs with nothing, so pairing mode shows no card for it.
    if (!withPairs.empty()) {
        catalogue.push_back(
            cataloguetest::MakeCatagory("Bar", {cataloguetest::NamedMeal("Lemonade")}));
    }
    return catalogue;
}

// A null part counts as not shown, and so does one under an inactive parent. The component's own
// enabled flag is not looked at.
inline bool Shown(const engine::Component* part) {
    return part != nullptr && part->object().activeInHierarchy();
}

// The real MainMenu scene over a catalogue of the test's own, played with clicks where the
// cards and the chooser's rows are drawn.
class MainMenuTest : public testsupport::EngineTest {
protected:
    // Frames for the chooser's slide (0.35 s) and the scroll, with room to spare.
    static constexpr int settleFrames = 40;

    void SetUp() override {
        content::RegisterContent(engine);
        LocalizationManager::SetLanguage("en");
    }

    void Open(std::vector<std::shared_ptr<Catagory>> catalogue,
              GameMode mode = GameMode::learnMenu) {
        MealManager::allCatagories = std::move(catalogue);
        MainMenuManager::gameMode = mode;
        engine.LoadScene("MainMenu");
        // A load lands on the next frame, so the scene needs steps before its singletons can be
        // used.
        Step(3);
        ASSERT_EQ(engine.ActiveSceneName(), "MainMenu");
        ASSERT_NE(MainMenuManager::instance.Get(), nullptr);
    }

    // The score is kept under exactly this name, so a win in pairing mode needs the "PairsWith: "
    // prefix.
    static void Win(const std::string& levelName, int difficulty, float tip = 10.0f) {
        SaveManager::SetCatagoryScore(levelName, difficulty, tip, 0);
    }

    MainMenuManager& Menu() { return *MainMenuManager::instance; }
    MainMenuDifficultyChooser& Chooser() { return *MainMenuDifficultyChooser::instance; }
    // An index past the last card throws from at() instead of reading beyond the vector.
    MainMenuCatagoryCell& Card(std::size_t i) { return *Menu().cells.at(i); }
    MainMenuDifficultyButtonChoice& Row(int difficulty) {
        return *Chooser().buttons.at(static_cast<std::size_t>(difficulty));
    }

    void Click(engine::Object& o) {
        screentest::Click(engine, screentest::ScreenCentre(o));
        Step(settleFrames);
    }
    void TapCard(std::size_t i) { Click(Card(i).object()); }
    void TapRow(int difficulty) { Click(Row(difficulty).object()); }

    // False while the panel is still sliding in, when viewAlong is below 1, and as soon as it is
    // told to hide.
    bool ChooserShowing() {
        return MainMenuDifficultyChooser::instance && !Chooser().hide &&
               Chooser().viewAlong >= 1.0f;
    }
    // ChooserShowing goes first because it checks that the chooser exists before anything
    // dereferences it.
    bool ChooserFor(std::size_t card) {
        return ChooserShowing() && Chooser().representingCatagoryCell.Get() == &Card(card);
    }
};

}  // namespace menutest
