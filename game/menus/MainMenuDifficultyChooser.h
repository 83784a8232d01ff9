#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/util/AnimationCurve.h"

namespace engine {
template <class T>
class ComponentType;
class Object;
class Text;
}  // namespace engine

class MainMenuCatagoryCell;
class MainMenuDifficultyButtonChoice;

// The panel that slides up over the main menu with the chosen category's three difficulties.
// It sits on the panel itself: shown, the panel rests where the scene lays it out; hidden, at
// vertical position 0.
class MainMenuDifficultyChooser : public engine::Component {
public:
    static void Describe(engine::ComponentType<MainMenuDifficultyChooser>& type);

    static engine::Ref<MainMenuDifficultyChooser> instance;

    // Its children hold the three difficulties, 0, 1 and 2 in this order.
    engine::Ref<engine::Object> buttonsParent;
    std::array<engine::Ref<MainMenuDifficultyButtonChoice>, 3> buttons;
    engine::Ref<engine::Text> catagoryName;
    engine::Ref<engine::Object> bgTint;
    engine::Ref<MainMenuCatagoryCell> representingCatagoryCell;

    bool hide = true;
    engine::AnimationCurve appearCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    // Share of the slide done per second of game time.
    float appearTime = 0.5f;
    float viewAlong = 0.0f;
    float startYPos = 0.0f;

    // Both do nothing without a chooser.
    static void SetCatagoryCell(MainMenuCatagoryCell& cell);
    static void MainMenuDifficultyButtonChoiceClicked(const MainMenuDifficultyButtonChoice& button);

    // The chosen card's best tip at `difficulty`; -1 when it was never won.
    float DifficultyBestTip(int difficulty) const;
    void Hide();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
};
