#pragma once

#include "engine/core/Handle.h"
#include "game/input/ClickableButton.h"

namespace engine {
template <class T>
class ComponentType;
}  // namespace engine

class AnswerSheet;

// The tray's back control: a press returns the view to the sliding overview of the restaurant.
class TrayBackButton : public ClickableButton {
public:
    static void Describe(engine::ComponentType<TrayBackButton>& type);

    // The tray's sliding sheet, on this object or the tray above it.
    engine::Ref<AnswerSheet> sheet;

    void Clicked() override;
    // Slides the tray out of view (true) or into it.
    void SetHide(bool hide);

protected:
    void Awake() override;
};
