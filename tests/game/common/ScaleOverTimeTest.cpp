/*
 * Checks a component that scales an object along a curve over time: the curve's value times
 * scaleMulti plus scaleOffset, the same on three axes. AddPop puts a configured component on an
 * object of its own, one Step starts its clock, and further Steps move time on in frames of a
 * sixtieth of a second. The tests then read the local scale and normalizedTime. Those that loop
 * over cases destroy the object after each one.
 */
#include "game/common/ScaleOverTime.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/util/AnimationCurve.h"
#include "support/EngineFixture.h"
#include "support/PlacementExpect.h"

namespace {

using engine::AnimationCurve;
using placement::VecNear;

class ScaleOverTimeTest : public testsupport::EngineTest {
protected:
    // Configured after AddComponent; the first frame's Start takes the start time again.
    ScaleOverTime& AddPop(const AnimationCurve& curve, float speedMulti = 1.0f) {
        engine::Object& node = engine.CreateObject("pop");
        auto* pop = node.AddComponent<ScaleOverTime>();
        pop->animationCurve = curve;
        pop->speedMulti = speedMulti;
        return *pop;
    }

    static glm::vec3 ScaleOf(const ScaleOverTime& pop) {
        return pop.object().transform.localScale();
    }

    // Game and real clocks both at `seconds`, as after a long session.
    void SetClocks(double seconds) {
        // A pop reads game time or unscaled time depending on its flag, so the clocks are set
        // together and a case can switch the flag without changing the numbers.
        engine.clock().time = seconds;
        engine.clock().unscaledTime = seconds;
        engine.clock().fixedTime = seconds;
    }
};

// framesAfterStart leaves out the frame that starts the clock, so 30 means half a second of curve
// time at speed 1.
struct FormulaCase {
    float speedMulti;
    float scaleMulti;
    float scaleOffset;
    int framesAfterStart;
    float expected;
};

TEST_F(ScaleOverTimeTest, ScaleIsCurveTimesMultiPlusOffsetOnAllAxes) {
    // curve(t) = 1 + t on [0, 2]
    const AnimationCurve curve = AnimationCurve::Linear(0, 1, 2, 3);
    // Curve time is frames / 60 * speedMulti. The third case reaches 0.5 * 2 = 1, where the curve
    // gives 2, and 2 * 0.5 + 0.25 = 1.25. At speed 4 the time is 4, past the last key at 2, and
    // the curve holds 3.
    const FormulaCase cases[] = {
        {1, 1, 0, 0, 1.0f},        {1, 1, 0, 30, 1.5f},     {2, 0.5f, 0.25f, 30, 1.25f},
        {2, -1, 3, 15, 1.5f},      {0.5f, 2, -1, 60, 2.0f}, {4, 1, 0, 60, 3.0f},  // clamped
        {1, 0.65f, 0, 30, 0.975f},
    };
    for (const FormulaCase& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speedMulti) + " multi " +
                     std::to_string(c.scaleMulti) + " offset " + std::to_string(c.scaleOffset) +
                     " frames " + std::to_string(c.framesAfterStart));
        ScaleOverTime& pop = AddPop(curve, c.speedMulti);
        pop.scaleMulti = c.scaleMulti;
        pop.scaleOffset = c.scaleOffset;
        Step();  // starts the clock of the curve
        Step(c.framesAfterStart);
        EXPECT_TRUE(VecNear(ScaleOf(pop), glm::vec3(c.expected)));
        engine.Destroy(&pop.object());
    }
}

TEST_F(ScaleOverTimeTest, ConfiguredTemplateAppliesItsScaleWhenInstantiated) {
    engine.RegisterTemplate("Prefabs/Pop", [](engine::Object& root) {
        auto* pop = root.AddComponent<ScaleOverTime>();
        // At time 0 the curve gives 0.2, so the first scale is 0.2 * 2 + 0.1 = 0.5.
        pop->animationCurve = AnimationCurve::Linear(0, 0.2f, 1, 1.2f);
        pop->scaleMulti = 2;
        pop->scaleOffset = 0.1f;
    });
    engine::Object& copy = engine.Instantiate(*engine.LoadTemplate("Prefabs/Pop"));
    // Before any frame: a pop must not flash at its unanimated size first.
    EXPECT_TRUE(VecNear(copy.transform.localScale(), glm::vec3(0.5f)));
}

TEST_F(ScaleOverTimeTest, UnscaledTimeKeepsPlayingWhilePausedAndGameTimeFreezes) {
    const struct {
        bool unscaledTime;
        float expectedAfterPause;
    } cases[] = {{false, 0.5f}, {true, 1.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unscaledTime ? "unscaled" : "game time");
        // The case before left the time scale at 0, and the new pop needs running game time.
        engine::Time::SetTimeScale(1);
        // The curve's value equals its time up to 10 seconds, so the scale reads as seconds
        // played: 0.5 after 30 frames, and 1.5 if the 60 paused frames count as well.
        ScaleOverTime& pop = AddPop(AnimationCurve::Linear(0, 0, 10, 10));
        pop.unscaledTime = c.unscaledTime;
        Step();
        Step(30);
        EXPECT_TRUE(VecNear(ScaleOf(pop), glm::vec3(0.5f)));
        engine::Time::SetTimeScale(0);
        Step(60);
        EXPECT_TRUE(VecNear(ScaleOf(pop), glm::vec3(c.expectedAfterPause)));
        engine.Destroy(&pop.object());
        Step();
    }
}

