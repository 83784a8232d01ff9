/*
 * Checks how a clip samples its tracks, how far its root moves between two play times, and what it
 * falls back to on bad input. Expected values are worked out by hand from a few keys and mostly
 * compared within a small tolerance. The root motion cases use the walking track from animtest,
 * and the bad input cases read the log as well as the clip.
 */
#include "engine/anim/AnimationClip.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/AnimTestSupport.h"
#include "engine/util/Log.h"
#include "support/PlacementExpect.h"

namespace {

using animtest::Turn;
using engine::AnimationClip;
using placement::RotationNear;
using placement::VecNear;

TEST(AnimationClipTest, SamplesAtKeysAndBetweenThem) {
    // Keys handed over out of order: the clip sorts them.
    AnimationClip::Track track{
        "Body",
        AnimationClip::PositionCurves::Linear({{2, {2, 4, 0}}, {0, {0, 0, 0}}, {1, {2, 0, 0}}}),
        {{1, Turn(90)}, {2, Turn(180)}, {0, Turn(0)}}};
    AnimationClip clip("Walk", 2.0f, false);
    clip.AddTrack(track);
    // Samples are taken from the clip's own track, since the local one still has its keys out of
    // order.
    const AnimationClip::Track& t = clip.tracks().front();

    struct Case {
        float time;
        glm::vec3 position;
        float degrees;
    };
    // 1.25 is a quarter of the way from the key at 1 to the key at 2: y = 0.25 * 4 = 1 and 90 +
    // 0.25 * 90 = 112.5 degrees. Times outside the keys give the first or last key.
    const Case cases[] = {
        {0.0f, {0, 0, 0}, 0},       {0.5f, {1, 0, 0}, 45},  {1.0f, {2, 0, 0}, 90},
        {1.25f, {2, 1, 0}, 112.5f}, {2.0f, {2, 4, 0}, 180}, {3.0f, {2, 4, 0}, 180},
        {-1.0f, {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("t = " + std::to_string(c.time));
        EXPECT_TRUE(VecNear(t.position->Evaluate(c.time), c.position, 1e-5f));
        EXPECT_TRUE(RotationNear(t.RotationAt(c.time), Turn(c.degrees), 1e-5f));
    }
}

TEST(AnimationClipTest, PositionCurvesKeepTheirShape) {
    AnimationClip::PositionCurves curves{engine::AnimationCurve::EaseInOut(0, 0, 1, 1),
                                         engine::AnimationCurve::Constant(0, 1, 3),
                                         engine::AnimationCurve::Linear(0, 0, 1, -2)};
    // At 0.1 the ease gives 3 * 0.01 - 2 * 0.001 = 0.028, and the line gives 0.1 * -2 = -0.2.
    EXPECT_TRUE(VecNear(curves.Evaluate(0.1f), {0.028f, 3, -0.2f}, 1e-5f))
        << "eases in on x, straight on z";
}

TEST(AnimationClipTest, RotationsTakeTheShortWayRound) {
    AnimationClip::Track track{"", std::nullopt, {{0, Turn(0)}, {1, Turn(270)}}};
    // 270 degrees is the same turn as -90, so half way is -45 and not 135.
    EXPECT_TRUE(RotationNear(track.RotationAt(0.5f), Turn(-45), 1e-5f));
}

TEST(AnimationClipTest, RootDeltaFollowsLoopsAndHolds) {
    auto clip = [](bool loop, float degrees) {
        AnimationClip c("Walk", 1.0f, loop);
        c.SetRootMotion(animtest::Walk(1.0f, 1.0f, degrees));
        return c;
    };
    const AnimationClip walkLoop = clip(true, 0);
    const AnimationClip walkHold = clip(false, 0);
    const AnimationClip turnLoop = clip(true, 90);
    const float half = std::sqrt(0.5f) * 0.5f;  // 0.5 turned by 45 degrees, per axis

    struct Case {
        const char* name;
        const AnimationClip& clip;
        double from;
        double to;
        glm::vec3 position;
        float degrees;
    };
    // From 0.5 the root already faces 45 degrees, so the half unit left along z reads as (-half,
    // 0, half). Across the wrap, the next loop's half unit is turned by those 45 degrees to (half,
    // 0, half), and the sum is (0, 0, 2 * half).
    const Case cases[] = {
        {"inside one loop", walkLoop, 0.25, 0.75, {0, 0, 0.5f}, 0},
        {"across the wrap", walkLoop, 0.75, 1.25, {0, 0, 0.5f}, 0},
        {"three loops in one step", walkLoop, 0.5, 3.5, {0, 0, 3}, 0},
        {"hold reaches the end", walkHold, 0.75, 1.5, {0, 0, 0.25f}, 0},
        {"hold past the end", walkHold, 1.5, 2.0, {0, 0, 0}, 0},
        {"turning, whole clip", turnLoop, 0.0, 1.0, {0, 0, 1}, 90},
        {"turning, seen from the turned root", turnLoop, 0.5, 1.0, {-half, 0, half}, 45},
        {"turning across the wrap", turnLoop, 0.5, 1.5, {0, 0, 2 * half}, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AnimationClip::Placement delta = c.clip.RootDelta(c.from, c.to);
        EXPECT_TRUE(VecNear(delta.position, c.position, 1e-5f));
        EXPECT_TRUE(RotationNear(delta.rotation, Turn(c.degrees), 1e-5f));
    }
    EXPECT_TRUE(VecNear(AnimationClip("Still", 1, true).RootDelta(0, 0.5).position, {0, 0, 0}))
        << "no root track, no motion";
}

TEST(AnimationClipTest, BadLengthsAndRotationKeysAreLoggedAndFallBack) {
    // The capture comes before the clips because the constructor itself logs the bad length.
    engine::LogCapture log;
    AnimationClip negative("Broken", -1.0f, true);
    EXPECT_TRUE(log.ContainsError("\"Broken\" has length"));
    EXPECT_EQ(negative.length(), 0.0f);
    EXPECT_EQ(negative.LocalTime(3.7), 0.0f);
    EXPECT_EQ(negative.NormalizedTime(0.0), 1.0) << "a single pose has always played through";
    AnimationClip nan("Nan", std::numeric_limits<float>::quiet_NaN(), false);
    EXPECT_EQ(nan.length(), 0.0f);

    AnimationClip clip("Nod", 1.0f, false);
    // glm::quat takes w first. All zeros cannot be normalised and becomes the identity; w = 2 is
    // scaled down to it.
    clip.AddTrack({"Head", std::nullopt, {{0, glm::quat(0, 0, 0, 0)}, {1, glm::quat(2, 0, 0, 0)}}});
    EXPECT_TRUE(log.ContainsError("\"Head\" that is no rotation"));
    const AnimationClip::Track& track = clip.tracks().front();
    EXPECT_EQ(track.RotationAt(0), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(track.RotationAt(1), glm::quat(1, 0, 0, 0)) << "normalised, not a scaled turn";
}

}  // namespace
