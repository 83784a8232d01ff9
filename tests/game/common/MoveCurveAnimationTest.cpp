#include "game/common/MoveCurveAnimation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/util/AnimationCurve.h"
#include "support/EngineFixture.h"
#include "support/PlacementExpect.h"

namespace {

using engine::AnimationCurve;
using placement::VecNear;

class MoveCurveAnimationTest : public testsupport::EngineTest {
protected:
    MoveCurveAnimation& AddSlide(engine::Object& node, glm::vec2 target, float seconds) {
        auto* slide = node.AddComponent<MoveCurveAnimation>();
        slide->targetPos = target;
        slide->time = seconds;
        return *slide;
    }

    engine::Object& node = engine.CreateObject("slider");
};

// ---- The clock ----

struct ClockCase {
    const char* name;
    float delay;
    // Frames stepped so far -> expected x on a one-second slide from 0 to 10.
    std::vector<std::pair<int, float>> checkpoints;
};

void PrintTo(const ClockCase& c, std::ostream* out) {
    *out << c.name;
}

class MoveCurveAnimationClockTest : public MoveCurveAnimationTest,
                                    public ::testing::WithParamInterface<ClockCase> {};

TEST_P(MoveCurveAnimationClockTest, FollowsTheFixedStepClockAfterTheDelay) {
    const ClockCase& c = GetParam();
    MoveCurveAnimation& slide = AddSlide(node, {10, 0}, 1.0f);
    slide.startTime = c.delay;
    int stepped = 0;
    for (const auto& [frame, x] : c.checkpoints) {
        Step(frame - stepped);
        stepped = frame;
        SCOPED_TRACE("frame " + std::to_string(frame) + ", game time " +
                     std::to_string(engine::Time::time()));
        EXPECT_TRUE(VecNear(node.transform.position(), {x, 0, 0}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MoveCurveAnimationClockTest,
    ::testing::Values(
        // Fixed steps are 0.02 s apart while frames are 1/60 s apart, so frames 6 and 7 both
        // see the step at 0.10 s.
        ClockCase{"NoDelay",
                  0.0f,
                  {{1, 0.0f},
                   {2, 0.2f},
                   {3, 0.4f},
                   {6, 1.0f},
                   {7, 1.0f},
                   {30, 5.0f},
                   {60, 10.0f},
                   {90, 10.0f}}},
        ClockCase{"HalfSecondDelay",
                  0.5f,
                  {{1, 0.0f}, {20, 0.0f}, {30, 0.0f}, {45, 2.4f}, {60, 5.0f}, {90, 10.0f}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoveCurveAnimationTest, UnscaledTimeSlidesWhilePausedAndGameTimeFreezes) {
    const struct {
        bool unscaledTime;
        float expectedX;
    } cases[] = {{false, 0.0f}, {true, 5.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unscaledTime ? "unscaled" : "fixed-step game time");
        engine::Object& paused = engine.CreateObject("paused slider");
        MoveCurveAnimation& slide = AddSlide(paused, {10, 0}, 1.0f);
        slide.unscaledTime = c.unscaledTime;
        engine::Time::SetTimeScale(0);
        Step();  // starts the slide
        Step(30);
        EXPECT_TRUE(VecNear(paused.transform.position(), {c.expectedX, 0, 0}, 1e-3f));
        engine::Time::SetTimeScale(1);
        engine.Destroy(&paused);
        Step();
    }
}

// ---- Where it goes ----

TEST_F(MoveCurveAnimationTest, FlagsDecideTheEndPoint) {
    // The slider stands at local (1, 2, 3) under a parent at (100, 0, 0): world (101, 2, 3).
    const struct {
        const char* name;
        bool relative;
        bool clampX;
        bool local;
        glm::vec3 expectedWorld;
    } cases[] = {
        {"world", false, false, false, {4, 6, 3}},  // z is kept from the start
        {"relative", true, false, false, {105, 8, 3}},
        {"clampX", false, true, false, {101, 6, 3}},
        // clampX copies the start x, then relative adds the position once more.
        {"clampX relative", true, true, false, {202, 8, 3}},
        {"local", false, false, true, {104, 6, 3}},
        {"local relative", true, false, true, {105, 8, 3}},
        {"local clampX", false, true, true, {101, 6, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Object& parent = engine.CreateObject("parent");
        parent.transform.SetLocalPosition({100, 0, 0});
        engine::Object& child = engine.CreateChild(parent, "child");
        child.transform.SetLocalPosition({1, 2, 3});
        MoveCurveAnimation& slide = AddSlide(child, {4, 6}, 0.5f);
        slide.relative = c.relative;
        slide.clampX = c.clampX;
        slide.local = c.local;
        Step();
        EXPECT_TRUE(VecNear(child.transform.position(), {101, 2, 3})) << "starts where it stands";
        Step(40);
        EXPECT_TRUE(VecNear(child.transform.position(), c.expectedWorld));
        // The parent moves on: a local slide rides along, a world slide holds its world place.
        parent.transform.SetLocalPosition({200, 0, 0});
        Step();
        const glm::vec3 shift = c.local ? glm::vec3(100, 0, 0) : glm::vec3(0);
        EXPECT_TRUE(VecNear(child.transform.position(), c.expectedWorld + shift));
        engine.Destroy(&parent);
    }
}

TEST_F(MoveCurveAnimationTest, OvershootingCurveIsNotClamped) {
    MoveCurveAnimation& slide = AddSlide(node, {10, 0}, 1.0f);
    slide.curve = AnimationCurve({{0, 0, 0, 0}, {0.5f, 1.5f, 0, 0}, {1, 1, 0, 0}});
    float furthest = 0;
    for (int frame = 0; frame < 70; ++frame) {
        Step();
        furthest = std::max(furthest, node.transform.position().x);
    }
    EXPECT_NEAR(furthest, 15.0f, 1e-3f);
    EXPECT_NEAR(node.transform.position().x, 10.0f, 1e-4f);
}

TEST_F(MoveCurveAnimationTest, DisableOnEndLandsExactlyOnTheEndAndSwitchesOff) {
    node.transform.SetLocalPosition({0.5f, 0.25f, -2});
    MoveCurveAnimation& slide = AddSlide(node, {8, 4}, 0.5f);
    slide.disableOnEnd = true;
    // Past its end this curve starts over, so a frame past the end must not evaluate there.
    slide.curve.postWrapMode = AnimationCurve::WrapMode::Loop;
    Step(40);
    EXPECT_FALSE(slide.enabled());
    EXPECT_EQ(node.transform.position(), glm::vec3(8, 4, -2));
    node.transform.SetLocalPosition({-1, -1, -1});
    Step(10);
    EXPECT_EQ(node.transform.position(), glm::vec3(-1, -1, -1)) << "no frames once switched off";
}

TEST_F(MoveCurveAnimationTest, ResetPosDataShowsTheEndUntilResetTimeReplaysFromThere) {
    MoveCurveAnimation& slide = AddSlide(node, {2, 1}, 0.5f);
    slide.relative = true;
    Step(10);  // partway: the reset must not let this slide run on
    EXPECT_GT(node.transform.position().x, 0.1f);
    EXPECT_LT(node.transform.position().x, 1.9f);

    node.transform.SetLocalPosition({-3, 0, 1});
    slide.ResetPosData();
    for (int frame = 0; frame < 20; ++frame) {
        Step();
        ASSERT_TRUE(VecNear(node.transform.position(), {-1, 1, 1})) << "frame " << frame;
    }

    slide.ResetTime();
    Step();
    // The first frame after ResetTime sees at most one fixed step of the slide.
    EXPECT_NEAR(node.transform.position().x, -3.0f, 0.1f);
    EXPECT_NEAR(node.transform.position().y, 0.0f, 0.05f);
    Step(14);
    EXPECT_NEAR(node.transform.position().x, -2.0f, 0.1f) << "halfway after a quarter second";
    Step(20);
    EXPECT_TRUE(VecNear(node.transform.position(), {-1, 1, 1}));
}

// Moves its object somewhere else every Update.
struct Pusher : engine::Component {
    void Update() override { object().transform.SetPosition({50, 50, 50}); }
};

TEST_F(MoveCurveAnimationTest, WinsOverAnUpdateThatMovedTheObject) {
    AddSlide(node, {10, 0}, 1.0f);
    node.AddComponent<Pusher>();  // updates after the slide component would
    Step(6);
    EXPECT_TRUE(VecNear(node.transform.position(), {1, 0, 0}));
    Step(60);
    EXPECT_TRUE(VecNear(node.transform.position(), {10, 0, 0}));
}

// ---- Sprite facing ----

TEST_F(MoveCurveAnimationTest, FlipXFacesTheObjectsSpriteTheWayTheSlideGoes) {
    const struct {
        const char* name;
        bool flipX;
        bool initial;
        // The sprite's flip on the way out and on the way back.
        bool out;
        bool back;
    } cases[] = {
        {"starts unflipped", true, false, false, true},
        {"starts flipped", true, true, true, false},
        {"flipX off leaves the sprite alone", false, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Object& walker = engine.CreateObject("walker");
        auto* sprite = walker.AddComponent<engine::SpriteRenderer>();
        sprite->flipX = c.initial;
        MoveCurveAnimation& slide = AddSlide(walker, {10, 0}, 1.0f);
        slide.startTime = 0.5f;
        slide.flipX = c.flipX;
        // Out to the target and back.
        slide.curve = AnimationCurve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});
        Step();
        // Turned by hand after the first activation: standing still, the slide does not turn it
        // back, and once moving it follows the flip it saw at its start.
        sprite->flipX = !c.initial;
        Step(24);
        EXPECT_EQ(sprite->flipX, !c.initial) << "standing still during the delay";
        Step(30);  // 0.4 into the slide: on the way out
        EXPECT_GT(walker.transform.position().x, 1.0f);
        EXPECT_EQ(sprite->flipX, c.flipX ? c.out : !c.initial);
        Step(30);  // 0.9 into it: on the way back
        EXPECT_EQ(sprite->flipX, c.flipX ? c.back : !c.initial);
        engine.Destroy(&walker);
        Step();
    }
}

TEST_F(MoveCurveAnimationTest, FlipXWithoutASpriteStillSlides) {
    MoveCurveAnimation& slide = AddSlide(node, {10, 0}, 1.0f);
    slide.flipX = true;
    slide.curve = AnimationCurve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});
    Step(25);  // on the way out
    const float out = node.transform.position().x;
    EXPECT_GT(out, 1.0f);
    Step(30);  // on the way back
    EXPECT_LT(node.transform.position().x, out);
}

}  // namespace
