/*
 * Reads clip and controller documents from text and checks the objects they become, then plays the
 * shipped character controller in a running engine. The parsing tests go through Read and
 * ReadController; the latter gives the reader a lookup that knows one clip, "Swing", so state
 * clips resolve without files. Fault tests expect a null result and a message with the path to the
 * faulty value. The shipped tests load by name through engine::Animations and step an animator to
 * see what it plays.
 */
#include "engine/anim/AnimationDocuments.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/util/Log.h"
#include "support/EngineFixture.h"
#include "support/PlacementExpect.h"

namespace {

using engine::AnimationClip;
using engine::AnimatorController;
using placement::VecNear;

// Each key is [time, [x, y, z]], with rotations in degrees. The comment line inside the text is
// part of what the reader has to accept.
constexpr const char* swing = R"({
    // An arm swinging forward and back, the body bobbing.
    "length": 1.0, "loop": true,
    "tracks": [
        { "path": "Body/ArmL", "rotation": [[0, [40, 0, 0]], [0.5, [-40, 0, 0]], [1, [40, 0, 0]]] },
        { "path": "Body", "position": [[0, [0, 1, 0]], [0.5, [0, 1.2, 0]], [1, [0, 1, 0]]] }
    ],
    "root": { "position": [[0, [0, 0, 0]], [1, [0, 0, 2]]] }
})";

// The reader gets a string to write to in any case, so tests of good documents can leave `fault`
// out.
std::shared_ptr<const AnimationClip> Read(const char* text, std::string* fault = nullptr) {
    std::string ignored;
    return engine::ReadAnimationClip("Swing", text, fault != nullptr ? fault : &ignored);
}

TEST(AnimationDocuments, AClipReadsItsTracksKeysAndRoot) {
    const auto clip = Read(swing);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "Swing");
    EXPECT_FLOAT_EQ(clip->length(), 1.0f);
    // The count is asserted because the lines below index into the tracks.
    ASSERT_EQ(clip->tracks().size(), 2u);
    EXPECT_EQ(clip->tracks()[0].path, "Body/ArmL");
    // The key at 0.5 turns the arm by -40 degrees about x, which lifts +z: y becomes sin 40 and z
    // becomes cos 40.
    const glm::vec3 forward = clip->tracks()[0].RotationAt(0.5f) * glm::vec3(0, 0, 1);
    EXPECT_TRUE(VecNear(
        forward, glm::vec3(0, std::sin(glm::radians(40.0f)), std::cos(glm::radians(40.0f)))));
    // 0.25 is half way between the keys at 0 and 0.5, so y is half way from 1 to 1.2.
    EXPECT_TRUE(VecNear(clip->tracks()[1].position->Evaluate(0.25f), {0, 1.1f, 0}));
    // Looping: a second and a half of play moves the root three quarters of the way twice over.
    EXPECT_TRUE(VecNear(clip->RootDelta(0.0, 1.5).position, {0, 0, 3}));
}

TEST(AnimationDocuments, FaultsNameTheirPlaceAndGiveNoClip) {
    struct Case {
        const char* text;
        const char* fault;
    };
    // Paths count from 0: /tracks/0/rotation/0/1 is the first track, its first rotation key and
    // that key's second element, the angles. In the falling times case the path ends in /1/0, the
    // time of the second key, because 0.2 comes after 0.5.
    const Case cases[] = {
        {"{", "/: not valid JSON"},
        {R"({"loop": true, "tracks": []})", "/length: a clip needs its length"},
        {R"({"length": -1, "tracks": []})", "/length: a length is 0 or more"},
        {R"({"length": 1})", "/tracks: a clip needs"},
        {R"({"length": 1, "tracks": [], "speed": 2})", "/speed: unknown key"},
        {R"({"length": 1, "tracks": [{"path": "A"}]})", "/tracks/0: a track animates"},
        {R"({"length": 1, "tracks": [{"path": "A", "rotation": [[0, [1, 2]]]}]})",
         "/tracks/0/rotation/0/1: expected [x, y, z]"},
        {R"({"length": 1, "tracks": [{"rotation": [[0.5, [0,0,0]], [0.2, [0,0,0]]]}]})",
         "/tracks/0/rotation/1/0: key times start at 0 or later and never fall"},
        {R"({"length": 1, "tracks": [], "root": {"path": "A", "position": [[0, [0,0,0]]]}})",
         "/root/path: unknown key"},
        {R"({"length": 1, "tracks": [7]})", "/tracks/0: a track is an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The expected text is only a part of the message, so wording after it can change without
        // breaking the test.
        std::string fault;
        EXPECT_EQ(Read(c.text, &fault), nullptr);
        EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
    }
}

// "Idle" has no clip and the second transition has no "from"; both are allowed, and the test below
// checks what they turn into.
constexpr const char* character = R"({
    "parameters": [ { "name": "Walking" }, { "name": "Sitting", "default": false } ],
    "states": [ { "name": "Idle" }, { "name": "Walk", "clip": "Swing", "speed": 1.5 } ],
    "transitions": [
        { "from": "Idle", "to": "Walk", "when": { "Walking": true }, "duration": 0.25 },
        { "to": "Idle", "when": { "Walking": false } }
    ]
})";

std::shared_ptr<const AnimatorController> ReadController(const char* text, std::string* fault) {
    // A null from this lookup is how the reader learns that a clip does not exist; it reports that
    // at the state's "clip".
    return engine::ReadAnimatorController(
        text, [](const std::string& name) { return name == "Swing" ? Read(swing) : nullptr; },
        fault);
}

