/*
 * Shows and hides the developer panel and keeps its cards in step with the game. Show and Hide
 * switch the object in panel, Update follows the level while it is open, and Reset returns the
 * labels and the delete confirmation to their starting state. The panel does not delete the save
 * itself: the second press raises onDeleteConfirmed for whoever is wired to it.
 */
#include "game/menus/dev/DeveloperPanel.h"

#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/util/Log.h"
#include "game/localisation/SetLocalizedText.h"
#include "game/service/RememberedSignIn.h"
#include "game/shift/LevelController.h"

namespace {

// Localisation keys rather than shown text; each label switches between its two.
constexpr const char* deleteSaveKey = "devDeleteSave";
constexpr const char* confirmDeleteKey = "devDeleteSaveConfirm";
constexpr const char* clearCookiesKey = "devClearCookies";
constexpr const char* cookiesClearedKey = "devCookiesCleared";

// Its controller lives and the level has not ended.
bool LevelRunning() {
    return LevelController::inGame && LevelController::instance;
}

// A label that is not set is skipped, so the panel works without it.
void ShowKey(const engine::Ref<SetLocalizedText>& label, const char* key) {
    if (SetLocalizedText* text = label.Get()) {
        text->OverrideKey(key);
    }
}

}  // namespace

void DeveloperPanel::Start() {
    if (!panel) {
        engine::Log::Error("DeveloperPanel on \"" + object().name +
                           "\": no panel to show, so the hidden taps open nothing; set its panel "
                           "to the object that holds the panel's cards");
    }
    // Runs without a panel too, since Hide checks for it and the labels still get their first
    // keys.
    Hide();
}

void DeveloperPanel::Update() {
    // The level may end while the panel is open.
    if (isShown()) {
        ShowWinLevelWhileLevelRuns();
    }
}

bool DeveloperPanel::isShown() const {
    const engine::Object* shown = panel.Get();
    return shown != nullptr && shown->activeSelf();
}

void DeveloperPanel::Show() {
    // Brought up to date before the panel appears, so the card does not show a state left from the
    // last opening.
    ShowWinLevelWhileLevelRuns();
    if (engine::Object* shown = panel.Get()) {
        shown->SetActive(true);
    }
}

void DeveloperPanel::Hide() {
    Reset();
    if (engine::Object* shown = panel.Get()) {
        shown->SetActive(false);
    }
}

// Two presses are needed: the first arms the button and changes its label, the second confirms.
// Closing in between disarms it.
void DeveloperPanel::DeleteSavePressed() {
    if (!armed) {
        armed = true;
        ShowKey(deleteSaveLabel, confirmDeleteKey);
        return;
    }
    armed = false;
    onDeleteConfirmed.Invoke();
}

void DeveloperPanel::ClearCookies() {
    RememberedSignIn::Forget();
    ShowKey(clearCookiesLabel, cookiesClearedKey);
}

// Every way of closing comes here, so each opening starts unconfirmed.
void DeveloperPanel::Reset() {
    armed = false;
    ShowKey(deleteSaveLabel, deleteSaveKey);
    ShowKey(clearCookiesLabel, clearCookiesKey);
}

void DeveloperPanel::ShowWinLevelWhileLevelRuns() {
    engine::Object* card = winLevelCard.Get();
    const bool running = LevelRunning();
    // Update comes here every frame while the panel is open, so the card is switched only when its
    // state differs.
    if (card != nullptr && card->activeSelf() != running) {
        card->SetActive(running);
    }
}

void DeveloperPanel::Describe(engine::ComponentType<DeveloperPanel>& type) {
    type.Field("panel", &DeveloperPanel::panel)
        .Field("winLevelCard", &DeveloperPanel::winLevelCard)
        .Field("deleteSaveLabel", &DeveloperPanel::deleteSaveLabel)
        .Field("clearCookiesLabel", &DeveloperPanel::clearCookiesLabel);
    // The event is registered by name so that a document can connect the confirmed delete to an
    // action.
    type.Event("onDeleteConfirmed", &DeveloperPanel::onDeleteConfirmed);
    type.Method("Show", &DeveloperPanel::Show)
        .Method("Hide", &DeveloperPanel::Hide)
        .Method("DeleteSavePressed", &DeveloperPanel::DeleteSavePressed)
        .Method("ClearCookies", &DeveloperPanel::ClearCookies);
}
