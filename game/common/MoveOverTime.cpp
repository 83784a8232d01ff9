#include "game/common/MoveOverTime.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/documents/ComponentType.h"

void MoveOverTime::Update() {
    engine::Transform& t = object().transform;
    const glm::vec3 delta = movementVector * engine::Time::deltaTime();
    if (delta == glm::vec3(0.0f)) {
        // Paused: writing the world position back through the parent would round it, and the
        // object would creep while the game stands still.
        return;
    }
    if (local) {
        t.SetLocalPosition(t.localPosition() + delta);
    } else {
        t.SetPosition(t.position() + delta);
    }
}

void MoveOverTime::Describe(engine::ComponentType<MoveOverTime>& type) {
    type.Field("movementVector", &MoveOverTime::movementVector)
        .Field("local", &MoveOverTime::local);
}
