/*
 * Plays animators through real engine steps and checks state, pose and root motion after them.
 * Most tests build a small controller in code, attach it to a tree from Character with Animate,
 * set bools and call Step; a bool changes the state only at the next step. Clip paths such as
 * "Body/Neck" refer to that tree, so its names and shape must stay in line with the clips. Many
 * clips hold or move the body at easily told positions, so the pose shows which state wrote it.
 */
#include "engine/anim/Animator.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/AnimTestSupport.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/RootMotion.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/util/Log.h"
#include "support/EngineFixture.h"
#include "support/HeapCounter.h"
#include "support/PlacementExpect.h"

namespace {

using animtest::Clip;
using animtest::Line;
using animtest::Still;
using animtest::Turn;
using engine::Animator;
using engine::AnimatorController;
using engine::Object;
using placement::RotationNear;
using placement::VecNear;

// Plays the receiver in the root motion tests: it keeps each motion it is handed and moves
// nothing, so an object that stays put shows that the receiver got the motion in its place.
class MotionRecorder : public engine::RootMotionReceiver {
public:
    std::vector<engine::RootMotion> received;

protected:
    void OnAnimatorMove(const engine::RootMotion& motion) override { received.push_back(motion); }
};

// Turns the neck after every Update, as the game's head-turning component does.
class NeckTurner : public engine::Component {
public:
    // Has to be set before the first step, since LateUpdate uses it unchecked.
    engine::Ref<Object> neck;

protected:
    void LateUpdate() override { neck->transform.SetLocalRotation(Turn(-30)); }
};

// Builds the character and the controllers that the tests share. Step and `engine` come from
// EngineTest.
class AnimatorTest : public testsupport::EngineTest {
protected:
    // Customer > Body > (Neck > Head, ArmL); the head rests half a unit up.
    Object& Character(const char* name = "Customer") {
        Object& root = engine.CreateObject(name);
        Object& body = engine.CreateChild(root, "Body");
        Object& neck = engine.CreateChild(body, "Neck");
        engine.CreateChild(neck, "Head").transform.SetLocalPosition({0, 0.5f, 0});
        engine.CreateChild(body, "ArmL");
        return root;
    }
    // These go by child index, so they depend on the order in which Character creates the parts:
    // under Body, Neck is 0 and ArmL is 1.
    static Object& Body(const Object& c) { return *c.GetChild(0); }
    static Object& Neck(const Object& c) { return *Body(c).GetChild(0); }
    static Object& Head(const Object& c) { return *Neck(c).GetChild(0); }
    static Object& Arm(const Object& c) { return *Body(c).GetChild(1); }

    // The controller is shared, so several animators can play the same one while each keeps its
    // own state and bools. The reference lasts as long as `o` keeps the component.
    static Animator& Animate(Object& o, std::shared_ptr<const AnimatorController> controller) {
        auto* animator = o.AddComponent<Animator>();
        animator->SetController(std::move(controller));
        return *animator;
    }

