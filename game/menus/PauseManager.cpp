/*
 * Keeps one paused flag for the whole game and tells listeners when it changes. The two Add
 * functions and SetPaused first make sure the manager exists, since making it starts both listener
 * lists afresh.
 */
#include "game/menus/PauseManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

engine::Ref<PauseManager> PauseManager::instance;
engine::Event<> PauseManager::onPause;
engine::Event<> PauseManager::onUnPause;
bool PauseManager::_paused = false;

engine::ProcessStateReset PauseManager::processReset([] {
    instance.Reset();
    onPause = engine::Event<>();
    onUnPause = engine::Event<>();
    _paused = false;
});

void PauseManager::Initialize() {
    if (instance) {
        return;
    }
    engine::Engine& engine = engine::Engine::Current();
    engine::Object& holder = engine.CreateObject(objectName);
    // Set here as well as in Awake: inside a scene build Awake runs only when the build ends.
    instance = engine::Ref(holder.AddComponent<PauseManager>());
    engine.DontDestroyOnLoad(holder);
    // New lists drop actions registered with an earlier manager. An action added before this point
    // would be lost, hence Initialize comes first in the Add functions.
    onPause = engine::Event<>();
    onUnPause = engine::Event<>();
}

void PauseManager::AddOnpause(std::function<void()> action) {
    Initialize();
    onPause.AddListener(std::move(action));
}

void PauseManager::AddOnUnPause(std::function<void()> action) {
    Initialize();
    onUnPause.AddListener(std::move(action));
}

void PauseManager::SetPaused(bool value) {
    Initialize();
    if (value == _paused) {
        return;
    }
    // Set before the actions run, so one that reads paused() sees the new state.
    _paused = value;
    if (value) {
        onPause.Invoke();
        engine::Time::SetTimeScale(0.0f);
    } else {
        // These actions still run with game time frozen; the speed returns to 1, whatever it was
        // before the pause.
        onUnPause.Invoke();
        engine::Time::SetTimeScale(1.0f);
    }
}

void PauseManager::Awake() {
    instance = engine::Ref(this);
}
