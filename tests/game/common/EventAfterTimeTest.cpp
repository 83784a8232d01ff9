/*
 * Checks a timer component that fires its event once after a delay in game time. Frames last 1/60
 * s, so the tests count frames up to the last one before the deadline, then step once more and
 * expect the call.
 */
#include "game/common/EventAfterTime.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

namespace {

class EventAfterTimeTest : public testsupport::EngineTest {
protected:
    // 0.51 s: between frames 30 (0.50 s) and 31, clear of float rounding at a frame edge.
    EventAfterTime& AddTimer() {
        auto* timer = engine.CreateObject("timer").AddComponent<EventAfterTime>();
        timer->timeToCall = 0.51f;
        timer->onCall.AddListener([this] { ++calls; });
        return *timer;
    }

    int calls = 0;
};

TEST_F(EventAfterTimeTest, FiresOnceAfterTimeToCall) {
    EventAfterTime& timer = AddTimer();
    Step(30);
    EXPECT_EQ(calls, 0) << "not before its time";
    Step();
    EXPECT_EQ(calls, 1);
    int lateCalls = 0;
    timer.onCall.AddListener([&] { ++lateCalls; });
    Step(120);
    EXPECT_EQ(calls, 1) << "once only";
    EXPECT_EQ(lateCalls, 0) << "spent: a listener added afterwards is never called";
}

TEST_F(EventAfterTimeTest, CountsDownInGameTimeOnly) {
    AddTimer();
    Step(15);
    engine::Time::SetTimeScale(0);
    Step(600);
    EXPECT_EQ(calls, 0) << "held while paused";
    engine::Time::SetTimeScale(1);
    // 15 frames before the pause and 15 after make 0.50 s; the 600 paused frames add nothing.
    Step(15);
    EXPECT_EQ(calls, 0);
    Step();
    EXPECT_EQ(calls, 1);
}

TEST_F(EventAfterTimeTest, HalfSpeedTakesTwiceTheFrames) {
    AddTimer();
    engine::Time::SetTimeScale(0.5f);
    // At half speed 61 frames give 0.508 s, just short of 0.51, and the 62nd gives 0.517 s.
    Step(61);
    EXPECT_EQ(calls, 0);
    Step();
    EXPECT_EQ(calls, 1);
}

}  // namespace
