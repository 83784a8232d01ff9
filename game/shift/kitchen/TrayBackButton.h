#pragma once

#include "game/input/ClickableButton.h"

namespace engine {
template <class T>
class ComponentType;
}  // namespace engine

// The tray's back control: a press returns the view to the sliding overview of the restaurant.
class TrayBackButton : public ClickableButton {
public:
    static void Describe(engine::ComponentType<TrayBackButton>& type);

    void Clicked() override;
};
