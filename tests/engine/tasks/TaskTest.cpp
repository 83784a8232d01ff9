/*
 * Runs coroutine tasks on components and checks when their waits resume, what order they run in
 * within a frame, and what ends them. A test creates an owner through the fixture's engine, gives
 * it a coroutine with StartTask, and moves time on with Step. The coroutines report through a log
 * or flags that live in the test, and the scheduler's parked count shows whether a stopped task
 * has left a wait behind. Tasks belong to their owner, so several tests destroy or deactivate it
 * while a wait is pending.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/tasks/Waits.h"
#include "engine/util/Log.h"
#include "support/EngineFixture.h"

using engine::Component;
using engine::Object;
using engine::Ref;
using engine::Task;
using ::testing::ElementsAre;

namespace {

struct Owner : Component {};

class TaskTest : public testsupport::EngineTest {
protected:
    Owner& NewOwner() { return *engine.CreateObject("owner").AddComponent<Owner>(); }
    std::vector<std::string> log;
};

TEST_F(TaskTest, FirstStepRunsInsideTheStartingCall) {
    // The coroutine reaches log through this closure's capture, so the closure has to stay alive
    // until the last resume; as a named local it outlives the Step below.
    auto run = [&]() -> Task<> {
        log.push_back("before");
        co_await engine::NextFrame();
        log.push_back("after");
    };
    Owner& owner = NewOwner();
    owner.StartTask(run());
    // No Step has run yet, so "before" can only have come from StartTask itself.
    EXPECT_THAT(log, ElementsAre("before"));
    Step();
    EXPECT_THAT(log, ElementsAre("before", "after"));
    EXPECT_EQ(owner.RunningTaskCount(), 0u);
}

TEST_F(TaskTest, NextFrameNeverResumesInTheFrameItWasParked) {
    struct Looper : Component {
        std::vector<std::uint64_t>* frames = nullptr;
        void Start() override { StartTask(Loop()); }
        Task<> Loop() {
            for (int i = 0; i < 3; ++i) {
                // Loop runs up to here inside Start and touches frames only after the wait, so the
                // pointer may be set after AddComponent has returned.
                co_await engine::NextFrame();
                frames->push_back(engine::Time::frameCount());
            }
        }
    };
    std::vector<std::uint64_t> frames;
    engine.CreateObject("l").AddComponent<Looper>()->frames = &frames;
    Step(5);
    // Three waits end one frame apart. A wait that resumed in the frame that parked it would
    // repeat a frame number.
    EXPECT_THAT(frames, ElementsAre(2u, 3u, 4u));
}

TEST_F(TaskTest, ScaledWaitsFreezeWhilePausedAndRealWaitsDoNot) {
    bool scaledDone = false;
    bool realDone = false;
    Owner& owner = NewOwner();
    // The state comes in as a parameter, not a capture: this closure is a temporary that dies with
    // the statement, while parameters are kept in the coroutine's own frame.
    owner.StartTask([](bool& done) -> Task<> {
        co_await engine::WaitSeconds(0.5f);
        done = true;
    }(scaledDone));
    owner.StartTask([](bool& done) -> Task<> {
        co_await engine::WaitRealSeconds(0.5f);
        done = true;
    }(realDone));
    engine.clock().timeScale = 0.0f;
    // 40 steps of 0.02 make 0.8 real seconds, past the 0.5 wait, while a time scale of 0 adds
    // nothing to scaled time.
    Step(40, 0.02f);
    EXPECT_FALSE(scaledDone);
    EXPECT_TRUE(realDone);
    engine.clock().timeScale = 1.0f;
    // Now 24 steps give 0.48 scaled seconds, just short of 0.5, and the two after them reach 0.52.
    // This also shows that the paused time was not counted.
    Step(24, 0.02f);
    EXPECT_FALSE(scaledDone);
    Step(2, 0.02f);
    EXPECT_TRUE(scaledDone);
}

TEST_F(TaskTest, EndOfFrameRunsAfterLateUpdateOfTheSameFrame) {
    struct Marker : Component {
        std::vector<std::string>* log = nullptr;
        void LateUpdate() override { log->push_back("late"); }
    };
    engine.CreateObject("m").AddComponent<Marker>()->log = &log;
    Owner& owner = NewOwner();
    owner.StartTask([](std::vector<std::string>& l) -> Task<> {
        co_await engine::EndOfFrame();
        l.push_back("eof1");
        // This wait begins in the end-of-frame phase itself and must last until the next frame's,
        // so eof2 comes after a second "late".
        co_await engine::EndOfFrame();
        l.push_back("eof2");
    }(log));
    Step();
    EXPECT_THAT(log, ElementsAre("late", "eof1"));
    Step();
    EXPECT_THAT(log, ElementsAre("late", "eof1", "late", "eof2"));
}

TEST_F(TaskTest, WaitUntilSkipsSuspensionWhenAlreadyTrue) {
    int value = 1;
    bool passed = false;
    NewOwner().StartTask([](int& v, bool& p) -> Task<> {
        // The condition already holds, so the task runs to its end inside StartTask and passed is
        // true without a Step.
        co_await engine::WaitUntil([&v] { return v >= 1; });
        p = true;
    }(value, passed));
    EXPECT_TRUE(passed);
    passed = false;
    value = 0;
    NewOwner().StartTask([](int& v, bool& p) -> Task<> {
        // The predicate reads the test's own variable by reference, so setting it to 3 later is
        // enough to release the wait.
        co_await engine::WaitUntil([&v] { return v >= 3; });
        p = true;
    }(value, passed));
    Step(3);
    EXPECT_FALSE(passed);
    value = 3;
    Step();
    EXPECT_TRUE(passed);
}

TEST_F(TaskTest, DestroyingTheOwnerCancelsMidWaitAndRunsTheFramesDestructors) {
    struct Sentinel {
        bool* destroyed;
        ~Sentinel() { *destroyed = true; }
    };
    bool resumed = false;
    bool destroyed = false;
    Owner& owner = NewOwner();
    owner.StartTask([](bool& r, bool& d) -> Task<> {
        // This local lives in the coroutine's frame. With resumed still false, its destructor can
        // run only because the suspended frame was destroyed.
        Sentinel s{&d};
        co_await engine::WaitSeconds(1.0f);
        r = true;
    }(resumed, destroyed));
    Step();
    engine.Destroy(&owner.object());
    Step();
    EXPECT_TRUE(destroyed);
    // Keeps stepping after the cancel, so that a wait left in the scheduler would get its chance
    // to resume.
    Step(120);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(engine.scheduler().ParkedCount(), 0u);
}

TEST_F(TaskTest, DeactivatingTheOwnerFromInsideItsOwnTaskIsSafe) {
    bool resumedAfterStop = false;
    Owner& owner = NewOwner();
    Ref<Object> object = owner.objectRef();
    // The task holds its own copy of the Ref, since parameters move into the coroutine's frame.
    owner.StartTask([](Ref<Object> self, bool& after) -> Task<> {
        co_await engine::NextFrame();
        self->SetActive(false);  // stops this very task while it runs
        co_await engine::NextFrame();
        after = true;
    }(object, resumedAfterStop));
    Step(4);
    EXPECT_FALSE(resumedAfterStop);
    EXPECT_EQ(engine.scheduler().ParkedCount(), 0u);
    // A task handed to an inactive owner is dropped without running further.
    bool ran = false;
    // The object is still inactive from the first half. The flag is set after the wait, so this
    // checks that the task never gets past its first suspension.
    owner.StartTask([](bool& r) -> Task<> {
        co_await engine::NextFrame();
        r = true;
    }(ran));
    Step(2);
    EXPECT_FALSE(ran);
}

TEST_F(TaskTest, NestedTasksReturnResultsAndStopWithTheOuterOne) {
    auto inner = [](int x) -> Task<int> {
        co_await engine::NextFrame();
        co_return x * 2;
    };
    int result = 0;
    Owner& owner = NewOwner();
    owner.StartTask([](auto innerFn, int& out) -> Task<> {
        // Each inner call takes one frame: the first Step finishes 3 * 2 = 6 and starts the second
        // call, and the second Step finishes 6 * 2 = 12.
        const int a = co_await innerFn(3);
        const int b = co_await innerFn(a);
        out = b;
    }(inner, result));
    Step(1);
    EXPECT_EQ(result, 0);
    Step(1);
    EXPECT_EQ(result, 12);

    bool innerFinished = false;
    Owner& second = NewOwner();
    second.StartTask([](bool& f) -> Task<> {
        // The parked wait belongs to the inner task, yet destroying the owner of the outer one
        // must remove it too.
        co_await [](bool& g) -> Task<> {
            co_await engine::WaitSeconds(10.0f);
            g = true;
        }(f);
    }(innerFinished));
    Step();
    engine.Destroy(&second.object());
    Step();
    EXPECT_EQ(engine.scheduler().ParkedCount(), 0u);
    EXPECT_FALSE(innerFinished);
}

TEST_F(TaskTest, TaskStartedInsideAnotherTasksCallbackRunsIndependently) {
    Owner& a = NewOwner();
    Owner& b = NewOwner();
    Ref<Owner> bRef(&b);
    a.StartTask([](Ref<Owner> other, std::vector<std::string>& l) -> Task<> {
        co_await engine::NextFrame();
        // The child runs its first step inside this call, so it logs before "parent done". It
        // belongs to the other owner and goes on after the parent has ended.
        other->StartTask([](std::vector<std::string>& l2) -> Task<> {
            l2.push_back("child step 1");
            co_await engine::NextFrame();
            l2.push_back("child step 2");
        }(l));
        l.push_back("parent done");
    }(bRef, log));
    Step();
    EXPECT_THAT(log, ElementsAre("child step 1", "parent done"));
    Step();
    EXPECT_THAT(log, ElementsAre("child step 1", "parent done", "child step 2"));
}

TEST_F(TaskTest, AnExceptionInATaskIsLoggedAndDoesNotEscape) {
    engine::LogCapture capture;
    NewOwner().StartTask([]() -> Task<> {
        co_await engine::NextFrame();
        throw std::runtime_error("boom");
    }());
    // The throw happens while a frame is being stepped; if it escaped the task, it would come out
    // of this call and fail the test.
    Step(2);
    EXPECT_TRUE(capture.ContainsError("boom"));
}

TEST_F(TaskTest, AwaitedTaskExceptionReachesTheAwaitingTask) {
    std::string caught;
    NewOwner().StartTask([](std::string& c) -> Task<> {
        try {
            // The inner task throws after a wait, when it is resumed by a later frame, so the
            // exception has to be carried to this co_await to reach the catch.
            co_await []() -> Task<int> {
                co_await engine::NextFrame();
                throw std::runtime_error("inner failed");
                co_return 1;
            }();
        } catch (const std::exception& e) {
            c = e.what();
        }
    }(caught));
    Step(2);
    EXPECT_EQ(caught, "inner failed");
}

}  // namespace
