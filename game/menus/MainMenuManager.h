#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/catalogue/LevelSettings.h"

namespace engine {
template <class T>
class ComponentType;
class Image;
}  // namespace engine

class Catagory;
class ComingSoonNotice;
class MainMenuCatagoryCell;
class MoveCurveAnimation;
class SetLocalizedText;

// The main menu: the categories of the current game mode as a two-column grid of cards, copies
// of a hidden prototype cell, with a highlight over the chosen card and a content area that
// scrolls the chosen card's row to the top. Categories unlock one after the other; the cards
// and the difficulty chooser read the progress store, never write it.
class MainMenuManager : public engine::Component {
public:
    static void Describe(engine::ComponentType<MainMenuManager>& type);

    static engine::Ref<MainMenuManager> instance;
    // The mode the main menu shows; set by the game-mode selection screen.
    static GameMode gameMode;

    // Its place is the top-left card's, its size every card's.
    engine::Ref<MainMenuCatagoryCell> prototypeCell;
    // Beside the prototype (same parent and anchors), so a card's place is its place too.
    engine::Ref<engine::Image> selectionHighlight;
    // Moves the content area that holds the cards; the menu sets the area's height.
    engine::Ref<MoveCurveAnimation> contents;
    engine::Ref<SetLocalizedText> pickCatagoryText;
    // Shown instead of a level whose scene the game does not have yet.
    engine::Ref<ComingSoonNotice> comingSoonNotice;

    std::vector<engine::Ref<MainMenuCatagoryCell>> cells;
    std::vector<std::shared_ptr<Catagory>> catagories;

    // The key its progress is stored under in the current mode.
    static std::string LevelNameOf(const Catagory& catagory);
    // The categories the current mode shows, in catalogue order: all of them, or in pairing
    // mode those with a meal that has pairs.
    static std::vector<std::shared_ptr<Catagory>> CatagoriesOfMode();

    // Both do nothing without a live menu.
    static void Highlight(MainMenuCatagoryCell& toHighlight);
    static void HideHighlight();

    void LoadLevel(MainMenuCatagoryCell& cell, int level);
    void PopulateCells(std::span<const std::shared_ptr<Catagory>> shown);
    void DestroyCells();
    // Of the content area for the cards there are: rows are as far apart as the columns.
    float GetContentsHeight() const;

    void BackToGameModeSelection();
    void DeleteSave();
    void UnlockAllLevels();
    void ClearCookies();
    // Hands the screen back to the host; without a host the game closes.
    void HideGame();

protected:
    void Awake() override;
    void Start() override;

private:
    // Where the card at `index` sits in the content area.
    glm::vec2 CellPosition(int index) const;
    float RowStep() const;
};
