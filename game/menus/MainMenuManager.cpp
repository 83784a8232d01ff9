/*
 * Builds the menu's grid of category cards and starts the level a card stands for. Awake collects
 * the categories of the static gameMode, copies the hidden prototype once for each and sizes the
 * content area from the resulting cells; Start replaces the label when there was nothing to show.
 * gameMode has to be set before Awake, since the cards are not rebuilt here when it changes later.
 * The static Highlight and HideHighlight reach the live menu through instance and switch the slide
 * in contents on and off, while LoadLevel reads gameMode again to pick the kind of level.
 */
#include "game/menus/MainMenuManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/documents/ComponentType.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/AudioManager.h"
#include "game/catalogue/Catagory.h"
#include "game/catalogue/MealManager.h"
#include "game/catalogue/SaveManager.h"
#include "game/common/MoveCurveAnimation.h"
#include "game/localisation/SetLocalizedText.h"
#include "game/menus/ComingSoonNotice.h"
#include "game/menus/LevelLoader.h"
#include "game/menus/MainMenuCatagoryCell.h"
#include "game/service/GameSetup.h"
#include "game/service/NativeAppAPI.h"
#include "game/service/RememberedSignIn.h"

engine::Ref<MainMenuManager> MainMenuManager::instance;
GameMode MainMenuManager::gameMode = GameMode::learnMenu;

namespace {

// Both values are static and outlive the menu object, so the reset puts them back to what they are
// initialised with above.
engine::ProcessStateReset resetMainMenu([] {
    MainMenuManager::instance = {};
    MainMenuManager::gameMode = GameMode::learnMenu;
});

// Returns the first problem found, or an empty string when the menu is complete. comingSoonNotice
// is not asked for, because LoadLevel also works without it.
std::string CheckConfiguration(const MainMenuManager& menu) {
    if (!menu.prototypeCell) {
        return "prototypeCell is not set; name the hidden card that the cards are copied from";
    }
    if (!menu.selectionHighlight) {
        return "selectionHighlight is not set; name the image drawn over the chosen card";
    }
    // Highlight copies a card's anchored position straight onto the highlight, which fits only
    // while both are placed under the same parent. The test dereferences both references, so it
    // has to follow the two null checks.
    if (menu.selectionHighlight->object().parent() != menu.prototypeCell->object().parent()) {
        return "selectionHighlight must lie beside prototypeCell (the same parent), where the "
               "cards are placed";
    }
    if (!menu.contents) {
        return "contents is not set; name the MoveCurveAnimation of the area the cards lie in";
    }
    if (!menu.pickCatagoryText) {
        return "pickCatagoryText is not set; name the SetLocalizedText of the label above the "
               "cards";
    }
    return {};
}

}  // namespace

std::string MainMenuManager::LevelNameOf(const Catagory& catagory) {
    return gameMode == GameMode::pairWith ? catagory.PairsWithLevelName() : catagory.name;
}

std::vector<std::shared_ptr<Catagory>> MainMenuManager::CatagoriesOfMode() {
    std::vector<std::shared_ptr<Catagory>> shown;
    for (const std::shared_ptr<Catagory>& catagory : MealManager::allCatagories) {
        if (catagory == nullptr) {
            continue;
        }
        // Pairing mode drops a category without paired meals; the other modes keep it, even if it
        // has no meals at all. Null entries are gone by now, which PopulateCells relies on when it
        // dereferences each entry.
        if (gameMode == GameMode::pairWith && catagory->mealsWithPairs().empty()) {
            continue;
        }
        shown.push_back(catagory);
    }
    return shown;
}

void MainMenuManager::Awake() {
    // Set before the early return below, so a menu with missing parts is still found through
    // instance. That is why Highlight checks the parts again.
    instance = engine::Ref(this);
    if (!prototypeCell || !selectionHighlight || !contents) {
        // A menu built by hand without its parts; the documents' check names what is missing.
        return;
    }
    prototypeCell->object().SetActive(false);
    // Still until a card is chosen: the player scrolls the cards by hand.
    contents->SetEnabled(false);
    catagories = CatagoriesOfMode();
    // The cells must exist before the height is set below, because GetContentsHeight counts them.
    PopulateCells(catagories);
    selectionHighlight->object().SetActive(false);
    engine::RectTransform& area = engine::RectTransform::Of(contents->object());
    area.SetSizeDelta({area.sizeDelta().x, GetContentsHeight()});
    GameSetup::Intialize();
    AudioManager::Intialize();
}

