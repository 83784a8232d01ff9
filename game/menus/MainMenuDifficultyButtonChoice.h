#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
template <class T>
class ComponentType;
class Button;
class Image;
class Object;
class Text;
}  // namespace engine

// One difficulty of the chooser: its label, a lock while it cannot be played, and once won a
// check mark and the best tip.
class MainMenuDifficultyButtonChoice : public engine::Component {
public:
    static void Describe(engine::ComponentType<MainMenuDifficultyButtonChoice>& type);

    engine::Ref<engine::Object> lockVisual;
    engine::Ref<engine::Text> difficultyText;
    engine::Ref<engine::Object> masteredCheck;
    // Its parent is the tips display, hidden while there is no tip to show.
    engine::Ref<engine::Text> tipsAmount;
    engine::Ref<engine::Button> waiter;
    // Both read at least 4.5:1 on the chooser's white and stay apart from each other.
    glm::vec4 lockedTextColour{0x6B / 255.0f, 0x67 / 255.0f, 0x5F / 255.0f, 1.0f};
    glm::vec4 openTextColour{0x23 / 255.0f, 0x22 / 255.0f, 0x1F / 255.0f, 1.0f};

    // A negative tip: never won.
    void SetLocked(bool locked, float bestTip);
    void EnterLevel();
};
