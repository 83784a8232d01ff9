#include "game/common/MoveOverTime.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"

void MoveOverTime::Update() {
    engine::Transform& t = object().transform;
    const glm::vec3 delta = movementVector * engine::Time::deltaTime();
    if (local) {
        t.localPosition += delta;
    } else {
        t.SetPosition(t.position() + delta);
    }
}
