/*
 * Turns pointer events into a tint and a click event. Two flags, _interactable and pressed, hold
 * the state; a method that changes either one calls ShowState or, on disabling, resets the tint
 * itself. Clicks and outside calls share the check in Press.
 */
#include "engine/ui/Button.h"

#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Button::SetInteractable(bool value) {
    _interactable = value;
    // Dropping the press here keeps a button that is made interactable again from showing as still
    // held.
    if (!value) {
        pressed = false;
    }
    ShowState();
}

void Button::OnPointerDown(const PointerEventData&) {
    pressed = _interactable;
    ShowState();
}

void Button::OnPointerUp(const PointerEventData&) {
    pressed = false;
    ShowState();
}

void Button::OnPointerClick(const PointerEventData&) {
    Press();
}

void Button::Press() {
    if (_interactable && isActiveAndEnabled()) {
        onClick.Invoke();
    }
}

void Button::OnEnable() {
    ShowState();
}

void Button::OnDisable() {
    pressed = false;
    // Sets the neutral tint directly, since ShowState would leave one of the button's own colours
    // on the graphic.
    if (Graphic* graphic = TargetGraphic()) {
        graphic->tint = glm::vec4(1.0f);
    }
}

Graphic* Button::TargetGraphic() const {
    if (Graphic* graphic = targetGraphic.Get()) {
        return graphic;
    }
    return object().GetComponent<Graphic>();
}

void Button::ShowState() {
    Graphic* graphic = TargetGraphic();
    if (graphic == nullptr) {
        return;
    }
    // The disabled colour wins over the pressed one.
    graphic->tint = !_interactable ? colours.disabled : pressed ? colours.pressed : colours.normal;
}

namespace {

void DescribeColours(FieldTableBuilder<ButtonColours>& colours) {
    colours.Field("normal", &ButtonColours::normal)
        .Field("pressed", &ButtonColours::pressed)
        .Field("disabled", &ButtonColours::disabled);
}

}  // namespace

void Button::Describe(ComponentType<Button>& type) {
    // Interactable goes through its setter, which also updates pressed and the tint.
    type.Field("targetGraphic", &Button::targetGraphic)
        .Struct("colours", &Button::colours, &DescribeColours)
        .Setter("interactable", &Button::SetInteractable);
    type.Method("Press", &Button::Press).Event("onClick", &Button::onClick);
}

}  // namespace engine
