/*
 * Loads the LanguageSelect scene afresh for each test, then checks what its language buttons show
 * and what a click on one changes. The tests gather the buttons from the live object tree, sorted
 * from the top down, so an index stands for a place on the screen. The click goes through the
 * input layer, and its result is read from LocalizationManager's static state, the engine's
 * settings and the active scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/localisation/LanguageChoiceManager.h"
#include "game/localisation/LocalizationManager.h"
#include "game/screens/ScreenSupport.h"
#include "support/EngineFixture.h"

namespace {

class LanguageSelectSceneTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        content::RegisterContent(engine);
        engine.LoadScene("LanguageSelect");
        Step(2);
    }

    // The shown language buttons, top first.
    std::vector<engine::Object*> Choices() const {
        // The pointers are borrowed from the loaded scene, so they are of no use once another
        // scene replaces it.
        std::vector<engine::Object*> found;
        // The choices sit on the screen's safe-area panel, wherever that is in the tree.
        const std::function<void(engine::Object&)> visit = [&](engine::Object& o) {
            // Copies of a choice share one name, so being active is what tells a shown one from a
            // hidden one. The component checks also let the tests below read the image and the
            // text without a null check.
            if (o.activeInHierarchy() && o.GetComponent<engine::Button>() &&
                o.GetComponent<engine::Image>() && o.GetComponentInChildren<engine::Text>() &&
                o.name == "LanguageChoice") {
                found.push_back(&o);
            }
            for (std::size_t i = 0; i < o.childCount(); ++i) {
                visit(*o.GetChild(i));
            }
        };
        for (engine::Object* root : engine.Roots(engine::ObjectHome::Scene)) {
            visit(*root);
        }
        // The y axis points up, so the larger y comes first: 250 sorts ahead of -250.
        std::sort(found.begin(), found.end(), [](engine::Object* a, engine::Object* b) {
            return engine::RectTransform::Of(*a).anchoredPosition().y >
                   engine::RectTransform::Of(*b).anchoredPosition().y;
        });
        return found;
    }

    static std::string Name(engine::Object& choice) {
        return choice.GetComponentInChildren<engine::Text>()->text;
    }
};

TEST_F(LanguageSelectSceneTest, OneButtonPerPackageFiveHundredUnitsApartWithNameAndFlag) {
    const std::vector<engine::Object*> choices = Choices();
    ASSERT_EQ(choices.size(), 2u);
    // Each language under its own name for itself.
    EXPECT_EQ(Name(*choices[0]), "English");
    EXPECT_EQ(Name(*choices[1]), "Українська");
    const glm::vec2 first = engine::RectTransform::Of(*choices[0]).anchoredPosition();
    const glm::vec2 second = engine::RectTransform::Of(*choices[1]).anchoredPosition();
    // The sort makes this difference positive, so the spacing is compared without taking an
    // absolute value.
    EXPECT_FLOAT_EQ(first.y - second.y, LanguageChoiceManager::buttonSpacing);
    EXPECT_FLOAT_EQ(first.x, second.x);
    for (engine::Object* choice : choices) {
        // The flag lies on the card, not in place of it.
        const auto* card = choice->GetComponent<engine::Image>();
        // Only direct children are searched; the pointer stays null when none has the flag's name,
        // which the assertion below reports.
        const engine::Image* flagImage = nullptr;
        for (std::size_t i = 0; i < choice->childCount(); ++i) {
            if (choice->GetChild(i)->name == LanguageChoiceManager::flagObjectName) {
                flagImage = choice->GetChild(i)->GetComponent<engine::Image>();
            }
        }
        ASSERT_NE(flagImage, nullptr) << Name(*choice);
        const auto* flag = flagImage->picture.get();
        ASSERT_NE(flag, nullptr) << Name(*choice);
        EXPECT_TRUE(flag->Valid());
        EXPECT_NE(flag, card->picture.get());
    }
}

TEST_F(LanguageSelectSceneTest, ClickingUkrainianMakesItCurrentAndOpensTheLoadingScene) {
    const std::vector<engine::Object*> choices = Choices();
    ASSERT_EQ(choices.size(), 2u);
    // Starting from English is what makes the later check prove a change.
    ASSERT_EQ(LocalizationManager::currentPackage->languageName, "English");
    screentest::Click(engine, screentest::ScreenCentre(*choices[1]));
    // The package is known by its English name, while the button shows the language's own name;
    // the English one is also what the settings keep.
    EXPECT_EQ(LocalizationManager::currentPackage->languageName, "Ukrainian");
    EXPECT_EQ(engine.settings().GetString(LocalizationManager::chosenLanguageKey), "Ukrainian")
        << "the choice is kept for the next start";
    // The click has already run two frames; the scene change gets one more step before it is
    // checked.
    Step();
    EXPECT_EQ(engine.ActiveSceneName(), "LoadScene");
}

}  // namespace
