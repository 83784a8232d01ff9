/*
 * Checks two components that work on the Animator of their own object: AnimatorHelper, which lets
 * events set bool parameters by name, and RootMotionManager, which discards root motion and eases
 * the object back to its parent. The tests build small objects and controllers, advance frames
 * with Step, and read parameters, state names and transforms. A bool changes at once when the
 * helper is called, while the state and pose follow in a later step. For objects without an
 * animator the tests read the captured log.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimTestSupport.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/events/Event.h"
#include "engine/util/Log.h"
#include "game/common/AnimatorHelper.h"
#include "game/common/EventAfterTime.h"
#include "game/common/RootMotionManager.h"
#include "support/EngineFixture.h"
#include "support/PlacementExpect.h"

namespace {

using animtest::Clip;
using animtest::Still;
using animtest::Turn;
using engine::Animator;
using engine::AnimatorController;
using engine::Object;
using placement::RotationNear;
using placement::VecNear;

class AnimatorAdaptersTest : public testsupport::EngineTest {
protected:
    // Seated holds the customer's body low; the customer starts standing.
    static std::shared_ptr<const AnimatorController> Seating() {
        // The two poses differ only in the height of Body, 1 against 0.5, so a test can tell from
        // the child's position which state was applied.
        auto c = std::make_shared<AnimatorController>();
        c->AddBool("sitting");
        c->AddState("Stand", Clip("Stand", 1, true, {Still("Body", glm::vec3(0, 1, 0))}));
        c->AddState("Sit", Clip("Sit", 1, true, {Still("Body", glm::vec3(0, 0.5f, 0))}));
        c->AddTransition("Stand", "Sit", {{"sitting", true}});
        c->AddTransition("Sit", "Stand", {{"sitting", false}});
        return c;
    }

    // The child has the name that the clips animate; under another name the poses would have no
    // object to move.
    Object& Customer() {
        Object& customer = engine.CreateObject("Customer");
        engine.CreateChild(customer, "Body");
        customer.AddComponent<Animator>()->SetController(Seating());
        return customer;
    }
};

TEST_F(AnimatorAdaptersTest, AnimatorHelperFlipsTheBoolsOfConfiguredListeners) {
    Object& customer = Customer();
    auto* helper = customer.AddComponent<AnimatorHelper>();
    Animator& animator = *customer.GetComponent<Animator>();
    // A timer that seats the customer, wired as a scene would wire it.
    auto* timer = engine.CreateObject("timer").AddComponent<EventAfterTime>();
    timer->timeToCall = 0.1f;
    // The two wirings differ in where the name comes from: this call fixes "sitting" in the
    // lambda, while the listener on stand receives the string passed to Invoke.
    timer->onCall.AddConfiguredCall(engine::Ref<AnimatorHelper>(helper),
                                    [](AnimatorHelper& h) { h.SetBoolToTrue("sitting"); });
    engine::Event<std::string> stand;
    stand.AddConfiguredListener(engine::Ref<AnimatorHelper>(helper),
                                &AnimatorHelper::SetBoolToFalse);

    // Three default steps stay short of the 0.1 set on the timer; the five that follow take it
    // past that time.
    Step(3);
    EXPECT_FALSE(animator.GetBool("sitting"));
    Step(5);
    EXPECT_TRUE(animator.GetBool("sitting"));
    // Gives the animator a further frame to take the transition and write the pose, in case the
    // timer fired late in the previous steps.
    Step();
    EXPECT_EQ(animator.currentStateName(), "Sit");
    EXPECT_TRUE(VecNear(customer.GetChild(0)->transform.localPosition(), {0, 0.5f, 0}));

    // Invoke runs the listener immediately, so the bool is checked without a step; only the state
    // needs one.
    stand.Invoke("sitting");
    EXPECT_FALSE(animator.GetBool("sitting"));
    Step();
    EXPECT_EQ(animator.currentStateName(), "Stand");
}

TEST_F(AnimatorAdaptersTest, ACopiedHelperSetsTheCopysAnimator) {
    Object& customer = Customer();
    customer.AddComponent<AnimatorHelper>();
    // The copy has to work on its own animator. A helper that kept the original's reference would
    // seat the original customer, which the last line rules out.
    Object& copy = engine.Instantiate(customer);
    copy.GetComponent<AnimatorHelper>()->SetBoolToTrue("sitting");
    EXPECT_TRUE(copy.GetComponent<Animator>()->GetBool("sitting"));
    EXPECT_FALSE(customer.GetComponent<Animator>()->GetBool("sitting"));
}

TEST_F(AnimatorAdaptersTest, AnimatorHelperWithoutAnAnimatorLogsOnceAndDoesNothing) {
    engine::LogCapture log;
    Object& waiter = engine.CreateObject("Waiter");
    auto* helper = waiter.AddComponent<AnimatorHelper>();
    helper->SetBoolToTrue("sitting");
    helper->SetBoolToFalse("sitting");
    // Two calls and a frame must still leave a single entry, so the helper cannot report the
    // missing animator again on each use.
    Step();
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_TRUE(log.ContainsError("AnimatorHelper on \"Waiter\" has no animator"));
}

TEST_F(AnimatorAdaptersTest, RootMotionManagerDropsTheMotionAndEasesBackToTheParent) {
    Object& table = engine.CreateObject("Table");
    Object& customer = engine.CreateChild(table, "Customer");
    engine.CreateChild(customer, "Body");
    auto c = std::make_shared<AnimatorController>();
    auto walk = Clip("Walk", 1, true, {});
    // Gives the clip root motion that would move and turn the customer if it were applied; the
    // positions expected below contain none of it.
    walk->SetRootMotion(animtest::Walk(1, 4, 90));
    c->AddState("Walk", walk);
    auto* animator = customer.AddComponent<Animator>();
    animator->SetController(c);
    animator->applyRootMotion = true;  // the manager takes precedence
    customer.AddComponent<RootMotionManager>();
    // Local position zero with no rotation is the parent's own placement, so these values are the
    // distance and turn still to be undone.
    customer.transform.SetLocalPosition({4, 0, 0});
    customer.transform.SetLocalRotation(Turn(90));

    // A step of 0.25 removes a quarter of what remains: 4 * 0.75 = 3 for the position and 90 *
    // 0.75 = 67.5 degrees for the rotation.
    Step(1, 0.25f);
    EXPECT_TRUE(VecNear(customer.transform.localPosition(), {3, 0, 0}));
    EXPECT_TRUE(RotationNear(customer.transform.localRotation(), Turn(67.5f)))
        << "a quarter of the way back along the slerp";
    // The fraction applies to the remaining distance, 3 * 0.75 = 2.25; a constant speed would have
    // given 2.
    Step(1, 0.25f);
    EXPECT_TRUE(VecNear(customer.transform.localPosition(), {2.25f, 0, 0}));
}

TEST_F(AnimatorAdaptersTest, RootMotionManagerWithoutAnAnimatorIsReported) {
    engine::LogCapture log;
    // No step follows, so the missing animator has to be reported by the time AddComponent
    // returns.
    engine.CreateObject("Chair").AddComponent<RootMotionManager>();
    EXPECT_TRUE(log.ContainsError("RootMotionManager on \"Chair\" has no animator"));
}

}  // namespace
