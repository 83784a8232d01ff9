/*
 * Supplies the defaults for a press: the pointer is kept, and either kind of release ends in
 * UnSelected.
 */
#include "game/input/ClickableButton.h"

void ClickableButton::SetMouseSource(std::shared_ptr<MouseSource> source) {
    mouseSource = std::move(source);
}

engine::Collider* ClickableButton::GetCollider() {
    return nullptr;
}

void ClickableButton::Released() {
    UnSelected();
}
