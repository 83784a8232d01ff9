/*
 * Static access to the running engine's clock and quit request, plus the bridge through which
 * waiting tasks reach its scheduler. Nothing is stored here: each call looks up Engine::Current()
 * afresh, so values follow whichever engine is current.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/tasks/Waits.h"

namespace engine {

float Time::deltaTime() {
    return Engine::Current().clock().deltaTime;
}
float Time::unscaledDeltaTime() {
    return Engine::Current().clock().unscaledDeltaTime;
}
float Time::time() {
    // Narrowed to float, so steps grow coarser as the clock climbs; CurrentScaledTime returns a
    // double.
    return static_cast<float>(Engine::Current().clock().time);
}
float Time::unscaledTime() {
    return static_cast<float>(Engine::Current().clock().unscaledTime);
}
float Time::fixedTime() {
    return static_cast<float>(Engine::Current().clock().fixedTime);
}
float Time::timeScale() {
    return Engine::Current().clock().timeScale;
}
void Time::SetTimeScale(float scale) {
    // Negative scales become 0. With 0 as the first argument, NaN ends up as 0 too.
    Engine::Current().clock().timeScale = std::max(0.0f, scale);
}
int Time::targetFrameRate() {
    return Engine::Current().clock().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
    Engine::Current().clock().targetFrameRate = fps;
}
std::uint64_t Time::frameCount() {
    return Engine::Current().clock().frameCount;
}

void Application::Quit() {
    Engine::Current().RequestQuit();
}

namespace detail {

void ParkTask(std::coroutine_handle<> handle, PromiseBase& promise, WaitKind kind, double wakeAt,
              std::function<bool()> predicate) {
    Engine& engine = Engine::Current();
    // The current frame number goes along with the wait.
    engine.scheduler().Park(handle, promise, kind, wakeAt, std::move(predicate),
                            engine.clock().frameCount);
}

double CurrentScaledTime() {
    return Engine::Current().clock().time;
}
double CurrentRealTime() {
    return Engine::Current().clock().unscaledTime;
}

}  // namespace detail
}  // namespace engine