    // Idle holds the body at the origin, Walk one unit to the right: a step's pose names the
    // state that produced it.
    static std::shared_ptr<AnimatorController> IdleAndWalk() {
        // The first state added is the one an animator starts in. The transitions have no
        // duration, so the new state's pose is in place after the step that takes them.
        auto c = std::make_shared<AnimatorController>();
        c->AddBool("walking");
        c->AddState("Idle", Clip("Idle", 1, true, {Still("Body", glm::vec3(0))}));
        c->AddState("Walk", Clip("Walk", 1, true, {Still("Body", glm::vec3(1, 0, 0))}));
        c->AddTransition("Idle", "Walk", {{"walking", true}});
        c->AddTransition("Walk", "Idle", {{"walking", false}});
        return c;
    }
};

TEST_F(AnimatorTest, FromStateTransitionsFollowTheirBools) {
    auto c = IdleAndWalk();
    c->AddBool("hurry");
    c->AddState("Run", Clip("Run", 1, true, {Still("Body", glm::vec3(2, 0, 0))}));
    // Both conditions have to hold, so Run is reached only from Walk and only in a hurry.
    c->AddTransition("Walk", "Run", {{"walking", true}, {"hurry", true}});
    c->AddTransition("Run", "Idle", {{"walking", false}});
    Object& customer = Character();
    Animator& a = Animate(customer, c);

    Step();
    EXPECT_EQ(a.currentStateName(), "Idle");
    a.SetBool("hurry", true);
    Step(3);
    EXPECT_EQ(a.currentStateName(), "Idle") << "nothing leaves Idle on hurry alone";
    // With both bools now true, the first step goes from Idle to Walk and the next from Walk to
    // Run. The pose moves along with it, from x = 1 to x = 2.
    a.SetBool("walking", true);
    Step();
    EXPECT_EQ(a.currentStateName(), "Walk");
    EXPECT_TRUE(VecNear(Body(customer).transform.localPosition(), {1, 0, 0}));
    Step();
    EXPECT_EQ(a.currentStateName(), "Run") << "one transition a step; both conditions hold";
    EXPECT_TRUE(VecNear(Body(customer).transform.localPosition(), {2, 0, 0}));
    a.SetBool("walking", false);
    Step();
    EXPECT_EQ(a.currentStateName(), "Idle");
    EXPECT_TRUE(VecNear(Body(customer).transform.localPosition(), {0, 0, 0}));
}

TEST_F(AnimatorTest, AnyStateTransitionsLeaveWhateverPlaysButNeverRestartTheirTarget) {
    auto c = IdleAndWalk();
    c->AddBool("sitting");
    c->AddState("Sit", Clip("Sit", 1, true, {Still("Body", glm::vec3(0, -1, 0))}));
    // Added before Walk to Run, so it is tried first when both match.
    c->AddAnyStateTransition("Sit", {{"sitting", true}});
    c->AddTransition("Sit", "Idle", {{"sitting", false}});
    c->AddState("Run", Clip("Run", 1, true, {}));
    c->AddTransition("Walk", "Run", {{"walking", true}});  // matches too, but comes later
    Object& customer = Character();
    Animator& a = Animate(customer, c);

    a.SetBool("walking", true);
    Step();
    ASSERT_EQ(a.currentStateName(), "Walk");
    a.SetBool("sitting", true);
    Step();
    EXPECT_EQ(a.currentStateName(), "Sit") << "the first matching transition wins";
    // The step that enters Sit leaves it at time 0, so 29 more steps of 1/60 s make 29/60.
    // `sitting` stays true throughout: if the transition could enter its own target, the time
    // would keep going back to 0.
    Step(29);
    EXPECT_EQ(a.currentStateName(), "Sit");
    EXPECT_NEAR(a.normalizedTime(), 29.0f / 60.0f, 1e-4f) << "kept playing, not re-entered";

    a.SetBool("sitting", false);
    // Walking is cleared too, because Idle to Walk was added before the transition to Sit and
    // would win the next step.
    a.SetBool("walking", false);
    Step();
    ASSERT_EQ(a.currentStateName(), "Idle");
    a.SetBool("sitting", true);
    Step();
    EXPECT_EQ(a.currentStateName(), "Sit") << "from Idle as well";
    EXPECT_TRUE(VecNear(Body(customer).transform.localPosition(), {0, -1, 0}));
}

TEST_F(AnimatorTest, ExitTimeWaitsForOnePlayThroughThenForTheConditions) {
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("bored");
    // Half a second long and not looping, so the arm stays at 90 degrees after the end.
    c->AddState("Wave", Clip("Wave", 0.5f, false, {Still("Body/ArmL", std::nullopt, Turn(90))}));
    c->AddState("Idle", Clip("Idle", 1, true, {}));
    c->AddTransition("Wave", "Idle", {{"bored", true}}, {.hasExitTime = true});
    // Both animators play one controller. Setting `bored` on the first must not release the
    // second.
    Animator& early = Animate(Character("early"), c);
    Animator& late = Animate(Character("late"), c);
    early.SetBool("bored", true);

    // Three steps of 0.125 s make 0.375 s, short of the 0.5 s clip; the fourth reaches its end,
    // and the transition is taken in that same step.
    Step(3, 0.125f);
    EXPECT_EQ(early.currentStateName(), "Wave") << "bored, but the wave is not done";
    Step(1, 0.125f);
    EXPECT_EQ(early.currentStateName(), "Idle") << "0.5 s: played through once";
    // Twelve steps have now run: 1.5 s over a 0.5 s clip is 3 plays.
    Step(8, 0.125f);
    EXPECT_EQ(late.currentStateName(), "Wave");
    EXPECT_FLOAT_EQ(late.normalizedTime(), 3.0f) << "a held clip keeps counting";
    EXPECT_TRUE(RotationNear(Arm(late.object()).transform.localRotation(), Turn(90)));
    // The play through was done long ago, so the condition alone was missing and the next step
    // leaves.
    late.SetBool("bored", true);
    Step(1, 0.125f);
    EXPECT_EQ(late.currentStateName(), "Idle");
}

TEST_F(AnimatorTest, CrossFadeMidpointMixesBothPosesAndRestsWhatOnlyOneAnimates) {
    auto c = std::make_shared<AnimatorController>();
    // The two clips share only the body. Idle alone moves the head and Walk alone turns the arm,
    // which gives one part for each way a fade can mix.
    c->AddBool("walking");
    c->AddState("Idle", Clip("Idle", 1, true,
                             {Still("Body", glm::vec3(0), Turn(0)),
                              Still("Body/Neck/Head", glm::vec3(0, 1, 0))}));
    c->AddState("Walk", Clip("Walk", 1, true,
                             {Still("Body", glm::vec3(2, 0, 0), Turn(90)),
                              Still("Body/ArmL", std::nullopt, Turn(90, {1, 0, 0}))}));
    c->AddTransition("Idle", "Walk", {{"walking", true}}, {.duration = 0.5f});
    Object& customer = Character();
    Animator& a = Animate(customer, c);

    Step(1, 0.25f);
    EXPECT_TRUE(VecNear(Head(customer).transform.localPosition(), {0, 1, 0}));
    a.SetBool("walking", true);
    // The step that takes the transition starts the fade at weight 0, so the body is still where
    // Idle holds it, though the current state is already Walk.
    Step(1, 0.25f);
    EXPECT_TRUE(a.isInTransition());
    EXPECT_EQ(a.currentStateName(), "Walk");
    EXPECT_TRUE(VecNear(Body(customer).transform.localPosition(), {0, 0, 0})) << "fade starts";

    // 0.25 s into a 0.5 s fade is weight 0.5. The body is half way from 0 to 2 and at 45 of 90
    // degrees. The head is half way from Idle's 1 back to its rest at 0.5, so 0.75.
    Step(1, 0.25f);
    EXPECT_TRUE(VecNear(Body(customer).transform.localPosition(), {1, 0, 0}));
    EXPECT_TRUE(RotationNear(Body(customer).transform.localRotation(), Turn(45)));
    EXPECT_TRUE(VecNear(Head(customer).transform.localPosition(), {0, 0.75f, 0}))
        << "only Idle moves the head: it fades back towards where it rested";
    EXPECT_TRUE(RotationNear(Arm(customer).transform.localRotation(), Turn(45, {1, 0, 0})))
        << "only Walk turns the arm: it fades in from its rest";

    Step(1, 0.25f);
    EXPECT_FALSE(a.isInTransition());
    EXPECT_TRUE(VecNear(Body(customer).transform.localPosition(), {2, 0, 0}));
    EXPECT_TRUE(VecNear(Head(customer).transform.localPosition(), {0, 0.5f, 0}));
    // Once the fade is over, no playing track reaches the head, so a position set by hand has to
    // survive the next step.
    Head(customer).transform.SetLocalPosition({7, 7, 7});
    Step(1, 0.25f);
    EXPECT_EQ(Head(customer).transform.localPosition(), glm::vec3(7, 7, 7))
        << "what no playing state animates is left alone";
}

TEST_F(AnimatorTest, ClipsLoopOrHoldTheirLastPose) {
    struct Case {
        bool loop;
        float x;
    };
    // Six steps of 0.25 s are 1.5 plays of a 1 s clip. Looping, that is local time 0.5 and x = 2;
    // holding, it is the end and x = 4. The normalized time does not wrap in either case.
    for (const Case& tc : {Case{true, 2.0f}, Case{false, 4.0f}}) {
        SCOPED_TRACE(tc.loop ? "loop" : "hold");
        auto c = std::make_shared<AnimatorController>();
        c->AddState("Slide", Clip("Slide", 1, tc.loop, {Line("Body", 1, {0, 0, 0}, {4, 0, 0})}));
        Object& customer = Character();
        Animator& a = Animate(customer, c);
        Step(6, 0.25f);
        EXPECT_TRUE(VecNear(Body(customer).transform.localPosition(), {tc.x, 0, 0}));
        EXPECT_FLOAT_EQ(a.normalizedTime(), 1.5f);
        // Each round removes its character, so the next starts with a new tree and a new animator.
        engine.Destroy(&customer);
    }
}

TEST_F(AnimatorTest, PausedGameAndSpeedZeroFreezeThePose) {
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("freeze");
    c->AddState("Slide", Clip("Slide", 1, true, {Line("Body", 1, {0, 0, 0}, {4, 0, 0})}));
    // The last argument is the state's speed: at 0 the state never moves on from its start, x = 8.
    c->AddState("Frozen", Clip("Frozen", 1, true, {Line("Body", 1, {8, 0, 0}, {9, 0, 0})}), 0);
    c->AddState("Idle", Clip("Idle", 1, true, {}));
    c->AddTransition("Slide", "Frozen", {{"freeze", true}});
    c->AddTransition("Frozen", "Idle", {{"freeze", false}});
    Object& customer = Character();
    Animator& a = Animate(customer, c);
    Object& body = Body(customer);

    // Two steps of 0.25 s are half of the clip, so x = 2.
    Step(2, 0.25f);
    ASSERT_TRUE(VecNear(body.transform.localPosition(), {2, 0, 0}));
    engine::Time::SetTimeScale(0);
    a.SetBool("freeze", true);
    // No clip here writes this position, so it can only last if the animator leaves the body
    // alone.
    body.transform.SetLocalPosition({5, 5, 5});
    Step(10, 0.25f);
    EXPECT_EQ(body.transform.localPosition(), glm::vec3(5, 5, 5)) << "a paused game writes nothing";
    EXPECT_EQ(a.currentStateName(), "Slide") << "nor takes transitions";
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.5f);

