#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
template <class T>
class ComponentType;
}  // namespace engine

namespace engine {
class Object;
class Text;
}  // namespace engine

// The loading screen: a percentage and an emblem that grows, both following the load progress
// at a capped speed, then the game-mode selection once the shown progress is full.
class LoadingManager : public engine::Component {
public:
    // What documents may set on it and call.
    static void Describe(engine::ComponentType<LoadingManager>& type);

    // The shown progress moves at most this much per second of real time.
    static constexpr float progressPerSecond = 0.3f;

    engine::Ref<engine::Text> numPercentage;
    engine::Ref<engine::Object> emblem;
    float minScale = 1.0f;
    float maxScale = 78.972f;

    float shownProgress() const { return currentProgress; }

    // The screen's exit button (NativeAppAPI::BackToApp).
    void HideGame();

protected:
    void Update() override;

private:
    float currentProgress = 0.0f;
};