void MainMenuManager::Start() {
    // Also true when Awake returned early for want of parts, as catagories is then never filled.
    if (!catagories.empty()) {
        return;
    }
    if (SetLocalizedText* label = pickCatagoryText.Get()) {
        label->OverrideKey(gameMode == GameMode::pairWith ? "noCatagoriesFoundPairing"
                                                          : "noCatagoriesFound");
    }
}

// Distance between the centres of two rows. The columns mirror each other around x = 0, so the gap
// between them is twice the distance from the centre line to a card's inner edge; the same gap
// plus the card's height gives the step. With the prototype at x = -150 and a size of 260 by 200,
// the gap is 2 * (150 - 130) = 40 and the step 240.
float MainMenuManager::RowStep() const {
    const engine::RectTransform& prototype = engine::RectTransform::Of(prototypeCell->object());
    const glm::vec2 place = prototype.anchoredPosition();
    const glm::vec2 size = prototype.rect().size();
    return 2.0f * (std::abs(place.x) - std::abs(size.x * 0.5f)) + size.y;
}

// Even indices take the prototype's column and odd ones the mirrored column; integer division by
// two gives the row, and y falls as rows go down. With the prototype at (-150, -120) and a step of
// 240, index 3 lands at (150, -360).
glm::vec2 MainMenuManager::CellPosition(int index) const {
    const glm::vec2 place = engine::RectTransform::Of(prototypeCell->object()).anchoredPosition();
    const float x = index % 2 == 0 ? place.x : -place.x;
    return {x, place.y - RowStep() * static_cast<float>(index / 2)};
}

float MainMenuManager::GetContentsHeight() const {
    if (!prototypeCell) {
        return 0.0f;
    }
    // The y of the first row below the last card, negated into a height. Adding one rounds an odd
    // count up to a full row: with the prototype at y = -120 and a step of 240, 5 cards ask for
    // index 6, row 3, y = -840, so the height is 840; 4 cards ask for index 5, row 2, and give
    // 600.
    return -CellPosition(static_cast<int>(cells.size()) + 1).y;
}

void MainMenuManager::DestroyCells() {
    for (const engine::Ref<MainMenuCatagoryCell>& cell : cells) {
        // A card that is already gone yields null here and needs no second destroy.
        if (MainMenuCatagoryCell* alive = cell.Get()) {
            engine::Engine::Current().Destroy(&alive->object());
        }
    }
    cells.clear();
}

void MainMenuManager::PopulateCells(std::span<const std::shared_ptr<Catagory>> shown) {
    // Clearing first keeps cells[i] and shown[i] matched by index, which the filling loop below
    // depends on.
    DestroyCells();
    MainMenuCatagoryCell* prototype = prototypeCell.Get();
    if (prototype == nullptr) {
        return;
    }
    engine::Object& source = prototype->object();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        engine::Object& copy = engine::Engine::Current().Instantiate(source, source.parent());
        // The copy is taken from the prototype that Awake switched off, so it has to be switched
        // on itself.
        copy.SetActive(true);
        MainMenuCatagoryCell* cell = copy.GetComponent<MainMenuCatagoryCell>();
        cell->index = static_cast<int>(i);
        cell->menuManager = engine::Ref(this);
        engine::RectTransform::Of(copy).SetAnchoredPosition(CellPosition(static_cast<int>(i)));
        cells.emplace_back(cell);
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Catagory& catagory = *shown[i];
        cells[i]->SetContent(OrderListCell::Content(catagory.name, "", catagory.sprite, nullptr));
        cells[i]->representingCatagory = shown[i];
    }
}

