#include "game/common/MoveTowardsOverTime.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace {

// Closer than this counts as arrived, so the object settles exactly on the target.
constexpr float arriveDistance = 0.02f;

}  // namespace

void MoveTowardsOverTime::Update() {
    engine::Transform& t = object().transform;
    const glm::vec3 position = t.position();
    const glm::vec3 toTarget = targetPos - position;
    const float distance = glm::length(toTarget);
    const float step = movementSpeed * engine::Time::deltaTime();
    if (distance < arriveDistance || distance <= step) {
        t.SetPosition(targetPos);
        return;
    }
    if (step == 0.0f) {
        return;  // paused: a write-back through the parent would round and creep
    }
    t.SetPosition(position + toTarget / distance * step);
}
