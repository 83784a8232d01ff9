/*
 * Works out from the saved wins whether a menu card is open, and draws it to match. Cards form a
 * chain: winning one at difficulty 2 opens the next. Start draws the lock, tint and check marks
 * once from index, menuManager and representingCatagory, so a card other than the first needs
 * these in place by then. A click on an open card goes to the difficulty chooser, which reads the
 * card's state back through the same methods.
 */
#include "game/menus/MainMenuCatagoryCell.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/catalogue/Catagory.h"
#include "game/catalogue/SaveManager.h"
#include "game/menus/ConfigurationCheck.h"
#include "game/menus/MainMenuDifficultyChooser.h"
#include "game/menus/MainMenuManager.h"

namespace {

// Only the picture's opacity changes with the lock; its colour stays white, which leaves the
// picture untinted.
constexpr float lockedPictureAlpha = 0.4f;

std::string CheckConfiguration(const MainMenuCatagoryCell& cell) {
    return FirstUnsetPart({{"imageDisplayer", static_cast<bool>(cell.imageDisplayer)},
                           {"catagoryName", static_cast<bool>(cell.catagoryName)},
                           {"lockedTint", static_cast<bool>(cell.lockedTint)},
                           {"lvl1Check", static_cast<bool>(cell.lvl1Check)},
                           {"lvl2Check", static_cast<bool>(cell.lvl2Check)},
                           {"lvl3Check", static_cast<bool>(cell.lvl3Check)}},
                          "a card");
}

void ShowWhen(const engine::Ref<engine::Image>& image, bool shown) {
    if (engine::Image* i = image.Get()) {
        i->object().SetActive(shown);
    }
}

}  // namespace

// Depends on the card before this one, not on this card's own category. The index may equal the
// number of categories, since only the entry at index - 1 is read: with 3 categories, index 3
// reads entry 2, while index 4 counts as locked. A missing manager or an empty entry also means
// locked.
bool MainMenuCatagoryCell::unlocked() const {
    if (index == 0) {
        return true;
    }
    const MainMenuManager* menu = menuManager.Get();
    if (menu == nullptr || index < 0 || static_cast<std::size_t>(index) > menu->catagories.size()) {
        return false;
    }
    const Catagory* previous = menu->catagories[static_cast<std::size_t>(index) - 1].get();
    return previous != nullptr &&
           SaveManager::CatagoryBeaten(MainMenuManager::LevelNameOf(*previous), 2);
}

std::string MainMenuCatagoryCell::representingCatagoryName() const {
    return representingCatagory != nullptr ? MainMenuManager::LevelNameOf(*representingCatagory)
                                           : std::string();
}

// The category is tested first, so the empty name that representingCatagoryName gives without one
// is never looked up in the saves.
bool MainMenuCatagoryCell::DifficultyBeaten(int difficulty) const {
    return representingCatagory != nullptr &&
           SaveManager::CatagoryBeaten(representingCatagoryName(), difficulty);
}

// Difficulty 0 follows the card's own lock; a higher one needs the difficulty just below it won,
// so 2 asks for a win at 1.
bool MainMenuCatagoryCell::DifficultyUnlocked(int difficulty) const {
    return difficulty == 0 ? unlocked() : DifficultyBeaten(difficulty - 1);
}

void MainMenuCatagoryCell::SetContent(const OrderListCell::Content& content) {
    currentContent = content;
    if (engine::Text* label = catagoryName.Get()) {
        label->text = content.cellName;
    }
    // Content without an image leaves the picture already on the card in place.
    if (engine::Image* picture = imageDisplayer.Get(); picture != nullptr && content.image) {
        picture->picture = content.image;
    }
}

void MainMenuCatagoryCell::CatagoryChosen() {
    if (unlocked()) {
        MainMenuDifficultyChooser::SetCatagoryCell(*this);
    }
}

void MainMenuCatagoryCell::LevelEntered(int levelIndex) {
    if (MainMenuManager* menu = menuManager.Get()) {
        menu->LoadLevel(*this, levelIndex);
    }
}

void MainMenuCatagoryCell::Start() {
    // A manager set beforehand is kept; otherwise the nearest one is sought through the parents.
    // This has to come before unlocked(), which without a manager reports every card but the first
    // as locked.
    if (!menuManager) {
        menuManager = engine::Ref(object().GetComponentInParent<MainMenuManager>());
    }
    const bool open = unlocked();
    if (engine::Image* picture = imageDisplayer.Get()) {
        picture->colour = {1.0f, 1.0f, 1.0f, open ? 1.0f : lockedPictureAlpha};
    }
    engine::Image* tint = lockedTint.Get();
    engine::Text* label = catagoryName.Get();
    // Sibling places can be compared only under a common parent, so with different parents the
    // drawing order stays as laid out.
    if (tint != nullptr && label != nullptr &&
        tint->object().parent() == label->object().parent()) {
        // Of their two places among the card's parts, the later one is drawn on top.
        const int a = tint->object().GetSiblingIndex();
        const int b = label->object().GetSiblingIndex();
        // The pair shares out the two places it already holds. With places 2 and 4, an open card
        // puts the tint at 2 and the name at 4; a locked card puts the name at 2 and the tint at
        // 4, over it.
        const int earlier = std::min(a, b);
        const int later = std::max(a, b);
        (open ? tint : static_cast<engine::Graphic*>(label))->object().SetSiblingIndex(earlier);
        (open ? static_cast<engine::Graphic*>(label) : tint)->object().SetSiblingIndex(later);
    }
    ShowWhen(lockedTint, !open);
    ShowWhen(lvl1Check, DifficultyBeaten(0));
    ShowWhen(lvl2Check, DifficultyBeaten(1));
    ShowWhen(lvl3Check, DifficultyBeaten(2));
}

void MainMenuCatagoryCell::Describe(engine::ComponentType<MainMenuCatagoryCell>& type) {
    type.Field("imageDisplayer", &MainMenuCatagoryCell::imageDisplayer)
        .Field("catagoryName", &MainMenuCatagoryCell::catagoryName)
        .Field("lockedTint", &MainMenuCatagoryCell::lockedTint)
        .Field("lvl1Check", &MainMenuCatagoryCell::lvl1Check)
        .Field("lvl2Check", &MainMenuCatagoryCell::lvl2Check)
        .Field("lvl3Check", &MainMenuCatagoryCell::lvl3Check);
    type.Method("CatagoryChosen", &MainMenuCatagoryCell::CatagoryChosen);
    type.Check(&CheckConfiguration);
}