    engine::Time::SetTimeScale(1);
    Step(1, 0.25f);
    EXPECT_EQ(a.currentStateName(), "Frozen");
    // One second at speed 1 would loop round to x = 8 too, so the check on the normalized time is
    // needed beside the one on the position.
    Step(4, 0.25f);
    EXPECT_TRUE(VecNear(body.transform.localPosition(), {8, 0, 0})) << "speed 0 holds the start";
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.0f);
    a.SetBool("freeze", false);
    Step(1, 0.25f);
    EXPECT_EQ(a.currentStateName(), "Idle") << "a frozen state still leaves on its transitions";
}

TEST_F(AnimatorTest, RootMotionGoesToTheReceiverOrOntoTheObjectOrNowhere) {
    auto c = std::make_shared<AnimatorController>();
    auto walk = Clip("Walk", 1, true, {});
    // One unit along the root's +z and a quarter turn, spread over one second.
    walk->SetRootMotion(animtest::Walk(1, 1, 90));
    c->AddState("Walk", walk);

    struct Case {
        const char* name;
        bool receiver;
        bool apply;
        glm::vec3 position;
        float degrees;
    };
    // Facing +x from (10, 0, 0): one play walks a unit along +x and turns a quarter more.
    const Case cases[] = {
        {"receiver takes it", true, true, {10, 0, 0}, 90},
        {"applied to the object", false, true, {11, 0, 0}, 180},
        {"ignored", false, false, {10, 0, 0}, 90},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        Object& customer = Character();
        customer.transform.SetLocalPosition({10, 0, 0});
        customer.transform.SetLocalRotation(Turn(90));
        Animator& a = Animate(customer, c);
        a.applyRootMotion = tc.apply;
        MotionRecorder* recorder = tc.receiver ? customer.AddComponent<MotionRecorder>() : nullptr;

        // Four steps of 0.25 s are one full play. Each step's motion has to be turned by where the
        // object faces by then, or the four parts would not add up to a straight unit.
        Step(4, 0.25f);
        EXPECT_TRUE(VecNear(customer.transform.localPosition(), tc.position));
        EXPECT_TRUE(RotationNear(customer.transform.localRotation(), Turn(tc.degrees)));
        if (recorder != nullptr) {
            ASSERT_EQ(recorder->received.size(), 4u);
            // The first quarter: a quarter unit forward, which the parent sees along +x.
            EXPECT_TRUE(VecNear(recorder->received[0].deltaPosition, {0.25f, 0, 0}));
            // A quarter of the 90 degree turn.
            EXPECT_TRUE(RotationNear(recorder->received[0].deltaRotation, Turn(22.5f)));
        }
        engine.Destroy(&customer);
    }
}

