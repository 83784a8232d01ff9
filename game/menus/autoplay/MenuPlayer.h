#pragma once

#include "engine/core/Component.h"
#include "game/shift/autoplay/Gesture.h"

namespace engine {
class Object;
}  // namespace engine

class MainMenuCatagoryCell;

// The built-in player of the menus (attract mode): from the game choice it opens the learn-menu
// game, in the main menu it plays the first open level not yet won (the last level again once
// all are won), and at a level's end screen it goes on to the next level after a win, else back
// to the main menu. The shift itself is the shift player's. Like a person it touches the screen
// where a control is drawn, one gesture at a time, and waits in real time between touches, since
// the end screen stops game time.
class MenuPlayer : public engine::Component {
public:
    // Real seconds between two touches, and after one that changes the screen.
    static constexpr float thinkTime = 0.4f;
    static constexpr float settleTime = 1.0f;

    // The card and difficulty the player goes for in the live main menu: the first open level
    // not yet won, else the last card's hardest. Null card without a menu or cards.
    struct Choice {
        MainMenuCatagoryCell* cell = nullptr;
        int difficulty = 0;
    };
    static Choice NextLevel();

protected:
    void Update() override;

private:
    void Act();
    void PlayMainMenu();
    void PlayEndScreen();
    // Taps the middle of a shown control; false when it is not on the screen.
    bool TapControl(const engine::Object& control, float wait);
    void Wait(float seconds);

    Gesture gesture;
    float nextActionAt = 0.0f;
};
