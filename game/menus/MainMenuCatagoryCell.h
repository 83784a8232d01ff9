#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/common/OrderListCell.h"

namespace engine {
template <class T>
class ComponentType;
class Image;
class Text;
}  // namespace engine

class Catagory;
class MainMenuManager;

// One card of the main menu: a category's picture and name, a tint and lock over it while the
// category is locked, and a check mark for each difficulty won (in the menu's current mode).
class MainMenuCatagoryCell : public engine::Component {
public:
    static void Describe(engine::ComponentType<MainMenuCatagoryCell>& type);

    engine::Ref<engine::Image> imageDisplayer;
    engine::Ref<engine::Text> catagoryName;
    engine::Ref<engine::Image> lockedTint;
    engine::Ref<engine::Image> lvl1Check;
    engine::Ref<engine::Image> lvl2Check;
    engine::Ref<engine::Image> lvl3Check;

    std::shared_ptr<Catagory> representingCatagory;
    engine::Ref<MainMenuManager> menuManager;
    int index = 0;
    std::optional<OrderListCell::Content> currentContent;

    // The first card always; any other once the card before it was won at difficulty 2.
    bool unlocked() const;
    std::string representingCatagoryName() const;
    bool DifficultyBeaten(int difficulty) const;
    bool DifficultyUnlocked(int difficulty) const;

    void SetContent(const OrderListCell::Content& content);
    // Bound to the card's button: an unlocked card opens the difficulty chooser.
    void CatagoryChosen();
    void LevelEntered(int levelIndex);

protected:
    void Start() override;
};