TEST_F(AnimatorTest, TheReceiverIsLookedUpAgainWhenComponentsChange) {
    auto c = std::make_shared<AnimatorController>();
    auto walk = Clip("Walk", 1, true, {});
    walk->SetRootMotion(animtest::Walk(1, 1));
    c->AddState("Walk", walk);
    Object& customer = Character();
    Animator& a = Animate(customer, c);
    a.applyRootMotion = true;
    // The object is not turned and neither is this walk, so each applied step of 0.25 s adds 0.25
    // to z and a step that goes to a receiver adds nothing.
    auto z = [&] { return customer.transform.localPosition().z; };

    Step(1, 0.25f);
    EXPECT_NEAR(z(), 0.25f, 1e-5f);
    // The animator has already run a step without a receiver, so an answer kept from that step
    // would miss this one.
    auto* recorder = customer.AddComponent<MotionRecorder>();
    Step(1, 0.25f);
    EXPECT_NEAR(z(), 0.25f, 1e-5f) << "a receiver added later takes over";
    EXPECT_EQ(recorder->received.size(), 1u);
    recorder->SetEnabled(false);
    Step(1, 0.25f);
    EXPECT_NEAR(z(), 0.5f, 1e-5f) << "a disabled receiver takes nothing";
    recorder->SetEnabled(true);
    Step(1, 0.25f);
    EXPECT_NEAR(z(), 0.5f, 1e-5f) << "enabled again, it takes the step";
    // The two steps after this both have to move the object, from 0.5 to 1.0: the receiver must be
    // passed over at once, and still be after it is gone.
    engine.Destroy(recorder);
    Step(2, 0.25f);
    EXPECT_NEAR(z(), 1.0f, 1e-5f) << "a receiver whose destroy is pending takes nothing";
}

