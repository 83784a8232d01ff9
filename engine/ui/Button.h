#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

template <class T>
class ComponentType;

class Graphic;

// The tints a button gives its graphic in each state.
struct ButtonColours {
    glm::vec4 normal{1.0f};
    glm::vec4 pressed{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabled{0.78f, 0.78f, 0.78f, 0.5f};  // greyed
};

// Runs onClick when clicked (pressed and released over it) while interactable. It needs a
// raycast-target graphic on its object or below it to be hit.
class Button : public Component,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler {
public:
    // What documents may set on it, call and wire.
    static void Describe(ComponentType<Button>& type);

    Event<> onClick;
    // The graphic whose tint shows the state; empty: the Graphic on this object.
    Ref<Graphic> targetGraphic;
    ButtonColours colours;

    bool interactable() const { return _interactable; }
    // A button that is not interactable is greyed and ignores clicks.
    void SetInteractable(bool value);
    bool isPressed() const { return pressed; }
    // Runs onClick as a click would: only while interactable, active and enabled. For keys that
    // stand for the button (Enter in a form).
    void Press();

    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;
    void OnPointerClick(const PointerEventData& event) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Graphic* TargetGraphic() const;
    void ShowState();

    bool _interactable = true;
    bool pressed = false;
};

}  // namespace engine