TEST(AnimationDocuments, AControllerReadsParametersStatesAndTransitions) {
    std::string fault;
    const auto controller = ReadController(character, &fault);
    ASSERT_NE(controller, nullptr) << fault;
    ASSERT_EQ(controller->parameters().size(), 2u);
    EXPECT_EQ(controller->parameters()[1].name, "Sitting");
    ASSERT_EQ(controller->states().size(), 2u);
    // A state without a clip is kept with a null pointer, so code that plays states has to allow
    // for it.
    EXPECT_EQ(controller->states()[0].clip, nullptr);
    EXPECT_EQ(controller->states()[1].clip->name(), "Swing");
    EXPECT_FLOAT_EQ(controller->states()[1].speed, 1.5f);
    ASSERT_EQ(controller->transitions().size(), 2u);
    // The reader turns state names into indexes in document order, so "Idle" is 0.
    EXPECT_EQ(controller->transitions()[0].from, 0u);
    EXPECT_FLOAT_EQ(controller->transitions()[0].timing.duration, 0.25f);
    EXPECT_EQ(controller->transitions()[1].from, AnimatorController::anyState);
    // Conditions hold a parameter index and the wanted value: parameter 0, "Walking", has to be
    // false.
    EXPECT_EQ(controller->transitions()[1].conditions,
              (std::vector<std::pair<std::size_t, bool>>{{0, false}}));
}

TEST(AnimationDocuments, ControllerFaultsNameTheirPlace) {
    struct Case {
        const char* text;
        const char* fault;
    };
    // The two "Run" cases differ in one thing: the second declares the parameter, which gets the
    // reader past the name check and on to the value, where 1 is no bool.
    const Case cases[] = {
        {R"({"states": []})", "/states: a controller needs at least one state"},
        {R"({"states": [{"name": "A", "clip": "Nope"}]})", "/states/0/clip: no clip"},
        {R"({"states": [{"name": "A"}], "transitions": [{"to": "B"}]})",
         "/transitions/0/to: no state \"B\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"to": "A", "when": {"Run": true}}]})",
         "/transitions/0/when/Run: no bool parameter"},
        {R"({"parameters": [{"name": "Run"}], "states": [{"name": "A"}],
             "transitions": [{"to": "A", "when": {"Run": 1}}]})",
         "/transitions/0/when/Run: expected true or false"},
        {R"({"states": [{"name": "A", "speed": -1}]})", "/states/0/speed: a speed is 0 or more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string fault;
        EXPECT_EQ(ReadController(c.text, &fault), nullptr);
        EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
    }
}

// Gives these tests a suite name of their own over EngineTest, whose `engine` and Step they use.
class ShippedAnimationsTest : public testsupport::EngineTest {};

// The characters' controller: the bools the customers drive, each leading to a state that plays.
TEST_F(ShippedAnimationsTest, TheCharacterControllerTurnsItsBoolsIntoClips) {
    const auto controller = engine::Animations::Controller("Character");
    ASSERT_NE(controller, nullptr);
    // The second request has to return the same object, so animators asking by name share one
    // controller.
    EXPECT_EQ(controller, engine::Animations::Controller("Character"));
    for (const char* name : {"Walking", "Sitting", "Talking"}) {
        EXPECT_TRUE(controller->ParameterIndex(name)) << name;
    }
    for (const auto& state : controller->states()) {
        // The reader accepts states without a clip, so a shipped state that lost its clip would
        // show up only here.
        EXPECT_NE(state.clip, nullptr) << state.name;
    }

    engine::Object& person = engine.CreateObject("Person");
    engine.CreateChild(person, "Hips");
    auto* animator = person.AddComponent<engine::Animator>();
    animator->SetController(controller);
    struct Case {
        bool walking, sitting, talking;
        const char* state;
    };
    // The cases share one animator, so each starts in the state the last one left. Walking wins
    // over the other two bools; without it, sitting decides between "Talk" and "StandTalk".
    const Case cases[] = {
        {true, false, false, "Walk"}, {false, true, false, "Sit"},
        {false, true, true, "Talk"},  {false, false, true, "StandTalk"},
        {true, true, true, "Walk"},   {false, false, false, "Idle"},
    };
    for (const Case& c : cases) {
        animator->SetBool("Walking", c.walking);
        animator->SetBool("Sitting", c.sitting);
        animator->SetBool("Talking", c.talking);
        // Sixty steps leave room for several transitions in a row and for their fades.
        Step(60);
        EXPECT_EQ(animator->currentStateName(), c.state);
    }
}

// A name with no document, or one whose clip has a fault, is logged once and plays nothing.
TEST_F(ShippedAnimationsTest, AMissingControllerIsLoggedOnceAndLeavesTheAnimatorStill) {
    engine::LogCapture log;
    // The second request has to fail as quietly as a success would be repeated, which the count
    // below checks.
    EXPECT_EQ(engine::Animations::Controller("NoSuchController"), nullptr);
    EXPECT_EQ(engine::Animations::Controller("NoSuchController"), nullptr);
    std::size_t reports = 0;
    for (const auto& entry : log.Entries()) {
        reports +=
            entry.message.find("animations/controllers/NoSuchController") != std::string::npos ? 1
                                                                                               : 0;
    }
    EXPECT_EQ(reports, 1u);

    engine::Object& person = engine.CreateObject("Person");
    engine::Object& hips = engine.CreateChild(person, "Hips");
    // A height that is not zero would show if the animator wrote a default pose.
    hips.transform.SetLocalPosition({0, 0.9f, 0});
    auto* animator = person.AddComponent<engine::Animator>();
    // This passes a null controller, which has to leave the animator without a state and not stop
    // the steps.
    animator->SetController(engine::Animations::Controller("NoSuchController"));
    Step(5);
    EXPECT_EQ(animator->currentStateName(), "");
    EXPECT_EQ(hips.transform.localPosition(), glm::vec3(0, 0.9f, 0));
}

}  // namespace
