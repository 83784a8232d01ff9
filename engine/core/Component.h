#pragma once

#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/tasks/Task.h"

namespace engine {

class Object;
class Engine;

// A behaviour attached to an Object.
//
// Lifecycle, in this order, each step at most once unless said otherwise:
//  - Awake(): runs inside AddComponent / Instantiate when the object is active in the hierarchy,
//    otherwise at the object's first activation. Inside a scene or template build it runs when
//    the build returns, so a builder can configure fields first.
//  - OnEnable() / OnDisable(): whenever the component becomes enabled and its object active in
//    the hierarchy, and when either stops being so. May repeat.
//  - Start(): once, before the first Update, at the start of a frame. A component created while
//    a frame's Update pass runs starts in the next frame, so the creator can still configure it.
//  - Update() each frame, LateUpdate() after every Update of the frame. Only components that
//    override them are scheduled for them.
//  - OnDestroy(): when the destruction takes effect (end of frame), for components that woke.
//
// Frame order: apply pending scene load -> Start pending components -> the engine's hooks from
// FrameSlot::Present to AudioClock (show the last frame, window events, input, network, audio
// clock) -> Update -> resume tasks waiting for the next frame or for time -> LateUpdate -> the
// hooks from FrameSlot::Render to AfterRender (draw, sounds follow, screenshots) -> resume
// end-of-frame tasks -> destroy what was destroyed this frame.
//
// Tasks started with StartTask belong to the component: they stop when it is destroyed or its
// object is deactivated.
//
// Components must be copy-constructible: Instantiate copies them, and every Ref inside the copy
// that pointed into the copied hierarchy is redirected to the copy.
class Component : public detail::Handled {
public:
    virtual ~Component();

    Object& object() const { return *owner; }
    Ref<Object> objectRef() const;

    bool enabled() const { return isEnabled; }
    void SetEnabled(bool value);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Runs `task` as owned by this component; its first step has already run inside the call
    // that made it. A task handed to an inactive component is dropped.
    void StartTask(Task<> task);
    void StopAllTasks();
    std::size_t RunningTaskCount() const;

protected:
    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions take the component off their schedule the first time they run, so
    // only components that override them keep being called.
    virtual void Update() { wantsUpdate = false; }
    virtual void LateUpdate() { wantsLateUpdate = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Object;
    friend class Engine;
    using CloneFn = std::unique_ptr<Component> (*)(const Component&);

    Object* owner = nullptr;
    CloneFn cloneFn = nullptr;
    bool isEnabled = true;
    bool wantsUpdate = true;
    bool wantsLateUpdate = true;
    bool awoken = false;
    bool started = false;
    bool startQueued = false;
    bool enabledCalled = false;  // OnEnable ran without a matching OnDisable
    std::vector<Task<>> tasks;
};

}  // namespace engine
