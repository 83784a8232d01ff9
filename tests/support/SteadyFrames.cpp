#include "support/SteadyFrames.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/input/InputService.h"

namespace testsupport {
namespace {

void Mix(std::uint64_t& hash, std::uint64_t value) {
    hash = (hash ^ value) * 0x100000001b3ull;  // FNV-1a, a word at a time
}

void Mix(std::uint64_t& hash, engine::HandleId id) {
    Mix(hash, (std::uint64_t{id.slot} << 32) | id.generation);
}

void MixTree(std::uint64_t& hash, const engine::Object& object) {
    Mix(hash, object.HandleOf());
    Mix(hash, object.activeInHierarchy() ? 1 : 2);
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        const engine::Component* component = object.GetComponentAt(i);
        Mix(hash, component->HandleOf());
        Mix(hash, component->enabled() ? 3 : 4);
    }
    for (std::size_t i = 0; i < object.childCount(); ++i) {
        MixTree(hash, *object.GetChild(i));
    }
}

// Every object and component of the running scenes by handle, with its active or enabled flag:
// equal prints, nothing made, destroyed, shown or hidden in between.
std::uint64_t ScenePrint(const engine::Engine& engine) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const engine::ObjectHome home :
         {engine::ObjectHome::Scene, engine::ObjectHome::Persistent}) {
        for (const engine::Object* root : engine.Roots(home)) {
            MixTree(hash, *root);
        }
    }
    return hash;
}

// Asks only an engine that has its input already: asking would make the service, which then
// sets itself up in the next frame.
bool FingerWentDown(const engine::Engine& engine) {
    if (!engine.HasService<engine::InputService>()) {
        return false;
    }
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
        if (engine::Input::GetTouch(i).phase == engine::TouchPhase::Began) {
            return true;
        }
    }
    return false;
}

}  // namespace

SteadyFrames::SteadyFrames(const engine::Engine& engine) : print(ScenePrint(engine)) {}

bool SteadyFrames::Next(const engine::Engine& engine) {
    const std::uint64_t now = ScenePrint(engine);
    const bool moment = now != print || FingerWentDown(engine);
    const bool steady = !moment && !afterMoment;
    print = now;
    afterMoment = moment;
    return steady;
}

}  // namespace testsupport
