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
// When an object's destruction takes effect, its whole subtree first goes inactive (OnDisable
// for what was enabled, parent first, as a deactivation runs), then every object in it gets
// OnDestroy on its components that woke, parent first. Callbacks may change the hierarchy on
// the way: a child moved out before its own OnDestroy (say from its parent's OnDisable or
// OnDestroy) is not destroyed; it had OnDisable with the rest and gets OnEnable back once its
// new place is active, as after any deactivation. An object moved or created inside the dying
// subtree goes with it: OnDisable as it lands there inactive, then OnDestroy. The top of the
// subtree, and each object once its OnDestroy has begun, can no longer be moved or activated.
//
// Destroy requested (without a delay) for a component, or for its object or one above it, makes
// the component destroy-pending at once: Refs to it read empty, so it is not drawn or heard;
// FindObject / FindObjectOfType, physics queries and UI hit tests pass it by; it hears no UI
// events and gets no more Start, Update or LateUpdate. GetComponent still finds it (ask
// destroyRequested()), and engine code that must reach it until the end of the frame uses
// detail::ResolveUntilDestroyed. A child moved out from under a pending object before the end
// of the frame is no longer pending. A delayed Destroy changes nothing until its time comes; it
// then takes effect at the end of that frame.
//
// Frame order: apply pending scene load -> Start pending components -> the engine's hooks from
// FrameSlot::Present to AudioClock (show the last frame, window events, input, network, audio
// clock) -> Update -> resume tasks waiting for the next frame or for time -> LateUpdate -> the
// hooks from FrameSlot::Render to AfterRender (draw, sounds follow, screenshots) -> resume
// end-of-frame tasks -> destroy what was destroyed this frame.
//
// Tasks started with StartTask belong to the component: they stop when its destroy is
// requested (a delayed one: when its time comes) or its object is deactivated, and do not come
// back if it is moved out from under a doomed parent or activated again.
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
    // Enabled and on an object that is active in the hierarchy (also while a destroy is
    // pending: that ends with OnDisable when the destruction takes effect).
    bool isActiveAndEnabled() const;
    // Destroy was requested for this component or its object (or one above it) and has not
    // taken effect yet; the component then counts as absent (see the lifecycle above).
    bool destroyRequested() const;

    // Runs `task` as owned by this component; its first step has already run inside the call
    // that made it. A task handed to an inactive or destroy-pending component is dropped.
    void StartTask(Task<> task);
    void StopAllTasks();
    std::size_t RunningTaskCount() const;

protected:
    Component() : detail::Handled(Kind::Component) {}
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
