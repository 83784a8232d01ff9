#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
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
        std::vector<engine::Object*> found;
        for (engine::Object* root : engine.Roots(engine::ObjectHome::Scene)) {
            for (std::size_t i = 0; i < root->childCount(); ++i) {
                engine::Object* child = root->GetChild(i);
                if (child->activeInHierarchy() && child->GetComponent<engine::Button>() &&
                    child->GetComponent<engine::Image>() &&
                    child->GetComponentInChildren<engine::Text>() &&
                    child->name == "LanguageChoice") {
                    found.push_back(child);
                }
            }
        }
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
    EXPECT_EQ(Name(*choices[0]), "English");
    EXPECT_EQ(Name(*choices[1]), "Ukrainian");
    const glm::vec2 first = engine::RectTransform::Of(*choices[0]).anchoredPosition();
    const glm::vec2 second = engine::RectTransform::Of(*choices[1]).anchoredPosition();
    EXPECT_FLOAT_EQ(first.y - second.y, LanguageChoiceManager::buttonSpacing);
    EXPECT_FLOAT_EQ(first.x, second.x);
    for (engine::Object* choice : choices) {
        const auto* flag = choice->GetComponent<engine::Image>()->picture.get();
        ASSERT_NE(flag, nullptr) << Name(*choice);
        EXPECT_TRUE(flag->Valid());
    }
}

TEST_F(LanguageSelectSceneTest, ClickingUkrainianMakesItCurrentAndOpensTheLoadingScene) {
    const std::vector<engine::Object*> choices = Choices();
    ASSERT_EQ(choices.size(), 2u);
    ASSERT_EQ(LocalizationManager::currentPackage->languageName, "English");
    screentest::Click(engine, screentest::ScreenCentre(*choices[1]));
    EXPECT_EQ(LocalizationManager::currentPackage->languageName, "Ukrainian");
    Step();
    EXPECT_EQ(engine.ActiveSceneName(), "LoadScene");
}

}  // namespace
