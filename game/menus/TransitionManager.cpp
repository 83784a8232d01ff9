/*
 * Covers the screen, runs an action behind the cover and uncovers it again. StartTransition makes
 * the overlay and hangs the action on its onEnd; the overlay's Start then launches Run, which
 * carries the sequence through. The static transitioning flag lets one transition through at a
 * time, so every way out has to clear it.
 */
#include "game/menus/TransitionManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/tasks/Waits.h"
#include "engine/util/Log.h"
#include "game/common/GameResources.h"
#include "game/common/ScaleOverTime.h"

bool TransitionManager::transitioning = false;

namespace {

engine::ProcessStateReset resetTransition([] { TransitionManager::transitioning = false; });

// Points on the scale's normalized time, which runs past 1 here: covered at 1.0, gone at 1.5.
constexpr float coveredTime = 1.0f;
constexpr float uncoveredTime = 1.5f;

}  // namespace

void TransitionManager::StartTransition(std::function<void()> action) {
    if (transitioning) {
        return;
    }
    transitioning = true;
    engine::Object* overlay = GameResources::GetTransitionManager();
    TransitionManager* manager =
        overlay != nullptr ? overlay->GetComponentInChildren<TransitionManager>(true) : nullptr;
    if (manager == nullptr) {
        if (overlay != nullptr) {
            engine::Log::Error(
                "the transition template has no TransitionManager; add one to its root");
            engine::Engine::Current().Destroy(overlay);
        }
        // Cleared before the action runs, so the action may request a transition of its own.
        transitioning = false;
        if (action) {
            action();
        }
        return;
    }
    manager->onEnd.AddListener(std::move(action));
}

void TransitionManager::Awake() {
    transitionScale = engine::Ref(object().GetComponentInChildren<ScaleOverTime>(true));
    if (!transitionScale) {
        engine::Log::Error("transition overlay \"" + object().name +
                           "\" has no ScaleOverTime on it or below it; the transition cannot "
                           "complete. Add one to the transition template");
    }
    engine::Engine::Current().DontDestroyOnLoad(object());
}

void TransitionManager::Start() {
    StartTask(Run());
}

void TransitionManager::OnDestroy() {
    // An overlay torn down before it finished must not block every later transition.
    if (!finished) {
        transitioning = false;
    }
}

engine::Task<> TransitionManager::Run() {
    // Builds a wait condition for one threshold. A missing scale counts as not reached, so the
    // wait goes on.
    auto reached = [this](float threshold) {
        return [this, threshold] {
            ScaleOverTime* scale = transitionScale.Get();
            return scale != nullptr && scale->normalizedTime() >= threshold;
        };
    };
    // The wait may notice the threshold late, say at 1.03; this puts the scale back to exactly
    // 1.0.
    auto holdCovered = [this] {
        if (ScaleOverTime* scale = transitionScale.Get()) {
            scale->SetNormalizedTime(coveredTime);
        }
    };

    co_await engine::WaitUntil(reached(coveredTime));

    // Stopped before the action, so the overlay cannot start uncovering while the load runs.
    transitionScale->SetEnabled(false);
    onEnd.Invoke();
    holdCovered();
    co_await engine::EndOfFrame();
    holdCovered();
    co_await engine::EndOfFrame();
    holdCovered();
    co_await engine::EndOfFrame();

    holdCovered();
    // Looked up again, since the scale may have gone during the awaits. It goes on from 1.0 to
    // 1.5.
    if (ScaleOverTime* scale = transitionScale.Get()) {
        scale->SetEnabled(true);
    }
    co_await engine::WaitUntil(reached(uncoveredTime));

    // Set before Destroy, so OnDestroy leaves the flag alone and cannot clear one that a newer
    // transition has set.
    finished = true;
    engine::Engine::Current().Destroy(&object());
    transitioning = false;
}
