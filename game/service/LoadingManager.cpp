/*
 * Moves the shown progress towards MenuGetter's load progress each frame, then draws the label and
 * emblem from that one value and leaves the scene when it is full.
 */
#include "game/service/LoadingManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/documents/ComponentType.h"
#include "engine/ui/Text.h"
#include "game/menus/LevelLoader.h"
#include "game/service/MenuGetter.h"
#include "game/service/NativeAppAPI.h"

void LoadingManager::HideGame() {
    NativeAppAPI::BackToApp();
}

void LoadingManager::Update() {
    const float target = MenuGetter::loadingProgressNormalized();
    // Real time: the loading screen must not stall when the game's clock is paused.
    const float step = progressPerSecond * engine::Time::unscaledDeltaTime();
    // Follows the target in both directions without overshooting: at 0.48 with target 0.5 and a
    // step of 0.03, min gives exactly 0.5. So a target of 1 is reached exactly, which the check
    // for a full bar below relies on. From zero that takes at least about 3.3 seconds.
    currentProgress = currentProgress < target ? std::min(target, currentProgress + step)
                                               : std::max(target, currentProgress - step);

    if (engine::Text* label = numPercentage.Get()) {
        // lrint follows the default rounding mode: halves go to the even neighbour.
        const long percent = std::lrint(currentProgress * 100.0f);
        label->text = std::to_string(percent) + "%";
    }
    if (engine::Object* shown = emblem.Get()) {
        const float t = std::clamp(currentProgress, 0.0f, 1.0f);
        shown->transform.SetLocalScale(glm::vec3(minScale + (maxScale - minScale) * t));
    }
    if (currentProgress >= 1.0f) {
        LevelLoader::LoadGameModeSelection();
    }
}

void LoadingManager::Describe(engine::ComponentType<LoadingManager>& type) {
    type.Field("numPercentage", &LoadingManager::numPercentage)
        .Field("emblem", &LoadingManager::emblem)
        .Field("minScale", &LoadingManager::minScale)
        .Field("maxScale", &LoadingManager::maxScale);
    type.Method("HideGame", &LoadingManager::HideGame);
}