TEST_F(AnimatorTest, ADestroyedPartIsSkipped) {
    auto c = std::make_shared<AnimatorController>();
    // Two of the three tracks belong to the neck and the head below it, so destroying the neck
    // takes the targets of both.
    c->AddState("Nod", Clip("Nod", 1, true,
                            {Line("Body", 1, {0, 0, 0}, {4, 0, 0}),
                             Still("Body/Neck", std::nullopt, Turn(10)),
                             Still("Body/Neck/Head", glm::vec3(0, 2, 0))}));
    Object& customer = Character();
    Animate(customer, c);
    // This step lets the animator find its parts before one of them goes away.
    Step(1, 0.25f);
    engine.Destroy(&Neck(customer));
    // Three steps in all are 0.75 s, so the body is at 0.75 * 4 = 3. The arm is its only child
    // left.
    Step(2, 0.25f);
    EXPECT_EQ(Body(customer).childCount(), 1u);
    EXPECT_TRUE(VecNear(Body(customer).transform.localPosition(), {3, 0, 0}))
        << "the rest plays on";
}

TEST_F(AnimatorTest, APathThatLeadsNowhereIsLoggedOnceAndItsTrackIgnored) {
    engine::LogCapture log;
    auto c = IdleAndWalk();
    // "Neck" is not directly below the customer: paths start at the animated object.
    auto idle = Clip("Idle", 1, true, {Still("Body/Tail", glm::vec3(1)), Still("Neck", {})});
    // Comes after the two bad tracks, so it plays only if each of those is skipped by itself and
    // not the whole clip.
    idle->AddTrack(Still("Body", glm::vec3(0, 3, 0)));
    // Repeats Idle's bad path in another clip: the count of one below shows that the report is
    // kept for the path, not for each clip or state.
    auto walk = Clip("Walk", 1, true, {Still("Body/Tail", glm::vec3(2))});
    auto mixed = std::make_shared<AnimatorController>();
    mixed->AddBool("walking");
    mixed->AddState("Idle", idle);
    mixed->AddState("Walk", walk);
    mixed->AddTransition("Idle", "Walk", {{"walking", true}});
    Object& customer = Character();
    Animator& a = Animate(customer, mixed);

    Step(5);
    a.SetBool("walking", true);
    Step(5);
    int tailErrors = 0;
    for (const auto& e : log.Entries()) {
        tailErrors += e.message.find("\"Body/Tail\"") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(tailErrors, 1);
    EXPECT_TRUE(log.ContainsError("animates \"Neck\", which is not below \"Customer\""));
    EXPECT_EQ(a.currentStateName(), "Walk");
    EXPECT_TRUE(VecNear(Body(customer).transform.localPosition(), {0, 3, 0}))
        << "Idle's good track played; Walk has none for the body";
}

TEST_F(AnimatorTest, UnknownParametersAreLoggedOncePerNameAndReadAsFalse) {
    engine::LogCapture log;
    Object& customer = Character();
    Animator& a = Animate(customer, IdleAndWalk());
    // Four calls use two unknown names, by setting as well as by reading, and the log has to end
    // up with one entry for each name.
    a.SetBool("walkng", true);
    a.SetBool("walkng", false);
    EXPECT_FALSE(a.GetBool("walkng"));
    EXPECT_FALSE(a.GetBool("running"));
    EXPECT_EQ(log.Entries().size(), 2u);
    EXPECT_TRUE(log.ContainsError("no bool parameter \"walkng\""));
    EXPECT_TRUE(log.ContainsError("no bool parameter \"running\""));

    EXPECT_FALSE(a.GetBool("walking")) << "its default";
    a.SetBool("walking", true);
    EXPECT_TRUE(a.GetBool("walking"));
    // Has no controller at all, and the step below must still run with it in the scene.
    Animator& bare = *engine.CreateObject("bare").AddComponent<Animator>();
    bare.SetBool("walking", true);
    EXPECT_FALSE(bare.GetBool("walking")) << "no controller: every name is unknown";
    Step();
    EXPECT_EQ(bare.currentStateName(), "");
}

TEST_F(AnimatorTest, ACopiedAnimatorAnimatesTheCopysParts) {
    Object& original = Character();
    Animator& a = Animate(original, IdleAndWalk());
    Step();  // bound to the original's parts
    // The template covers the other way to copy: its animator has a controller but may not have
    // run a step before it is instantiated.
    engine.RegisterTemplate("Prefabs/Test/Customer", [&](Object& root) {
        Object& body = engine.CreateChild(root, "Body");
        engine.CreateChild(body, "Neck");
        Animate(root, IdleAndWalk());
    });

    Object& copy = engine.Instantiate(original);
    Object& fromTemplate = engine.Instantiate(*engine.LoadTemplate("Prefabs/Test/Customer"));
    // Only the two copies walk. If a copy still wrote to the original's parts, the original's body
    // would leave the origin while its own animator stays in Idle.
    copy.GetComponent<Animator>()->SetBool("walking", true);
    fromTemplate.GetComponent<Animator>()->SetBool("walking", true);
    Step();
    EXPECT_EQ(a.currentStateName(), "Idle");
    EXPECT_TRUE(VecNear(Body(original).transform.localPosition(), {0, 0, 0}));
    EXPECT_TRUE(VecNear(Body(copy).transform.localPosition(), {1, 0, 0}));
    EXPECT_TRUE(VecNear(Body(fromTemplate).transform.localPosition(), {1, 0, 0}));
}

TEST_F(AnimatorTest, ALateUpdateComponentOverridesTheNeck) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Look", Clip("Look", 1, true,
                             {Still("Body/Neck", std::nullopt, Turn(40)),
                              Still("Body", glm::vec3(0, 1, 0))}));
    Object& customer = Character();
    // Added first, so it would run first were the animator late as well.
    customer.AddComponent<NeckTurner>()->neck = Neck(customer).ref();
    Animate(customer, c);
    // In each step the clip turns the neck to 40 degrees and LateUpdate then sets -30, so -30 has
    // to be what remains. The body shows that the clip is still playing.
    Step(3);
    EXPECT_TRUE(RotationNear(Neck(customer).transform.localRotation(), Turn(-30)));
    EXPECT_TRUE(VecNear(Body(customer).transform.localPosition(), {0, 1, 0}));
}