TEST_F(ScaleOverTimeTest, WrittenNormalizedTimeReadsBackExactlyAndAppliesAtOnce) {
    // Reading back exactly at late clock times needs more than float precision in the start time.
    // Floats near 86400 are 1/128 s apart, so at speed 3 a start 1/3 s back would land 43/128 s
    // back and read 1.0078 in place of 1.
    const struct {
        float speedMulti;
        double clockSeconds;
        bool unscaledTime;
        float written;
        bool disabled;  // a stopped animation still takes the scale at once
    } cases[] = {
        {1, 0, false, 1, false},
        {3, 0.5, false, 1, false},
        {1.3f, 3600.1, false, 1.5f, false},
        {0.65f, 7777.7, true, 1.5f, false},
        {0.7f, 12345.678, false, 1, false},
        {0.7f, 12345.678, false, 1, true},
        {3, 86400.25, false, 1, false},
        {3, 86400.25, true, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speedMulti) + " at " +
                     std::to_string(c.clockSeconds) + (c.unscaledTime ? " unscaled" : ""));
        SetClocks(c.clockSeconds);
        // curve(t) = 2t
        ScaleOverTime& pop = AddPop(AnimationCurve::Linear(0, 0, 10, 20), c.speedMulti);
        pop.unscaledTime = c.unscaledTime;
        // Halving 2t leaves t, so the expected scale is the written time plus the offset of 0.1.
        pop.scaleMulti = 0.5f;
        pop.scaleOffset = 0.1f;
        Step();
        // Comes after the first frame, so that the pop has started and its start cannot replace
        // the written time.
        pop.SetEnabled(!c.disabled);
        pop.SetNormalizedTime(c.written);
        EXPECT_EQ(pop.normalizedTime(), c.written);
        EXPECT_TRUE(VecNear(ScaleOf(pop), glm::vec3(c.written + 0.1f)));
        // And its clock runs on from there.
        Step();
        // The time follows from the clock and is not summed up per frame, so it advances for a
        // disabled pop too, here by one frame times the speed.
        EXPECT_NEAR(pop.normalizedTime(), c.written + dt * c.speedMulti, 1e-3f);
        engine.Destroy(&pop.object());
    }
}

TEST_F(ScaleOverTimeTest, ResetReplaysFromTheStartAtOnce) {
    ScaleOverTime& pop = AddPop(AnimationCurve::Linear(0, 0, 1, 1));
    Step();
    // 90 frames are 1.5 seconds, past the end of the one-second curve, so the pop rests at its
    // last value when Reset is called.
    Step(90);
    EXPECT_TRUE(VecNear(ScaleOf(pop), glm::vec3(1)));
    pop.Reset();
    EXPECT_EQ(pop.normalizedTime(), 0.0f);
    EXPECT_TRUE(VecNear(ScaleOf(pop), glm::vec3(0)));
    Step(30);
    EXPECT_TRUE(VecNear(ScaleOf(pop), glm::vec3(0.5f)));
}

TEST_F(ScaleOverTimeTest, ReEnablingRestartsOnlyWithResetOnEnable) {
    // With a reset the pop is back at 0. Without it the half second on and the half second off add
    // up to 1.
    const struct {
        bool resetOnEnable;
        bool viaObject;  // deactivate the object rather than the component
        float expectedOnEnable;
    } cases[] = {
        {true, false, 0.0f},
        {true, true, 0.0f},
        {false, false, 1.0f},  // the curve's clock ran on while it was off
        {false, true, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.resetOnEnable ? "reset" : "continue") +
                     (c.viaObject ? " via object" : " via component"));
        ScaleOverTime& pop = AddPop(AnimationCurve::Linear(0, 0, 10, 10));
        pop.resetOnEnable = c.resetOnEnable;
        const auto setOn = [&](bool on) {
            if (c.viaObject) {
                pop.object().SetActive(on);
            } else {
                pop.SetEnabled(on);
            }
        };
        Step();
        Step(30);
        setOn(false);
        Step(30);
        EXPECT_TRUE(VecNear(ScaleOf(pop), glm::vec3(0.5f))) << "no frames while it is off";
        setOn(true);
        EXPECT_NEAR(pop.normalizedTime(), c.expectedOnEnable, 1e-4f);
        // A reset has to show in the same call; a continuing pop has its scale checked after the
        // next frame.
        if (c.resetOnEnable) {
            EXPECT_TRUE(VecNear(ScaleOf(pop), glm::vec3(0))) << "applied at once";
        }
        Step();
        EXPECT_TRUE(VecNear(ScaleOf(pop), glm::vec3(c.expectedOnEnable + dt)));
        engine.Destroy(&pop.object());
    }
}

TEST_F(ScaleOverTimeTest, CurveWrapModeDecidesTheScalePastTheLastKey) {
    // The curve lasts one second. 90 frames reach 1.5, which clamps to 1 or, on the way back,
    // gives 2 - 1.5 = 0.5. 135 frames reach 2.25, a quarter into the third pass, which runs
    // upwards again. 75 frames reach 1.25, which loops to 0.25.
    const struct {
        AnimationCurve::WrapMode postWrap;
        int framesAfterStart;
        float expected;
    } cases[] = {
        {AnimationCurve::WrapMode::Clamp, 90, 1.0f},
        {AnimationCurve::WrapMode::PingPong, 90, 0.5f},
        {AnimationCurve::WrapMode::PingPong, 135, 0.25f},
        {AnimationCurve::WrapMode::Loop, 75, 0.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.postWrap)) + " after " +
                     std::to_string(c.framesAfterStart));
        AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);
        curve.postWrapMode = c.postWrap;
        ScaleOverTime& pop = AddPop(curve);
        Step();
        Step(c.framesAfterStart);
        EXPECT_TRUE(VecNear(ScaleOf(pop), glm::vec3(c.expected)));
        engine.Destroy(&pop.object());
    }
}

}  // namespace
