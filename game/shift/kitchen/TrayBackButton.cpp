#include "game/shift/kitchen/TrayBackButton.h"

#include "engine/documents/ComponentType.h"
#include "game/camera/PlayerSliding.h"

void TrayBackButton::Clicked() {
    ClickableButton::Clicked();
    if (PlayerSliding* sliding = PlayerSliding::instance.Get()) {
        sliding->TakeOverControl();
    }
}

void TrayBackButton::Describe(engine::ComponentType<TrayBackButton>& type) {
    type.Method("Clicked", &TrayBackButton::Clicked);
}
