#pragma once

#include "engine/events/Event.h"
#include "game/input/ClickableButton.h"

namespace engine {
template <class T>
class ComponentType;
}  // namespace engine

// A clickable world object that runs the actions configured on it when pressed.
class ButtonEvent : public ClickableButton {
public:
    static void Describe(engine::ComponentType<ButtonEvent>& type);

    engine::Event<> onClick;
    // Empties onClick after its first run, so later presses do nothing.
    bool once = false;

    void Clicked() override;
};
