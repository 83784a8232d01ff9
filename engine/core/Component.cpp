/*
 * Ties a component's enabled flag and its tasks to the object that owns it. Switching it on or off
 * reaches the owner's engine, and so the callbacks, only while that object is active; otherwise
 * just the flag changes.
 */
#include "engine/core/Component.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace engine {

// Owner, tasks and the awoken, started and queued flags keep their defaults, so a copy goes
// through a lifecycle of its own; Engine::Instantiate sets the owner.
Component::Component(const Component& other)
    : detail::Handled(other),
      cloneFn(other.cloneFn),
      isEnabled(other.isEnabled),
      wantsUpdate(other.wantsUpdate),
      wantsLateUpdate(other.wantsLateUpdate) {}

Component::~Component() = default;

Ref<Object> Component::objectRef() const {
    return Ref<Object>(owner);
}

void Component::SetEnabled(bool value) {
    if (isEnabled == value) {
        return;
    }
    isEnabled = value;
    if (owner == nullptr || !owner->activeInHierarchy()) {
        return;
    }
    if (value) {
        owner->engine->ActivateComponent(*this);
    } else {
        owner->engine->DeactivateComponent(*this);
    }
}

bool Component::isActiveAndEnabled() const {
    return isEnabled && owner != nullptr && owner->activeInHierarchy();
}

bool Component::destroyRequested() const {
    // With nothing marked anywhere the answer is no, without asking the owner.
    return detail::HandleTable::MarkedCount() > 0 &&
           (destroyMarked() || (owner != nullptr && owner->destroyRequested()));
}

void Component::StartTask(Task<> task) {
    if (task.IsDone()) {
        return;
    }
    if (owner == nullptr || !owner->activeInHierarchy() || destroyRequested()) {
        return;  // the task is suspended, not running, so it can go at once
    }
    std::erase_if(tasks, [](const Task<>& t) { return t.IsDone(); });
    tasks.push_back(std::move(task));
}

void Component::StopAllTasks() {
    if (tasks.empty()) {
        return;
    }
    auto& scheduler = owner->engine->scheduler();
    std::vector<Task<>> stopping;
    // The list is emptied before any task is destroyed. Outside a resume, the tasks die with
    // `stopping` when this returns.
    stopping.swap(tasks);
    if (scheduler.IsResuming()) {
        // One of them may be the task running right now; destroy them once it has suspended.
        for (auto& t : stopping) {
            scheduler.DeferDestruction(std::move(t));
        }
    }
}

std::size_t Component::RunningTaskCount() const {
    // Finished tasks stay listed until the next StartTask, so they are left out here.
    return static_cast<std::size_t>(
        std::count_if(tasks.begin(), tasks.end(), [](const Task<>& t) { return !t.IsDone(); }));
}

}  // namespace engine
