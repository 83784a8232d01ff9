// Each kind of document fault names the file and the JSON pointer, and the scene does not load:
// the one loaded before stays, and nothing of the faulty one is left.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/documents/DocumentFixture.h"

namespace {

using doctest::DocumentTest;

// Holds one row of the table: the documents to write before loading, and the error the log must
// then hold. `files` is a list because some rows need templates beside the scene. Paths leave out
// the assets folder and the extension, since Put adds both.
struct FaultCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    // Documents besides scenes/Good; scenes/Bad is the one loaded.
    std::vector<std::pair<std::string, std::string>> files;
    // May be just a part of the logged message. FaultInsideATemplate stops after the property's
    // name, for instance, while UnknownProperty also asks for the "of Probe" that follows it.
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it, a
// failing row would be shown as a dump of the struct's bytes.
void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

// A scene whose first object is made before its fault is met, so throwing it away is seen.
std::string Bad(const std::string& objects) {
    // Half is always /objects/0, so the object a case passes in lands at /objects/1. A case may
    // pass several, parted by commas: NoComponentAtPath passes Plain and X, which makes X
    // /objects/2 in its expected pointer.
    return R"({ "objects": [ { "name": "Half", "components": [ { "type": "Probe" } ] }, )" +
           objects + " ] }";
}

// Serves the rows about overrides and childrenUnder. The root Widget has no component of its own
// and only its child Knob has a Probe, so changing Probe.count on the root finds the object but no
// Probe. No object is called Dial or Slot, which gives those rows their missing paths.
const char* const widget = R"({ "objects": [ { "name": "Widget", "children": [
    { "name": "Knob", "components": [ { "type": "Probe" } ] } ] } ] })";

