/*
 * Keeps one live end screen behind a static handle, which Awake fills before hiding the object.
 * EnableEndScreen later activates that object and, on the first call only, pauses the game, picks
 * the cards from EndGameInfo::won and starts the sound. The result must therefore be stored in
 * EndGameInfo before the call.
 */
#include "game/shift/hud/EndScreenManager.h"

#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/documents/ComponentType.h"
#include "engine/util/Log.h"
#include "game/audio/AudioManager.h"
#include "game/menus/LevelLoader.h"
#include "game/menus/PauseManager.h"
#include "game/shift/EndGameInfo.h"

engine::Ref<EndScreenManager> EndScreenManager::instance;

namespace {

engine::ProcessStateReset resetEndScreen([] { EndScreenManager::instance = {}; });

// An empty handle is skipped, so a document may leave out a title, button or hint.
void Show(const engine::Ref<engine::Object>& title, bool shown) {
    if (engine::Object* o = title.Get()) {
        o->SetActive(shown);
    }
}

}  // namespace

void EndScreenManager::Awake() {
    instance = engine::Ref(this);
    object().SetActive(false);
}

void EndScreenManager::EnableEndScreen() {
    EndScreenManager* live = instance.Get();
    if (live == nullptr) {
        return;
    }
    live->object().SetActive(true);
    // A repeated call still reactivates the object but stops here, so the first result stays on
    // the cards and the game is not paused again.
    if (live->shownBefore) {
        return;
    }
    live->shownBefore = true;
    PauseManager::SetPaused(true);
    Show(live->lostTitle, !EndGameInfo::won);
    Show(live->victoryTitle, EndGameInfo::won);
    Show(live->nextLevelButton, EndGameInfo::won);
    Show(live->lostHint, !EndGameInfo::won);
    // Headless runs have no other trace of which title the player saw.
    engine::Log::Info(EndGameInfo::won ? "end screen: won" : "end screen: lost");
    if (AudioManager* audio = AudioManager::instance.Get()) {
        audio->endScreenAudio.PlayVictorySound();
    }
}

void EndScreenManager::Restart() {
    LevelLoader::RestartLevelWithTransition();
}

void EndScreenManager::Describe(engine::ComponentType<EndScreenManager>& type) {
    type.Field("lostTitle", &EndScreenManager::lostTitle)
        .Field("victoryTitle", &EndScreenManager::victoryTitle)
        .Field("nextLevelButton", &EndScreenManager::nextLevelButton)
        .Field("lostHint", &EndScreenManager::lostHint);
    type.Method("Restart", &EndScreenManager::Restart);
}
