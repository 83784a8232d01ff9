/*
 * Pins down what holds between a destroy request and the end of the frame that carries it out:
 * which handles read as absent, which callbacks still run, what becomes of tasks, and how a child
 * escapes by getting a new parent. The tests ask for a destroy on a small hierarchy, step frames
 * and compare the journal that the Recorders fill. The table tests run their cases on one engine,
 * so each case has to clear away what it made, and rebuild the hierarchy if it used it up, before
 * the next one starts.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "LifecycleRecorder.h"
#include "engine/core/Engine.h"

using engine::Component;
using engine::Object;
using engine::Ref;
using lifecycletest::Journal;
using lifecycletest::Recorder;
using ::testing::ElementsAre;

namespace {

// Overrides no callback, so it adds nothing to the journal and can be destroyed apart from its
// object.
struct Marker : Component {};

// root > child > grandchild, a Recorder on each, and a Marker on the child.
class PendingDestroyTest : public lifecycletest::RecorderTest {
protected:
    // Also called by tests between cases, so it has to set every pointer anew. The order of the
    // Add calls is the order in which the journals below list the callbacks.
    void SetUp() override {
        root = &engine.CreateObject("root");
        child = &engine.CreateChild(*root, "child");
        grandchild = &engine.CreateChild(*child, "grandchild");
        rootRecorder = Add(*root, "root");
        childRecorder = Add(*child, "child");
        grandchildRecorder = Add(*grandchild, "grandchild");
        marker = child->AddComponent<Marker>();
    }

    // Whether each part counts as present, in the order root, child, grandchild, the child's
    // Recorder, the child's Marker.
    std::vector<bool> Presence() const {
        // Builds new Refs from the raw pointers on each call, so it must run before the Step that
        // ends the objects. After a destroy of the child it gives {true, false, false, false,
        // false}: the root stays, and the child's components go with it.
        return {static_cast<bool>(Ref<Object>(root)), static_cast<bool>(Ref<Object>(child)),
                static_cast<bool>(Ref<Object>(grandchild)),
                static_cast<bool>(Ref<Recorder>(childRecorder)),
                static_cast<bool>(Ref<Marker>(marker))};
    }

    Object* root = nullptr;
    Object* child = nullptr;
    Object* grandchild = nullptr;
    Recorder* rootRecorder = nullptr;
    Recorder* childRecorder = nullptr;
    Recorder* grandchildRecorder = nullptr;
    Marker* marker = nullptr;
};

TEST_F(PendingDestroyTest, WhatADestroyRequestMakesAbsentAtOnce) {
    struct Case {
        const char* what;
        std::function<void()> destroy;
        // Same order as Presence(); the checks below pick out 1 for the child, 2 for the
        // grandchild and 4 for the Marker.
        std::vector<bool> present;
    };
    const Case cases[] = {
        {"the root: all below it too",
         [this] { engine.Destroy(root); },
         {false, false, false, false, false}},
        {"the child: it and below",
         [this] { engine.Destroy(child); },
         {true, false, false, false, false}},
        {"one component", [this] { engine.Destroy(marker); }, {true, true, true, true, false}},
        {"a delayed destroy, before its time",
         [this] { engine.Destroy(root, 1.0f); },
         {true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.destroy();
        EXPECT_EQ(Presence(), c.present);
        // Until the end of the frame the engine still reaches every part.
        EXPECT_EQ(engine::detail::ResolveUntilDestroyed(Ref<Object>(grandchild)), grandchild);
        EXPECT_EQ(engine::detail::ResolveUntilDestroyed(Ref<Marker>(marker)), marker);
        // The three objects still count while pending, and components are not part of the number.
        EXPECT_EQ(engine.LiveObjectCount(), 3u);
        EXPECT_EQ(child->destroyRequested(), !c.present[1]);
        // Object and component carry separate requests: in the "one component" case this is true
        // while the child's own is false.
        EXPECT_EQ(marker->destroyRequested(), !c.present[4]);
        EXPECT_EQ(engine.FindObject("grandchild") != nullptr, c.present[2]);
        EXPECT_EQ(engine.FindObjectOfType<Marker>() != nullptr, c.present[4]);

        // Taken before the Step, because the raw pointers may dangle after it while a Ref can
        // still be asked.
        const Ref<Object> grandchildRef(grandchild);
        const Ref<Marker> markerRef(marker);
        Step();
        // The delayed case expects both to survive, so one default Step has to be shorter than its
        // delay of 1.0.
        EXPECT_EQ(engine::detail::ResolveUntilDestroyed(grandchildRef) != nullptr, c.present[2]);
        EXPECT_EQ(engine::detail::ResolveUntilDestroyed(markerRef) != nullptr, c.present[4]);

        // A fresh hierarchy for the next case.
        for (Object* o : engine.Roots(engine::ObjectHome::Scene)) {
            // In the delayed case the root still waits for its time; this second, immediate
            // request overtakes the first.
            engine.Destroy(o);
        }
        Step();
        SetUp();
    }
}

TEST_F(PendingDestroyTest, APendingOneGetsNoStartUpdateOrLateUpdate) {
    struct Case {
        const char* what;
        bool byUpdate;  // else before the frame
        Journal victimSteps;
    };
    const Case cases[] = {
        {"requested before its first frame",
         false,
         {"victim:Awake", "victim:OnEnable", "victim:OnDisable", "victim:OnDestroy"}},
        {"requested in an earlier Update of its first frame",
         true,
         {"victim:Awake", "victim:OnEnable", "victim:Start", "victim:OnDisable",
          "victim:OnDestroy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made before the victim, so its Update comes first. The request then falls after the
        // victim's Start and before the victim's Update, which is why the second case expects a
        // Start but no Update.
        Object& killer = engine.CreateObject("killer");
        Recorder* k = Add(killer, "killer");
        Object& victim = engine.CreateObject("victim");
        Add(victim, "victim");
        if (c.byUpdate) {
            k->on["Update"] = [&](Recorder&) { engine.Destroy(&victim); };
        } else {
            engine.Destroy(&victim);
        }
        Step();
        Journal victimSteps;
        // The journal also holds the killer and the fixture's hierarchy, which keep running
        // through these frames.
        for (const std::string& entry : Take()) {
            if (entry.starts_with("victim:")) {
                victimSteps.push_back(entry);
            }
        }
        EXPECT_EQ(victimSteps, c.victimSteps);
        // Once pending, the killer gets no further Update. Its callback would otherwise run again
        // in the next frame and use the victim, which is already gone.
        engine.Destroy(&killer);
        Step();
        Take();
    }
}

TEST_F(PendingDestroyTest, ADelayedDestroyLeavesItWorkingUntilItsTimeComes) {
    engine.Destroy(root, 0.5f);
    // Drops the Awake and OnEnable entries from SetUp, so that the list below begins with Start.
    Take();
    // Two steps of 0.25 make exactly 0.5 in binary floating point, so the second one reaches the
    // delay without a rounding error that could push it into a third frame.
    Step(1, 0.25f);
    EXPECT_FALSE(root->destroyRequested());
    EXPECT_NE(engine.FindObject("grandchild"), nullptr);
    EXPECT_THAT(Take(), ElementsAre("root:Start", "child:Start", "grandchild:Start", "root:Update",
                                    "child:Update", "grandchild:Update", "root:LateUpdate",
                                    "child:LateUpdate", "grandchild:LateUpdate"));
    // The frame that reaches the delay still runs it; the destruction closes that frame.
    const Ref<Object> rootRef(root);
    Step(1, 0.25f);
    const Journal last = Take();
    EXPECT_EQ(std::count(last.begin(), last.end(), "grandchild:LateUpdate"), 1);
    EXPECT_EQ(last.back(), "grandchild:OnDestroy");
    EXPECT_FALSE(rootRef);
}

TEST_F(PendingDestroyTest, ItsTasksStopAtTheRequestUnlessTheDestroyIsDelayed) {
    struct Waiter : Component {
        bool endOfFrame = false;
        // Points at a local of the running case, so the waiter must be gone before that case ends.
        int* resumes = nullptr;
        void Start() override { StartTask(Loop()); }
        engine::Task<> Loop() {
            for (;;) {
                co_await (endOfFrame ? engine::EndOfFrame() : engine::NextFrame());
                ++*resumes;
            }
        }
    };
    struct Case {
        const char* what;
        bool endOfFrame;
        float delay;
        int resumesInThatFrame;
    };
    const Case cases[] = {
        {"next frame, destroyed now", false, 0.0f, 0},
        {"end of frame, destroyed now", true, 0.0f, 0},
        {"next frame, destroyed later", false, 1.0f, 1},
        {"end of frame, destroyed later", true, 1.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int resumes = 0;
        Object& o = engine.CreateObject("waiter");
        auto* waiter = o.AddComponent<Waiter>();
        // Both fields are set after AddComponent but before the first Step, which is when Start
        // launches the loop that reads them.
        waiter->endOfFrame = c.endOfFrame;
        waiter->resumes = &resumes;
        // Gives Start its frame and lets either kind of wait settle into one resume per frame
        // before the count is taken.
        Step(2);
        const int before = resumes;
        engine.Destroy(&o, c.delay);
        const bool pending = c.delay == 0.0f;
        if (pending) {
            waiter->StartTask(waiter->Loop());  // dropped
        }
        // Zero covers two tasks: the loop begun in Start was stopped, and the one just offered was
        // not taken on.
        EXPECT_EQ(waiter->RunningTaskCount(), pending ? 0u : 1u);
        Step();
        EXPECT_EQ(resumes - before, c.resumesInThatFrame);
        if (!pending) {
            // A delayed waiter is still alive here and would go on counting into a variable that
            // is about to leave scope.
            engine.Destroy(&o);
        }
        Step();
    }
}

TEST_F(PendingDestroyTest, AChildMovedOutFromUnderADoomedParentLivesOn) {
    struct Case {
        const char* what;
        engine::FrameSlot movedIn;  // after the frame's Starts, before its Update
        bool toAnotherParent;       // else it becomes a root
    };
    const Case cases[] = {
        {"to the scene's roots", engine::FrameSlot::Input, false},
        {"under a living parent", engine::FrameSlot::Network, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Has no Recorder, so it leaves the journals below unchanged.
        Object& shelter = engine.CreateObject("shelter");
        const Ref<Object> childRef(child);
        engine.Destroy(root);
        EXPECT_FALSE(childRef);
        const std::uint64_t hook = engine.AddFrameHook(
            c.movedIn, [&] { child->SetParent(c.toAnotherParent ? &shelter : nullptr); });
        Step();
        // The hook would run again in later frames, and it holds references to this case's locals.
        engine.RemoveFrameHook(hook);
        // Pending when the Starts ran, so the child and its own child start a frame late.
        EXPECT_THAT(Take(), ElementsAre("root:Awake", "root:OnEnable", "child:Awake",
                                        "child:OnEnable", "grandchild:Awake", "grandchild:OnEnable",
                                        "root:OnDisable", "root:OnDestroy"));
        // The handle that read absent after the request is present again, so the child was doomed
        // through its parent and not marked for good.
        ASSERT_TRUE(childRef);
        EXPECT_FALSE(child->destroyRequested());
        Step();
        EXPECT_THAT(Take(),
                    ElementsAre("child:Start", "grandchild:Start", "child:Update",
                                "grandchild:Update", "child:LateUpdate", "grandchild:LateUpdate"));
        // The child no longer hangs under the destroyed root, so it needs a request of its own.
        engine.Destroy(child);
        engine.Destroy(&shelter);
        Step();
        // Emptied before SetUp, so that the next case's journal starts with the new hierarchy's
        // Awake entries.
        Take();
        SetUp();
    }
}

}  // namespace
