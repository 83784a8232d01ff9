/*
 * Pins down when each lifecycle step runs: on activation, within a frame, and at the end of the
 * frame that destroys an object. Most tests attach Recorders, run frames with Step and compare the
 * shared journal, clearing it where earlier steps do not matter. Hooks on a Recorder create or
 * destroy objects in the middle of a frame, which shows whether newcomers and victims still take
 * part in it. Others use small components of their own for delayed destruction and for the
 * scheduling of updates.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "LifecycleRecorder.h"
#include "engine/core/Engine.h"

using engine::Component;
using engine::Object;
using engine::Ref;
using ::testing::ElementsAre;

namespace {

using LifecycleTest = lifecycletest::RecorderTest;
using lifecycletest::Recorder;

// Awake and OnEnable come at once from AddComponent, while Start waits for the frame. Switching
// off and on again repeats OnEnable but neither Awake nor Start.
TEST_F(LifecycleTest, StepsRunInFrameOrder) {
    Object& a = engine.CreateObject("a");
    Add(a, "a");
    EXPECT_THAT(*journal, ElementsAre("a:Awake", "a:OnEnable"));
    journal->clear();
    Step();
    EXPECT_THAT(*journal, ElementsAre("a:Start", "a:Update", "a:LateUpdate"));
    journal->clear();
    a.SetActive(false);
    a.SetActive(true);
    engine.Destroy(&a);
    Step();
    // Destroyed from the request on: no more Update or LateUpdate.
    EXPECT_THAT(*journal, ElementsAre("a:OnDisable", "a:OnEnable", "a:OnDisable", "a:OnDestroy"));
}

// Two switches are told apart: Awake needs an active object, even if the component is disabled,
// while OnEnable and Start also need the component enabled.
TEST_F(LifecycleTest, AwakeWaitsForFirstActivationAndStartForEnable) {
    Object& o = engine.CreateObject("o");
    o.SetActive(false);
    Recorder* r = Add(o, "r");
    r->SetEnabled(false);
    Step();
    EXPECT_TRUE(journal->empty());
    o.SetActive(true);
    EXPECT_THAT(*journal, ElementsAre("r:Awake"));
    Step();
    EXPECT_THAT(*journal, ElementsAre("r:Awake"));  // disabled: no Start, no Update
    r->SetEnabled(true);
    Step();
    EXPECT_THAT(*journal,
                ElementsAre("r:Awake", "r:OnEnable", "r:Start", "r:Update", "r:LateUpdate"));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrameAfterCallerConfiguredIt) {
    Object& spawner = engine.CreateObject("spawner");
    Recorder* s = Add(spawner, "spawner");
    Recorder* spawned = nullptr;
    s->on["Update"] = [&](Recorder& self) {
        // The Recorder raises `updates` before it calls the hook, so this is true during the
        // second frame and the object is made once.
        if (self.updates == 2) {
            Object& child = engine.CreateObject("spawned");
            spawned = Add(child, "child");
            spawned->updates = 100;  // configured after creation, before Start
        }
    };
    Step(2);
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->updates, 100);  // not updated in the frame that made it
    journal->clear();
    // The waiting Start runs ahead of the whole Update pass, so the child starts before even the
    // older spawner updates. Its count then goes from 100 to 101.
    Step();
    EXPECT_THAT(*journal, ElementsAre("child:Start", "spawner:Update", "child:Update",
                                      "spawner:LateUpdate", "child:LateUpdate"));
    EXPECT_EQ(spawned->updates, 101);
}

// A component added during the Start pass is still picked up by that pass, and so joins Update and
// LateUpdate of the same frame. One made during Update has to wait a frame.
TEST_F(LifecycleTest, ComponentMadeInStartStartsInTheSameFrame) {
    Object& o = engine.CreateObject("o");
    Recorder* r = Add(o, "first");
    r->on["Start"] = [&](Recorder&) { Add(engine.CreateObject("late"), "second"); };
    Step();
    EXPECT_THAT(*journal,
                ElementsAre("first:Awake", "first:OnEnable", "first:Start", "second:Awake",
                            "second:OnEnable", "second:Start", "first:Update", "second:Update",
                            "first:LateUpdate", "second:LateUpdate"));
}

// Separates two moments: references read empty as soon as Destroy is called, but the object still
// counts as live until the frame ends.
TEST_F(LifecycleTest, DestroyDuringUpdateTakesEffectAtEndOfFrame) {
    Object& victim = engine.CreateObject("victim");
    Recorder* v = Add(victim, "victim");
    Object& killer = engine.CreateObject("killer");
    Recorder* k = Add(killer, "killer");
    Ref<Object> victimRef = victim.ref();
    // The hook goes through a Ref and acts on the killer's first update only; the killer also runs
    // in the second frame, when the victim is gone.
    k->on["Update"] = [&](Recorder& self) {
        if (self.updates == 1) {
            engine.Destroy(victimRef.Get());
            EXPECT_FALSE(victimRef);                  // absent from the request on
            EXPECT_EQ(engine.LiveObjectCount(), 2u);  // though it goes at the end of the frame
        }
    };
    // The victim updates before the killer in this frame, and gets no LateUpdate after it.
    Step();
    EXPECT_FALSE(victimRef);
    EXPECT_EQ(std::count(journal->begin(), journal->end(), "victim:Update"), 1);
    EXPECT_EQ(std::count(journal->begin(), journal->end(), "victim:LateUpdate"), 0);
    // The teardown comes after the LateUpdate pass, so even "killer:LateUpdate" is earlier in the
    // journal.
    EXPECT_EQ(journal->back(), "victim:OnDestroy");
    (void)v;
    journal->clear();
    Step();
    EXPECT_THAT(*journal, ElementsAre("killer:Update", "killer:LateUpdate"));
}

TEST_F(LifecycleTest, DoubleDestroyIsHarmlessAndStaleRefsReadEmpty) {
    Object& o = engine.CreateObject("o");
    Recorder* r = Add(o, "r");
    Ref<Object> objectRef = o.ref();
    Ref<Recorder> componentRef(r);
    engine.Destroy(&o);
    engine.Destroy(&o);
    // The component is already doomed along with its object, so this third request must not add a
    // second OnDestroy.
    engine.Destroy(r);
    Step();
    EXPECT_EQ(std::count(journal->begin(), journal->end(), "r:OnDestroy"), 1);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    EXPECT_EQ(componentRef.Get(), nullptr);
    engine.Destroy(objectRef.Get());  // a null target is ignored
    // A new object may reuse the slot; the old Ref must not see it.
    Object& reuse = engine.CreateObject("reuse");
    EXPECT_FALSE(objectRef);
    // The ids must differ even if the storage is reused, since that is what keeps the old Ref from
    // finding the new object.
    EXPECT_NE(objectRef.Id(), reuse.ref().Id());
}

// `child` has no component, so the destruction must pass through it to reach the grandchild.
TEST_F(LifecycleTest, DestroyingParentDestroysChildrenWithTheirComponents) {
    Object& parent = engine.CreateObject("parent");
    Object& child = engine.CreateChild(parent, "child");
    Object& grandchild = engine.CreateChild(child, "grandchild");
    Add(parent, "p");
    Add(grandchild, "g");
    Ref<Object> childRef = child.ref();
    Ref<Object> grandRef = grandchild.ref();
    engine.Destroy(&parent);
    engine.Destroy(&grandchild);  // also destroyed with the parent: only once
    Step();
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(grandRef);
    EXPECT_EQ(std::count(journal->begin(), journal->end(), "g:OnDestroy"), 1);
    EXPECT_EQ(engine.LiveObjectCount(), 0u);
}

// The delay counts game time, which `timeScale` multiplies. The first 20 frames give 0.4 s, the
// paused 20 give nothing, and the last 6 give 0.12 s, for 0.52 s in all. That is a frame more than
// the bare 0.5 s, so rounding in the sum cannot decide the result.
TEST_F(LifecycleTest, DelayedDestroyWaitsForScaledTime) {
    Object& o = engine.CreateObject("o");
    Ref<Object> ref = o.ref();
    engine.Destroy(&o, 0.5f);
    Step(20, 0.02f);  // 0.4 s
    EXPECT_TRUE(ref);
    engine.clock().timeScale = 0.0f;
    Step(20, 0.02f);
    EXPECT_TRUE(ref);  // paused game time does not advance the delay
    engine.clock().timeScale = 1.0f;
    Step(6, 0.02f);
    EXPECT_FALSE(ref);
}

// Here the request is made from inside the destruction pass itself, while the engine is already
// working through what is to go.
TEST_F(LifecycleTest, OnDestroyMayDestroyOthersInTheSameStep) {
    Object& a = engine.CreateObject("a");
    Object& b = engine.CreateObject("b");
    Ref<Object> bRef = b.ref();
    struct DestroysOther : Component {
        Ref<Object> other;
        // A local struct cannot reach the fixture's `engine` member, so it asks for the current
        // engine.
        void OnDestroy() override { engine::Engine::Current().Destroy(other.Get()); }
    };
    a.AddComponent<DestroysOther>()->other = bRef;
    engine.Destroy(&a);
    Step();
    EXPECT_FALSE(bRef);
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesChildrenAndStopsTheirUpdates) {
    Object& parent = engine.CreateObject("parent");
    Object& child = engine.CreateChild(parent, "child");
    Recorder* r = Add(child, "c");
    Step();
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    // Taken after the deactivation, so any Update in the next three frames would show as a
    // difference.
    const int updates = r->updates;
    Step(3);
    EXPECT_EQ(r->updates, updates);
    EXPECT_EQ(journal->back(), "c:OnDisable");
}

// Counts its calls and from call `ownUpdates` (`ownLateUpdates`) on passes them to the base
// versions, which is all a component that does not override them ever runs: that call must be
// its last. A limit of 0 never passes them on.
struct HandsOverToBase : Component {
    HandsOverToBase(int ownUpdates, int ownLateUpdates)
        : ownUpdates(ownUpdates), ownLateUpdates(ownLateUpdates) {}
    int updates = 0;
    int lateUpdates = 0;

protected:
    void Update() override {
        // The count goes up first, so the first call is 1 and a limit of 0 is never met. Equality
        // passes on a single call: with a limit of 3, calls 1 and 2 are its own and call 3 goes to
        // the base. A further call would still raise the count and so be noticed.
        if (++updates == ownUpdates) {
            Component::Update();
        }
    }
    void LateUpdate() override {
        if (++lateUpdates == ownLateUpdates) {
            Component::LateUpdate();
        }
    }

private:
    int ownUpdates;
    int ownLateUpdates;
};

// Reaching the base version is how the engine learns that a component has no Update of its own,
// and it then stops calling it. Over five frames a limit of 1 leaves the count at 1, a limit of 3
// leaves it at 3, and 0 gives 5. Update and LateUpdate are dropped separately.
TEST_F(LifecycleTest, OnlyComponentsThatOverrideUpdateAreScheduled) {
    const struct {
        const char* name;
        int ownUpdates;
        int ownLateUpdates;
        int expectedUpdates;
        int expectedLateUpdates;
    } cases[] = {
        {"overrides neither", 1, 1, 1, 1},     {"overrides LateUpdate only", 1, 0, 1, 5},
        {"overrides Update only", 0, 1, 5, 1}, {"stops overriding after three frames", 3, 3, 3, 3},
        {"overrides both", 0, 0, 5, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Object& o = engine.CreateObject(c.name);
        auto* component = o.AddComponent<HandsOverToBase>(c.ownUpdates, c.ownLateUpdates);
        Step(5);
        EXPECT_EQ(component->updates, c.expectedUpdates);
        EXPECT_EQ(component->lateUpdates, c.expectedLateUpdates);
        // Removes this case's object in the following Step, so it does not run on beside the next
        // one.
        engine.Destroy(&o);
        Step();
    }

    // Adds nothing but the inherited constructors, so its Update and LateUpdate come from the
    // class between it and Component. These must be scheduled just as if Derived had written them
    // itself.
    struct Derived : Recorder {
        using Recorder::Recorder;
    };
    Derived* d = engine.CreateObject("derived").AddComponent<Derived>(journal, "d");
    Step(2);
    EXPECT_EQ(d->updates, 2);  // inherited overrides count
    EXPECT_EQ(std::count(journal->begin(), journal->end(), "d:LateUpdate"), 2);
}

}  // namespace
