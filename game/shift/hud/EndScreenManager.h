#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
template <class T>
class ComponentType;
class Object;
}  // namespace engine

// The end screen of a level: hidden until the level ends, then shown over the HUD with the
// won or the lost title. Showing it pauses the game.
class EndScreenManager : public engine::Component {
public:
    // What documents may set on it and call.
    static void Describe(engine::ComponentType<EndScreenManager>& type);

    static engine::Ref<EndScreenManager> instance;

    engine::Ref<engine::Object> lostTitle;
    engine::Ref<engine::Object> victoryTitle;
    // Progression needs the win: the next level is offered on the won card only, and the lost
    // card says so in its place.
    engine::Ref<engine::Object> nextLevelButton;
    engine::Ref<engine::Object> lostHint;

    // Shows the live end screen; does nothing without one.
    static void EnableEndScreen();
    // Bound to the end screen's restart control.
    void Restart();

protected:
    void Awake() override;

private:
    bool shownBefore = false;
};
