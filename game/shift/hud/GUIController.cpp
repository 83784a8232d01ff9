/*
 * Polls LevelController each frame for the clock, tip and mistakes, and passes the controls'
 * presses on to the managers that do the work. Pausing takes a round trip: Pause and UnPause only
 * change PauseManager, whose actions, added in Awake, call SetPause, which finds the live HUD and
 * switches its screen. Awake must store the instance before that path can reach this HUD.
 */
#include "game/shift/hud/GUIController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/documents/ComponentType.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/camera/PlayerSliding.h"
#include "game/catalogue/MealManager.h"
#include "game/common/Extentions.h"
#include "game/common/HelperFunctions.h"
#include "game/menus/LevelLoader.h"
#include "game/menus/PauseManager.h"
#include "game/shift/LevelController.h"
#include "game/shift/hud/MistakeMarks.h"
#include "game/shift/hud/TipText.h"
#include "game/shift/tablet/OrderAppManager.h"

engine::Ref<GUIController> GUIController::instance;

namespace {

// The pause actions act on whichever HUD is live, so one pair per process serves every HUD.
bool pauseActionsAdded = false;

// The flag is cleared together with the handle, so the next HUD to wake adds the pause actions
// again.
engine::ProcessStateReset resetHud([] {
    GUIController::instance = {};
    pauseActionsAdded = false;
});

}  // namespace

void GUIController::Awake() {
    instance = engine::Ref(this);
    mistakeXs = MistakeMarksUnder(mistakeMarks.Get());
    if (!pauseActionsAdded) {
        pauseActionsAdded = true;
        // The actions capture nothing and look the HUD up when they run, so they never hold a
        // pointer to a destroyed one.
        PauseManager::AddOnpause([] { SetPause(true); });
        PauseManager::AddOnUnPause([] { SetPause(false); });
    }
    // Brings the screen in line with a pause that began before this HUD woke.
    SetPauseScreen(PauseManager::paused());
}

void GUIController::Update() {
    // Time below zero counts as 0 and fractions are cut: 59.9 gives 59. The result is never
    // negative, so the initial shownSeconds of -1 makes the first frame write the clock.
    const int seconds = static_cast<int>(std::floor(std::max(LevelController::timeLeft(), 0.0f)));
    if (engine::Text* clock = timeLeftText.Get(); clock != nullptr && seconds != shownSeconds) {
        shownSeconds = seconds;
        Extentions::AddMonoSpaceTags(HelperFunctions::GetTimeString(LevelController::timeLeft()),
                                     clock->text);
    }
    const float tip = LevelController::tip();
    // The exact tip is compared, not its rounded text, so a change from 12.1 to 12.2 rewrites the
    // same label.
    if (engine::Text* tipLabel = tipAmountText.Get(); tipLabel != nullptr && tip != shownTip) {
        shownTip = tip;
        tipLabel->text = WholeTipText(tip);
    }
    for (std::size_t i = 0; i < mistakeXs.size(); ++i) {
        if (engine::Image* mark = mistakeXs[i].Get()) {
            // With 2 mistakes, marks 0 and 1 are active and mark 2 is hidden; mistakes beyond the
            // last mark change nothing.
            mark->object().SetActive(static_cast<std::int32_t>(i) < LevelController::mistakes);
        }
    }
}

void GUIController::SetPause(bool paused) {
    if (GUIController* live = instance.Get()) {
        live->SetPauseScreen(paused);
    }
}

void GUIController::SetZoomOutAllowed(bool) {}

void GUIController::SetPauseScreen(bool asShown) {
    // Outside a level both showing and hiding are ignored, so a caller that ends the level has to
    // hide the screen first, as SurrenderGame does.
    if (!LevelController::inGame) {
        return;
    }
    if (engine::Object* screen = pauseScreen.Get()) {
        screen->SetActive(asShown);
    }
}

void GUIController::SurrenderGame() {
    // Given up from the pause screen: the end screen takes its place.
    SetPauseScreen(false);
    LevelController::EndGame(EndGameReason::Restart);
}

void GUIController::LoadMainMenu() {
    // Leaving is not an end: no result, no analytics event, and a later restart of another
    // scene must not end this level.
    LevelController::LeaveLevel();
    LevelLoader::LoadMainMenu();
}

void GUIController::ZoomOut() {
    if (PlayerSliding* sliding = PlayerSliding::instance.Get()) {
        sliding->TakeOverControl();
    }
}

void GUIController::Pause() {
    PauseManager::SetPaused(true);
}

void GUIController::UnPause() {
    PauseManager::SetPaused(false);
}

void GUIController::NextLevel() {
    // Without current level settings there is nothing to continue from, and the press does
    // nothing.
    if (const LevelSettings* level = LevelController::currentLevelSettings.get()) {
        MealManager::LoadNextLevel(level->levelName, level->difficulty);
    }
}

void GUIController::Restart() {
    LevelLoader::RestartLevelWithTransition();
}

void GUIController::GoToOrderMenu() {
    OrderAppManager::ZoomToAppManager();
}

void GUIController::Describe(engine::ComponentType<GUIController>& type) {
    // These strings are the names documents bind to, so changing one breaks the documents that use
    // it, even if the member keeps its name.
    type.Field("tipAmountText", &GUIController::tipAmountText)
        .Field("timeLeftText", &GUIController::timeLeftText)
        .Field("mistakeMarks", &GUIController::mistakeMarks)
        .Field("pauseScreen", &GUIController::pauseScreen);
    type.Method("SurrenderGame", &GUIController::SurrenderGame)
        .Method("LoadMainMenu", &GUIController::LoadMainMenu)
        .Method("ZoomOut", &GUIController::ZoomOut)
        .Method("Pause", &GUIController::Pause)
        .Method("UnPause", &GUIController::UnPause)
        .Method("NextLevel", &GUIController::NextLevel)
        .Method("Restart", &GUIController::Restart)
        .Method("GoToOrderMenu", &GUIController::GoToOrderMenu);
}