TEST_F(AnimatorTest, SteadyStepsAllocateNothing) {
    auto c = IdleAndWalk();
    // Several keys, a moving body and root motion make the sampling do more than hold one pose.
    auto walk = Clip("Stroll", 1, true,
                     {Line("Body", 1, {0, 0, 0}, {1, 0, 0}),
                      {"Body/Neck", std::nullopt, {{0, Turn(0)}, {0.5f, Turn(20)}, {1, Turn(0)}}}});
    walk->SetRootMotion(animtest::Walk(1, 1, 30));
    c->AddState("Stroll", walk);
    // Takes the same condition as Idle to Walk, so a walking character passes through Walk into
    // Stroll with a fade, and fades back to Idle when it stops.
    c->AddTransition("Walk", "Stroll", {{"walking", true}}, {.duration = 0.3f});
    c->AddTransition("Stroll", "Idle", {{"walking", false}}, {.duration = 0.3f});
    std::vector<Animator*> animators;
    for (int i = 0; i < 4; ++i) {
        Object& customer = Character();
        animators.push_back(&Animate(customer, c));
        // The even ones apply root motion, the second ignores it and the last one hands it to a
        // receiver, so all three ways are measured.
        animators.back()->applyRootMotion = i % 2 == 0;
        if (i == 3) {
            // At most 245 steps run, so with this room the recorder's own vector never grows and
            // cannot be counted against the animator.
            customer.AddComponent<MotionRecorder>()->received.reserve(1000);
        }
    }
    // Allocations of the first steps, such as finding the parts, are let through before the count
    // begins.
    Step(5);

    const std::uint64_t before = testsupport::HeapAllocations();
    for (int frame = 0; frame < 240; ++frame) {
        for (Animator* a : animators) {
            // 60 frames walking and 30 standing, over and over: 240 frames cover several changes
            // of state, and a 0.3 s fade of 18 frames fits into either stretch.
            a->SetBool("walking", frame % 90 < 60);
        }
        Step();
    }
    EXPECT_EQ(testsupport::HeapAllocations() - before, 0u);
}

}  // namespace
