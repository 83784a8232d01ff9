/*
 * Runs the panel where a difficulty is picked for a menu card. Cards and difficulty buttons reach
 * it through static methods that go by way of instance, which Awake sets. Picking a card fills the
 * three choices from the saves and clears hide; Update then slides the panel a step each frame
 * towards the side hide names. A click on a choice becomes a difficulty number and goes to the
 * menu manager together with the remembered card.
 */
#include "game/menus/MainMenuDifficultyChooser.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"
#include "engine/documents/ComponentType.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/catalogue/Catagory.h"
#include "game/catalogue/SaveManager.h"
#include "game/menus/MainMenuCatagoryCell.h"
#include "game/menus/MainMenuDifficultyButtonChoice.h"
#include "game/menus/MainMenuManager.h"

engine::Ref<MainMenuDifficultyChooser> MainMenuDifficultyChooser::instance;

namespace {

// Registers the return to an empty handle, with which the static methods simply return.
engine::ProcessStateReset resetChooser([] { MainMenuDifficultyChooser::instance = {}; });

std::vector<MainMenuDifficultyButtonChoice*> ChoicesBelow(const engine::Object& parent) {
    return parent.GetComponentsInChildren<MainMenuDifficultyButtonChoice>(true);
}

std::string CheckConfiguration(const MainMenuDifficultyChooser& chooser) {
    if (!chooser.buttonsParent) {
        return "buttonsParent is not set; name the object whose children are the three "
               "difficulties";
    }
    // The count must be exact because a choice's place in this list is its difficulty number.
    if (const std::size_t found = ChoicesBelow(*chooser.buttonsParent).size(); found != 3) {
        return "exactly three MainMenuDifficultyButtonChoice are needed below buttonsParent "
               "(difficulties 0, 1, 2), found " +
               std::to_string(found);
    }
    if (!chooser.catagoryName) {
        return "catagoryName is not set; name the label that shows the chosen category";
    }
    if (!chooser.bgTint) {
        return "bgTint is not set; name the tint behind the panel";
    }
    return {};
}

}  // namespace

void MainMenuDifficultyChooser::Awake() {
    instance = engine::Ref(this);
    if (engine::Object* parent = buttonsParent.Get()) {
        const std::vector<MainMenuDifficultyButtonChoice*> found = ChoicesBelow(*parent);
        // Bounded by both sizes: extra choices are ignored, and with too few the remaining handles
        // stay empty, which the code using them tests for.
        for (std::size_t i = 0; i < buttons.size() && i < found.size(); ++i) {
            buttons[i] = engine::Ref(found[i]);
        }
    }
}

void MainMenuDifficultyChooser::Start() {
    // Must be read before Update first moves the panel, since every later position is a share of
    // this value.
    startYPos = engine::RectTransform::Of(object()).anchoredPosition().y;
    Hide();
}

void MainMenuDifficultyChooser::Update() {
    const float direction = hide ? -appearTime : appearTime;
    // Clamping keeps time spent fully shown or hidden from adding up, so a change of direction
    // shows at once. At the default appearTime of 0.5, a frame of 0.1 s moves viewAlong by 0.05,
    // and a whole slide takes 2 s.
    viewAlong = std::clamp(viewAlong + direction * engine::Time::deltaTime(), 0.0f, 1.0f);
    // The second clamp keeps a curve that overshoots from pushing the panel past either end. With
    // the default straight curve and a startYPos of 300, a viewAlong of 0.25 puts the panel at 75.
    const float blend = std::clamp(appearCurve.Evaluate(viewAlong), 0.0f, 1.0f);
    engine::RectTransform& panel = engine::RectTransform::Of(object());
    panel.SetAnchoredPosition({panel.anchoredPosition().x, startYPos * blend});
}

// The score lookup hands back tip and mistakes together; only the tip is used. The negative result
// keeps "never won" apart from a win with a tip of 0.
float MainMenuDifficultyChooser::DifficultyBestTip(int difficulty) const {
    const MainMenuCatagoryCell* cell = representingCatagoryCell.Get();
    float tip = 0.0f;
    std::int32_t mistakes = 0;
    if (cell == nullptr || !SaveManager::GetCatagoryScore(cell->representingCatagoryName(),
                                                          difficulty, tip, mistakes)) {
        return -1.0f;
    }
    return tip;
}

void MainMenuDifficultyChooser::SetCatagoryCell(MainMenuCatagoryCell& cell) {
    MainMenuDifficultyChooser* chooser = instance.Get();
    if (chooser == nullptr) {
        return;
    }
    // Only the direction is set. Picking another card while the panel is up refills it without
    // starting the slide over.
    chooser->hide = false;
    chooser->representingCatagoryCell = engine::Ref(&cell);
    if (engine::Text* title = chooser->catagoryName.Get()) {
        // The title is the category's own name; the scores are looked up under
        // representingCatagoryName, which comes from LevelNameOf.
        title->text = cell.representingCatagory != nullptr ? cell.representingCatagory->name : "";
    }
    if (engine::Object* tint = chooser->bgTint.Get()) {
        tint->SetActive(true);
    }
    // Same rule as the card's DifficultyUnlocked. On an open card won only at difficulty 0, this
    // gives true, true, false: difficulty 1 can be played and 2 is still locked.
    const bool open[3] = {cell.unlocked(), cell.DifficultyBeaten(0), cell.DifficultyBeaten(1)};
    for (int d = 0; d < 3; ++d) {
        if (MainMenuDifficultyButtonChoice* button = chooser->buttons[d].Get()) {
            button->SetLocked(!open[d], chooser->DifficultyBestTip(d));
        }
    }
    MainMenuManager::Highlight(cell);
}

void MainMenuDifficultyChooser::MainMenuDifficultyButtonChoiceClicked(
    const MainMenuDifficultyButtonChoice& button) {
    MainMenuDifficultyChooser* chooser = instance.Get();
    if (chooser == nullptr) {
        return;
    }
    MainMenuCatagoryCell* cell = chooser->representingCatagoryCell.Get();
    MainMenuManager* menu = MainMenuManager::instance.Get();
    // Found by identity: the place of the clicked object in buttons is the difficulty to load. An
    // object that is not among the three does nothing, nor does a click without a card or a menu
    // manager.
    for (int d = 0; d < 3; ++d) {
        if (chooser->buttons[d].Get() == &button) {
            if (cell != nullptr && menu != nullptr) {
                menu->LoadLevel(*cell, d);
            }
            return;
        }
    }
}

// The tint and highlight go at once while the panel slides away over the next frames. The chosen
// card and the texts stay, so the panel is not emptied on its way out.
void MainMenuDifficultyChooser::Hide() {
    hide = true;
    if (engine::Object* tint = bgTint.Get()) {
        tint->SetActive(false);
    }
    MainMenuManager::HideHighlight();
}

void MainMenuDifficultyChooser::Describe(engine::ComponentType<MainMenuDifficultyChooser>& type) {
    type.Field("buttonsParent", &MainMenuDifficultyChooser::buttonsParent)
        .Field("catagoryName", &MainMenuDifficultyChooser::catagoryName)
        .Field("bgTint", &MainMenuDifficultyChooser::bgTint)
        .Field("appearCurve", &MainMenuDifficultyChooser::appearCurve)
        .Field("appearTime", &MainMenuDifficultyChooser::appearTime);
    type.Method("Hide", &MainMenuDifficultyChooser::Hide);
    type.Check(&CheckConfiguration);
}
