#include "game/input/ButtonEvent.h"

#include "engine/documents/ComponentType.h"

void ButtonEvent::Clicked() {
    onClick.Invoke();
    if (once) {
        // Assigning an empty event drops the configured actions as well as the code-added ones.
        onClick = engine::Event<>();
    }
}

void ButtonEvent::Describe(engine::ComponentType<ButtonEvent>& type) {
    type.Field("once", &ButtonEvent::once);
    type.Event("onClick", &ButtonEvent::onClick);
}
