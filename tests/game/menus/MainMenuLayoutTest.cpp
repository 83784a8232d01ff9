// The main menu as a player reads it, in each shipped language: every text fits its label,
// headings have one wording, controls are touch targets of 120 x 120 design pixels at least
// 24 apart, and a locked difficulty or card still reads at 4.5:1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/TextLayout.h"
#include "engine/ui/Image.h"
#include "game/localisation/SetLocalizedText.h"
#include "game/menus/MainMenuSupport.h"
#include "support/TouchTargets.h"

namespace {

using menutest::MainMenuTest;
using touchtargets::DesignBox;
using touchtargets::DesignBoxOf;

// The demo restaurant's categories and two long names of the kind real menus have.
const std::vector<std::string> catagoryNames = {"Drinks",
                                                "Bar",
                                                "Breakfasts",
                                                "Starters",
                                                "Mains",
                                                "Desserts",
                                                "Вегетаріанські страви",
                                                "Homemade Lemonades & Teas"};

// Keys the components write over a label's own: the label's name and the key.
struct WrittenText {
    const char* label;
    const char* key;
};
const WrittenText writtenTexts[] = {
    {"PickCatagory", "noCatagoriesFound"},
    {"PickCatagory", "noCatagoriesFoundPairing"},
    {"DeleteSaveButton/Label", "devDeleteSave"},
    {"DeleteSaveButton/Label", "devDeleteSaveConfirm"},
    {"ClearCookiesButton/Label", "devClearCookies"},
    {"ClearCookiesButton/Label", "devCookiesCleared"},
};

// The first object, depth-first and shown or not, named `name` under `from`.
engine::Object* Descendant(engine::Object& from, std::string_view name) {
    for (std::size_t i = 0; i < from.childCount(); ++i) {
        engine::Object& child = *from.GetChild(i);
        if (child.name == name) {
            return &child;
        }
        if (engine::Object* found = Descendant(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// The object at a path of names ("DeleteSaveButton/Label"), each found below the one before,
// starting from the scene's roots.
engine::Object* Find(engine::Engine& engine, std::string_view path) {
    const std::string_view first = path.substr(0, path.find('/'));
    engine::Object* found = nullptr;
    for (engine::Object* root : engine.Roots(engine::ObjectHome::Scene)) {
        if (found == nullptr) {
            found = root->name == first ? root : Descendant(*root, first);
        }
    }
    while (found != nullptr && path.find('/') != std::string_view::npos) {
        path.remove_prefix(path.find('/') + 1);
        found = Descendant(*found, path.substr(0, path.find('/')));
    }
    return found;
}

// Whether `shown` fits the label's rectangle: on one line unless the label wraps.
void ExpectFits(const engine::Text& label, const std::string& shown) {
    SCOPED_TRACE(label.object().name + ": " + shown);
    EXPECT_EQ(shown.find(LocalizationManager::missingKeyText), std::string::npos);
    const engine::Rect rect = engine::RectTransform::Of(label.object()).rect();
    engine::TextStyle style;
    style.fontSize = label.fontSize;
    style.lineSpacing = label.lineSpacing;
    style.wrap = label.wrap;
    const glm::vec2 size =
        engine::LayoutText(style, shown, label.wrap ? rect.width : 0.0f, 0.0f).preferredSize();
    EXPECT_GT(size.x, 0.0f);
    EXPECT_LE(size.x, rect.width);
    EXPECT_LE(size.y, rect.height);
}

double Luminance(glm::vec3 c) {
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double Contrast(glm::vec3 a, glm::vec3 b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A colour drawn over an opaque one.
glm::vec3 Over(glm::vec4 top, glm::vec3 below) {
    return glm::vec3(top) * top.a + below * (1.0f - top.a);
}

class MainMenuLayoutTest : public MainMenuTest {
protected:
    void SetUp() override {
        MainMenuTest::SetUp();
        LocalizationManager::Intialize();
        Open(menutest::Catalogue(catagoryNames));
        // The chooser shows its rows, the developer panel its controls.
        TapCard(0);
        ASSERT_TRUE(ChooserFor(0));
        Find(engine, "DeveloperPanel/Backdrop")->SetActive(true);
        Find(engine, "DeveloperPanel/LevelCard")->SetActive(true);
        Step();
    }

    std::vector<const SetLocalizedText*> Labels() {
        std::vector<const SetLocalizedText*> labels;
        for (engine::Object* root : engine.Roots(engine::ObjectHome::Scene)) {
            for (const SetLocalizedText* label :
                 root->GetComponentsInChildren<SetLocalizedText>(true)) {
                labels.push_back(label);
            }
        }
        return labels;
    }
};

TEST_F(MainMenuLayoutTest, EveryTextFitsItsLabelInEveryLanguage) {
    const auto labels = Labels();
    ASSERT_GE(labels.size(), 10u);
    for (const auto& package : LocalizationManager::availableLanguages.value()) {
        SCOPED_TRACE(package->languageName);
        LocalizationManager::SetLanguagePackage(package);
        for (const SetLocalizedText* label : labels) {
            const auto* text = label->object().GetComponent<engine::Text>();
            ASSERT_NE(text, nullptr) << label->key;
            ExpectFits(*text, LocalizationManager::GetLocalizedString(label->key));
        }
        for (const WrittenText& written : writtenTexts) {
            engine::Object* label = Find(engine, written.label);
            ASSERT_NE(label, nullptr) << written.label;
            ExpectFits(*label->GetComponent<engine::Text>(),
                       LocalizationManager::GetLocalizedString(written.key));
        }
    }
}

// A key with two values shows either at random: a heading would change from one visit to the
// next.
TEST_F(MainMenuLayoutTest, EveryTextHasOneWordingInEveryLanguage) {
    std::vector<std::string> keys;
    for (const SetLocalizedText* label : Labels()) {
        keys.push_back(label->key);
    }
    for (const WrittenText& written : writtenTexts) {
        keys.emplace_back(written.key);
    }
    for (const auto& package : LocalizationManager::availableLanguages.value()) {
        for (const std::string& key : keys) {
            const auto values = package->words.find(key);
            ASSERT_NE(values, package->words.end()) << package->languageName << ": " << key;
            EXPECT_EQ(values->second.size(), 1u) << package->languageName << ": " << key;
        }
    }
}

TEST_F(MainMenuLayoutTest, CategoryNamesFitTheirCardsInTwoLines) {
    for (std::size_t i = 0; i < catagoryNames.size(); ++i) {
        const engine::Text& name = *Card(i).catagoryName;
        ExpectFits(name, name.text);
        engine::TextStyle style;
        style.fontSize = name.fontSize;
        const engine::TextLayout lines = engine::LayoutText(
            style, name.text, engine::RectTransform::Of(name.object()).rect().width, 0.0f);
        EXPECT_LE(lines.lines().size(), 2u) << name.text;
    }
}

// Each group is what shows at once: the screen's own controls beside the cards' window, the
// chooser's, the developer panel's.
TEST_F(MainMenuLayoutTest, ControlsAreLargeTouchTargetsApartFromEachOther) {
    const std::vector<std::vector<std::string>> groups = {
        {"Categories", "BackButton", "ExitButton"},
        {"Difficulty0", "Difficulty1", "Difficulty2", "CloseButton"},
        {"WinLevelButton", "CloseButton", "UnlockAllButton", "ClearCookiesButton",
         "DeleteSaveButton"},
    };
    const std::vector<std::string> under = {"Canvas/SafeArea", "Chooser",
                                            "DeveloperPanel/Backdrop"};
    for (std::size_t g = 0; g < groups.size(); ++g) {
        SCOPED_TRACE(under[g]);
        engine::Object* holder = Find(engine, under[g]);
        ASSERT_NE(holder, nullptr);
        std::vector<DesignBox> controls;
        for (const std::string& name : groups[g]) {
            engine::Object* control = Descendant(*holder, name);
            ASSERT_NE(control, nullptr) << name;
            controls.push_back(DesignBoxOf(*control));
        }
        touchtargets::ExpectLargeAndApart(controls);
    }
}

// A row's parts lie side by side, so a long difficulty name never runs under the best tip or
// the padlock.
TEST_F(MainMenuLayoutTest, ARowsLabelTipsAndLockDoNotOverlap) {
    for (int d = 0; d < 3; ++d) {
        SCOPED_TRACE(d);
        MainMenuDifficultyButtonChoice& row = Row(d);
        const DesignBox check = DesignBoxOf(*row.masteredCheck);
        const DesignBox label = DesignBoxOf(row.difficultyText->object());
        // The tips show only on a won row, the padlock only on a locked one.
        for (const DesignBox& after :
             {DesignBoxOf(*row.tipsAmount->object().parent()), DesignBoxOf(*row.lockVisual)}) {
            EXPECT_GE(after.min.x - label.max.x, 23.99f) << after.name;
        }
        EXPECT_GE(label.min.x - check.max.x, 23.99f);
    }
}

// The notice of a game still to come shows over the chooser, under its rows, not on them.
TEST_F(MainMenuLayoutTest, TheComingSoonNoticeLeavesTheRowsReadable) {
    engine::Object* notice = Find(engine, "Canvas/ComingSoon");
    ASSERT_NE(notice, nullptr);
    const DesignBox below = DesignBoxOf(*notice);
    for (int d = 0; d < 3; ++d) {
        EXPECT_GE(DesignBoxOf(Row(d).object()).min.y - below.max.y, 0.0f) << d;
    }
    EXPECT_GE(below.min.y, 0.0f);
}

// Hidden, the sheet and its soft shadow lie wholly below the screen's foot.
TEST_F(MainMenuLayoutTest, TheHiddenChooserShowsNothingOnTheScreen) {
    Chooser().Hide();
    Step(settleFrames);
    ASSERT_FALSE(ChooserShowing());
    const engine::Image& sheet = *Chooser().object().GetComponent<engine::Image>();
    const float shadowTop = DesignBoxOf(Chooser().object()).max.y +
                            sheet.shadow.reach * sheet.borderScale + sheet.shadow.offset.y;
    EXPECT_LE(shadowTop, 0.0f);
}

// Locked and open states differ, and both read at 4.5:1 on the white sheet they lie on.
TEST_F(MainMenuLayoutTest, LockedAndOpenTextsKeepTheirContrast) {
    const glm::vec3 sheet = Chooser().object().GetComponent<engine::Image>()->colour;
    MainMenuDifficultyButtonChoice& row = Row(2);
    const glm::vec4 rowColour = row.object().GetComponent<engine::Image>()->colour;
    const glm::vec3 lockedRow = Over(rowColour * row.waiter->colours.disabled, sheet);
    const glm::vec3 openRow = Over(rowColour * row.waiter->colours.normal, sheet);
    EXPECT_GE(Contrast(row.lockedTextColour, lockedRow), 4.5);
    EXPECT_GE(Contrast(row.openTextColour, openRow), 4.5);
    EXPECT_NE(row.lockedTextColour, row.openTextColour);

    // A locked card: its name under the paper tint, on the white card.
    MainMenuCatagoryCell& locked = Card(1);
    ASSERT_FALSE(locked.unlocked());
    const glm::vec3 card = Card(1).object().GetComponent<engine::Image>()->colour;
    const glm::vec3 tinted = Over(locked.lockedTint->colour, card);
    const glm::vec4 name = locked.catagoryName->colour;
    EXPECT_GE(Contrast(Over(locked.lockedTint->colour, glm::vec3(name)), tinted), 4.5);
}

}  // namespace
