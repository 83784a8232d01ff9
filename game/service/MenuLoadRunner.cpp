/*
 * Creates the object that carries the menu load on first use, marks it to survive scene changes,
 * and returns that same component while the reference to it holds.
 */
#include "game/service/MenuLoadRunner.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"

engine::Ref<MenuLoadRunner> MenuLoadRunner::instance;

namespace {

// Each engine run makes its own runner.
engine::ProcessStateReset resetMenuLoadRunner([] { MenuLoadRunner::instance.Reset(); });

}  // namespace

MenuLoadRunner& MenuLoadRunner::Instance() {
    if (!instance) {
        engine::Engine& engine = engine::Engine::Current();
        engine::Object& holder = engine.CreateObject("MenuLoadRunner");
        instance = engine::Ref<MenuLoadRunner>(holder.AddComponent<MenuLoadRunner>());
        engine.DontDestroyOnLoad(holder);
    }
    return *instance;
}
