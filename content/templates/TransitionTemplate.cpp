#include "content/templates/TransitionTemplate.h"

#include "engine/core/Engine.h"
#include "engine/util/AnimationCurve.h"
#include "game/common/GameResources.h"
#include "game/common/ScaleOverTime.h"
#include "game/menus/TransitionManager.h"

namespace content {
namespace {

constexpr float coverSeconds = 0.35f;

}  // namespace

void RegisterTransitionTemplate(engine::Engine& engine) {
    engine.RegisterTemplate(
        std::string(GameResources::transitionManagerPath), [&engine](engine::Object& root) {
            root.AddComponent<TransitionManager>();
            // The full-screen panel; it gets its look with the renderer.
            engine::Object& panel = engine.CreateChild(root, "Overlay");
            auto* scale = panel.AddComponent<ScaleOverTime>();
            // Grows to cover the screen by 1, shrinks away by 1.5; flat keys ease in and out.
            scale->animationCurve = engine::AnimationCurve(
                {{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}, {1.5f, 0.0f, 0.0f, 0.0f}});
            scale->speedMulti = 1.0f / coverSeconds;
            // A restart starts from the paused end screen, where game time stands still.
            scale->unscaledTime = true;
            // Re-enabled at the covered point, it must go on from there.
            scale->resetOnEnable = false;
        });
}

}  // namespace content