void MainMenuManager::Highlight(MainMenuCatagoryCell& toHighlight) {
    MainMenuManager* menu = instance.Get();
    if (menu == nullptr || !menu->selectionHighlight || !menu->contents || !menu->prototypeCell) {
        return;
    }
    const float cellY = engine::RectTransform::Of(toHighlight.object()).anchoredPosition().y;
    engine::Object& highlight = menu->selectionHighlight->object();
    engine::RectTransform::Of(highlight).SetAnchoredPosition(
        engine::RectTransform::Of(toHighlight.object()).anchoredPosition());
    // Siblings are drawn in order, so the last place puts the highlight over the card.
    highlight.SetAsLastSibling();
    highlight.SetActive(true);

    // The chosen card's row to the top, as far as the area scrolls: past its end the scroll
    // view would pull it back each frame against the slide.
    MoveCurveAnimation& slide = *menu->contents;
    engine::RectTransform& area = engine::RectTransform::Of(slide.object());
    const float protoY =
        engine::RectTransform::Of(menu->prototypeCell->object()).anchoredPosition().y;
    // How far the card lies below the first row. With the prototype at y = -120 and the card at y
    // = -600 this is 480.
    float scrolled = -(cellY - protoY);
    if (engine::Object* view = slide.object().parent()) {
        const float room = area.rect().height - engine::RectTransform::Of(*view).rect().height;
        // An area 840 high in a view 500 high has 340 of room, so a wish for 480 becomes 340. The
        // inner max keeps the upper bound from going below zero when the area is shorter than the
        // view; std::clamp needs its bounds in order.
        scrolled = std::clamp(scrolled, 0.0f, std::max(room, 0.0f));
    }
    // The slide moves the area's local position; the anchored one differs from it by a fixed
    // offset while the anchors and the parent stay.
    const float offset = slide.object().transform.localPosition().y - area.anchoredPosition().y;
    slide.local = true;
    slide.clampX = true;
    slide.relative = false;
    slide.targetPos = {0.0f, scrolled + offset};
    // The slide stays enabled after it arrives, until HideHighlight switches it off.
    slide.disableOnEnd = false;
    slide.SetEnabled(true);
    slide.ResetPosData();
    slide.ResetTime();
}

void MainMenuManager::HideHighlight() {
    MainMenuManager* menu = instance.Get();
    if (menu == nullptr) {
        return;
    }
    if (engine::Image* highlight = menu->selectionHighlight.Get()) {
        highlight->object().SetActive(false);
    }
    // With the slide off, the player can scroll the cards by hand again.
    if (MoveCurveAnimation* slide = menu->contents.Get()) {
        slide->SetEnabled(false);
    }
}

void MainMenuManager::LoadLevel(MainMenuCatagoryCell& cell, int level) {
    if (cell.representingCatagory == nullptr) {
        return;
    }
    if (gameMode == GameMode::pairWith) {
        // Asked before the load, so a game without the pairing scene stays in the menu. The notice
        // is optional: without it the request simply ends here.
        if (!engine::Engine::Current().HasScene(LevelLoader::pairedWithSceneName)) {
            if (ComingSoonNotice* notice = comingSoonNotice.Get()) {
                notice->Show();
            }
            return;
        }
        cell.representingCatagory->LoadAsPairLevel(level);
        return;
    }
    cell.representingCatagory->LoadAsLevel(level);
}

void MainMenuManager::BackToGameModeSelection() {
    LevelLoader::LoadGameModeSelection();
}

void MainMenuManager::DeleteSave() {
    SaveManager::DeleteSave();
}

void MainMenuManager::UnlockAllLevels() {
    SaveManager::UnlockAllLevels();
}

// The developer panel's own way: the kept session file goes with the cookie store, or the next
// start would sign in again from it.
void MainMenuManager::ClearCookies() {
    RememberedSignIn::Forget();
}

void MainMenuManager::HideGame() {
    NativeAppAPI::BackToApp();
}

// The quoted names are separate from the C++ identifiers, so renaming a member leaves its
// registered name as it was; documents refer to the quoted one.
void MainMenuManager::Describe(engine::ComponentType<MainMenuManager>& type) {
    type.Field("prototypeCell", &MainMenuManager::prototypeCell)
        .Field("selectionHighlight", &MainMenuManager::selectionHighlight)
        .Field("contents", &MainMenuManager::contents)
        .Field("pickCatagoryText", &MainMenuManager::pickCatagoryText)
        .Field("comingSoonNotice", &MainMenuManager::comingSoonNotice);
    type.Method("BackToGameModeSelection", &MainMenuManager::BackToGameModeSelection)
        .Method("DeleteSave", &MainMenuManager::DeleteSave)
        .Method("UnlockAllLevels", &MainMenuManager::UnlockAllLevels)
        .Method("ClearCookies", &MainMenuManager::ClearCookies)
        .Method("HideGame", &MainMenuManager::HideGame);
    type.Check(&CheckConfiguration);
}
