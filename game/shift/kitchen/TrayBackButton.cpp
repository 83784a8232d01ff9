/*
 * Connects the tray's back control to the camera and to the tray's sliding sheet. A press hands
 * control to PlayerSliding, while SetHide passes the request to the AnswerSheet found in Awake.
 */
#include "game/shift/kitchen/TrayBackButton.h"

#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/util/Log.h"
#include "game/camera/PlayerSliding.h"
#include "game/shift/dialogue/AnswerSheet.h"

void TrayBackButton::Awake() {
    sheet = engine::Ref(object().GetComponentInParent<AnswerSheet>());
}

void TrayBackButton::Clicked() {
    // The base button's own reaction runs first, and also when no PlayerSliding is live.
    ClickableButton::Clicked();
    if (PlayerSliding* sliding = PlayerSliding::instance.Get()) {
        sliding->TakeOverControl();
    }
}

void TrayBackButton::SetHide(bool hide) {
    // A missing sheet is reported here, on use, and not in Awake.
    if (AnswerSheet* tray = sheet.Get()) {
        tray->SetHide(hide);
        return;
    }
    engine::Log::Error("TrayBackButton on \"" + object().name +
                       "\" has no AnswerSheet on its object or above; the tray cannot slide");
}

void TrayBackButton::Describe(engine::ComponentType<TrayBackButton>& type) {
    type.Method("Clicked", &TrayBackButton::Clicked).Method("SetHide", &TrayBackButton::SetHide);
}