// Pointers count from zero: in BadCurveKey, curve/1 is the second key, [1, 2, 3], whose three
// numbers fit neither the two-number nor the four-number form. The file named is the one where the
// fault lies, which need not be the scene. In CycleOfTemplates the scene uses Loop/A, A holds B,
// and B asks for A again, so the error points at the child in B.json that closes the loop. NotJson
// doesn't use Bad, because its text has to break off before the document is complete.
const FaultCase faultCases[] = {
    {"UnknownComponentType",
     {{"scenes/Bad", Bad(R"({ "name": "X", "components": [ { "type": "Nothing" } ] })")}},
     "assets/scenes/Bad.json: /objects/1/components/0/type: unknown component type \"Nothing\""},
    {"UnknownProperty",
     {{"scenes/Bad",
       Bad(R"({ "name": "X", "components": [ { "type": "Probe", "colour": 1 } ] })")}},
     "assets/scenes/Bad.json: /objects/1/components/0/colour: unknown property \"colour\" of "
     "Probe"},
    {"UnknownNestedProperty",
     {{"scenes/Bad",
       Bad(R"({ "name": "X", "components": [ { "type": "Probe", "tuning": { "inner": { "width": 1 } } } ] })")}},
     "assets/scenes/Bad.json: /objects/1/components/0/tuning/inner/width: unknown property "
     "\"width\" "
     "of Probe.tuning.inner"},
    {"WrongValueType",
     {{"scenes/Bad",
       Bad(R"({ "name": "X", "components": [ { "type": "Probe", "count": "three" } ] })")}},
     "assets/scenes/Bad.json: /objects/1/components/0/count: expected a whole number, got "
     "\"three\""},
    {"WrongVectorLength",
     {{"scenes/Bad",
       Bad(R"({ "name": "X", "components": [ { "type": "Probe", "v3": [1, 2] } ] })")}},
     "assets/scenes/Bad.json: /objects/1/components/0/v3: expected [x, y, z], got [1,2]"},
    {"BadColour",
     {{"scenes/Bad",
       Bad(R"({ "name": "X", "components": [ { "type": "Probe", "v4": "#12345" } ] })")}},
     "assets/scenes/Bad.json: /objects/1/components/0/v4: expected a colour \"#RRGGBB\" or "
     "\"#RRGGBBAA\", got \"#12345\""},
    {"UnknownEnumName",
     {{"scenes/Bad",
       Bad(R"({ "name": "X", "components": [ { "type": "Probe", "mood": "Angry" } ] })")}},
     "assets/scenes/Bad.json: /objects/1/components/0/mood: expected one of Calm, Busy, got "
     "\"Angry\""},
    {"BadCurveKey",
     {{"scenes/Bad",
       Bad(R"({ "name": "X", "components": [ { "type": "Probe", "curve": [[0, 1], [1, 2, 3]] } ] })")}},
     "assets/scenes/Bad.json: /objects/1/components/0/curve/1: expected a key [time, value] or "
     "[time, value, inTangent, outTangent]"},
    {"MissingPicture",
     {{"scenes/Bad",
       Bad(R"({ "name": "X", "components": [ { "type": "Probe", "picture": "Pictures/None" } ] })")}},
     "assets/scenes/Bad.json: /objects/1/components/0/picture: no picture at \"Pictures/None\""},
    {"MissingSound",
     {{"scenes/Bad",
       Bad(R"({ "name": "X", "components": [ { "type": "Probe", "sound": "Audio/None" } ] })")}},
     "assets/scenes/Bad.json: /objects/1/components/0/sound: no sound at \"Audio/None\""},
    {"NoObjectAtPath",
     {{"scenes/Bad",
       Bad(R"({ "name": "X", "components": [ { "type": "Probe", "other": "Panels/Pause" } ] })")}},
     "assets/scenes/Bad.json: /objects/1/components/0/other: no object at \"Panels/Pause\""},
    {"NoComponentAtPath",
     {{"scenes/Bad",
       Bad(R"({ "name": "Plain" }, { "name": "X", "components": [ { "type": "Probe", "peer": "/Plain" } ] })")}},
     "assets/scenes/Bad.json: /objects/2/components/0/peer: no Probe on the object at \"/Plain\""},
    {"UnknownMethod",
     {{"scenes/Bad",
       Bad(R"({ "name": "X", "listeners": [ { "event": "Probe.onPoke", "call": "Probe.Jump" } ] })")}},
     "assets/scenes/Bad.json: /objects/1/listeners/0/call: Probe has no method \"Jump\""},
    {"UnknownEvent",
     {{"scenes/Bad",
       Bad(R"({ "name": "X", "listeners": [ { "event": "Probe.onJump", "call": "Probe.Poke" } ] })")}},
     "assets/scenes/Bad.json: /objects/1/listeners/0/event: Probe has no event \"onJump\""},
    {"MissingArgument",
     {{"scenes/Bad",
       Bad(R"({ "name": "X", "listeners": [ { "event": "Probe.onPoke", "call": "Probe.Add" } ] })")}},
     "assets/scenes/Bad.json: /objects/1/listeners/0/args: Probe.Add takes one argument"},
    {"NoListenerTarget",
     {{"scenes/Bad", Bad(R"({ "name": "X", "components": [ { "type": "Probe" } ],
                "listeners": [ { "event": "Probe.onPoke", "target": "/Ghost", "call": "Probe.Poke" } ] })")}},
     "assets/scenes/Bad.json: /objects/1/listeners/0/target: no object at \"/Ghost\""},
    {"NoEventHolder",
     {{"scenes/Bad",
       Bad(R"({ "name": "X", "listeners": [ { "event": "Probe.onPoke", "target": "/Half", "call": "Probe.Poke" } ] })")}},
     "assets/scenes/Bad.json: /objects/1/listeners/0/event: no Probe on \"X\" for Probe.onPoke"},
    {"UnknownTemplate",
     {{"scenes/Bad", Bad(R"({ "template": "Prefabs/None" })")}},
     "assets/scenes/Bad.json: /objects/1/template: unknown template \"Prefabs/None\""},
    {"CycleOfTemplates",
     {{"templates/Loop/A",
       R"({ "objects": [ { "name": "A", "children": [ { "template": "Loop/B" } ] } ] })"},
      {"templates/Loop/B",
       R"({ "objects": [ { "name": "B", "children": [ { "template": "Loop/A" } ] } ] })"},
      {"scenes/Bad", Bad(R"({ "template": "Loop/A" })")}},
     "assets/templates/Loop/B.json: /objects/0/children/0/template: a cycle of template instances: "
     "Loop/A -> Loop/B -> Loop/A"},
    {"FaultInsideATemplate",
     {{"templates/Kit/Broken",
       R"({ "objects": [ { "name": "Broken", "components": [ { "type": "Probe", "loud": true } ] } ] })"},
      {"scenes/Bad", Bad(R"({ "template": "Kit/Broken" })")}},
     "assets/scenes/Bad.json: /objects/1/template: template \"Kit/Broken\" did not build: "
     "assets/templates/Kit/Broken.json: /objects/0/components/0/loud: unknown property \"loud\""},
    {"OverrideOfNoObject",
     {{"templates/Kit/Widget", widget},
      {"scenes/Bad",
       Bad(R"({ "template": "Kit/Widget", "overrides": { "Dial": { "Probe.count": 1 } } })")}},
     "assets/scenes/Bad.json: /objects/1/overrides/Dial: no object at \"Dial\" in the instance of "
     "\"Kit/Widget\""},
    {"OverrideOfNoComponent",
     {{"templates/Kit/Widget", widget},
      {"scenes/Bad",
       Bad(R"({ "template": "Kit/Widget", "overrides": { "": { "Probe.count": 1 } } })")}},
     "assets/scenes/Bad.json: /objects/1/overrides/: no Probe on \"Widget\" to change"},
    {"ChildrenUnderNoObject",
     {{"templates/Kit/Widget", widget},
      {"scenes/Bad",
       Bad(R"({ "template": "Kit/Widget", "childrenUnder": "Slot", "children": [ { "name": "In" } ] })")}},
     "assets/scenes/Bad.json: /objects/1/childrenUnder: no object at \"Slot\" in the instance of "
     "\"Kit/Widget\""},
    {"TemplateRootIsAnInstance",
     {{"templates/Kit/Widget", widget},
      {"templates/Kit/Derived", R"({ "objects": [ { "template": "Kit/Widget" } ] })"},
      {"scenes/Bad", Bad(R"({ "template": "Kit/Derived" })")}},
     "assets/templates/Kit/Derived.json: /objects/0/template: a template's root cannot be an "
     "instance"},
    {"UnknownKey",
     {{"scenes/Bad", Bad(R"({ "name": "X", "colour": "#FFFFFF" })")}},
     "assets/scenes/Bad.json: /objects/1/colour: unknown key \"colour\""},
    {"ObjectWithoutAName",
     {{"scenes/Bad", Bad(R"({ "components": [] })")}},
     "assets/scenes/Bad.json: /objects/1: an object needs a \"name\""},
    {"NotJson",
     {{"scenes/Bad", R"({ "objects": [ { "name": "Half" }, )"}},
     "assets/scenes/Bad.json: /: not valid JSON"},
};

// DocumentTest already brings in the GoogleTest base class, so the parameter comes from
// WithParamInterface. TestWithParam would add a second copy of that base.
class DocumentFaultsTest : public DocumentTest, public ::testing::WithParamInterface<FaultCase> {};

// Loads a good scene, then the row's faulty one on top of it, and checks three things: the logged
// error, the single report to the failure handler, and that the engine still holds exactly what
// the good scene made.
TEST_P(DocumentFaultsTest, NamesFileAndPointerAndKeepsThePreviousScene) {
    Put("scenes/Good",
        R"({ "objects": [ { "name": "Kept", "components": [ { "type": "Probe" } ] } ] })");
    // These have to be on disk before Open, which registers the documents written so far.
    // LoadScene("Bad") below goes straight to the engine and registers nothing.
    for (const auto& [path, text] : GetParam().files) {
        Put(path, text);
    }
    std::vector<std::string> failures;
    // Keeps the fault text of every report, so that a second report for the same load would show
    // up in the count below.
    engine.SetSceneLoadFailureHandler(
        [&](const std::string&, const std::string& fault) { failures.push_back(fault); });
    Open("Good");
    // Refers to the object itself and not to its name. If the good scene were thrown away and
    // built again, a lookup of "Kept" would still succeed, but this reference would not.
    const engine::Ref<engine::Object> kept = Found("Kept").ref();

    // The error is provoked on purpose, so it is kept off stderr and read from the capture. The
    // echo is switched back on before the checks, because the setting is static and would
    // otherwise carry over into later tests.
    engine::Log::SetEchoToStderr(false);
    engine::LogCapture log;
    engine.LoadScene("Bad");
    Step();
    engine::Log::SetEchoToStderr(true);

    // The text after << is evaluated only when the check fails, so the lambda joins the logged
    // messages just for a row whose expected text was not found.
    EXPECT_TRUE(log.ContainsError(GetParam().expected)) << [&] {
        std::string all;
        for (const auto& entry : log.Entries()) {
            all += entry.message + "\n";
        }
        return all;
    }();
    // Has to be an ASSERT, since the next line reads failures[0].
    ASSERT_EQ(failures.size(), 1u);
    // The handler's text names the scene that was asked for, even in rows such as
    // TemplateRootIsAnInstance, where the expected log entry points into a template's file.
    EXPECT_NE(failures[0].find("assets/scenes/Bad.json: /"), std::string::npos) << failures[0];
    EXPECT_EQ(engine.ActiveSceneName(), "Good");
    EXPECT_TRUE(kept);
    EXPECT_EQ(engine.FindObject("Half"), nullptr) << "the faulty scene's objects are thrown away";
    // Kept is the one object left. The count also catches leftovers that the lookup of Half would
    // miss, such as X or the parts of a template instance.
    EXPECT_EQ(engine.LiveObjectCount(), 1u);
}

// The lambda turns each row's name into the test's suffix, giving names that end in
// /UnknownProperty and the like in place of a bare index. A single row can then be picked with a
// filter.
INSTANTIATE_TEST_SUITE_P(Faults, DocumentFaultsTest, ::testing::ValuesIn(faultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Adding the component from code works without a table; it is only naming it in a document that
// needs one. The message therefore says more than the one for a type name that matches no class at
// all.
TEST_F(DocumentTest, AComponentTypeWithoutATableIsRefusedWithTheWayToFixIt) {
    // Unlisted is a real component class, but no table for it was ever registered.
    engine.CreateObject("holder").AddComponent<doctest::Unlisted>();
    Put("scenes/Uses",
        R"({ "objects": [ { "name": "X", "components": [ { "type": "Unlisted" } ] } ] })");
    engine::Log::SetEchoToStderr(false);
    engine::LogCapture log;
    Open("Uses");
    engine::Log::SetEchoToStderr(true);
    // The scene is written without Bad, so there is no Half in front and X is /objects/0.
    EXPECT_TRUE(log.ContainsError(
        "assets/scenes/Uses.json: /objects/0/components/0/type: unknown component type "
        "\"Unlisted\"; "
        "its class needs a table (a static Describe) registered in content/ComponentTypes.cpp"));
    // No scene was loaded before this one, so after the refusal there is still no active scene.
    EXPECT_EQ(engine.ActiveSceneName(), "");
}

}  // namespace
