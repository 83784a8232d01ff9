/*
 * Checks what scene and template documents turn into once they are loaded: field values,
 * overrides, references by path, template fields and configured listeners. Each test writes its
 * JSON with the fixture's Put, then either opens a scene or loads a template and makes copies of
 * it. The results are read from the live objects, with Child stepping down the tree and ProbeOf
 * fetching the component that holds the values. Several tests also look at the template
 * afterwards, to show that work on its instances did not change it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/SoundBytes.h"  // tests/engine/audio: a WAV of our own
#include "engine/core/Object.h"
#include "engine/documents/DocumentFixture.h"
#include "engine/documents/detail/DocumentCompiler.h"

namespace {

using doctest::DocumentTest;
using doctest::Probe;
using engine::Object;

Probe& ProbeOf(Object& o) {
    Probe* probe = o.GetComponent<Probe>();
    EXPECT_NE(probe, nullptr) << o.name;
    return *probe;
}

// Looks at direct children only and returns the first with that name. If there is none, it records
// a failure and hands back the parent, so the caller still has an object to go on with.
Object& Child(Object& parent, const char* name) {
    for (std::size_t i = 0; i < parent.childCount(); ++i) {
        if (parent.GetChild(i)->name == name) {
            return *parent.GetChild(i);
        }
    }
    ADD_FAILURE() << parent.name << " has no child " << name;
    return parent;
}

TEST_F(DocumentTest, ReadsEveryKindOfValueIntoItsField) {
    PutPicture("Pictures/Dot");
    const std::vector<std::int16_t> samples(400, 1000);
    const auto wav = audiotest::Wav16(samples, 1, 8000);
    // Put and PutPicture make their own folders, but this file is written directly, so its folder
    // has to be made first.
    std::filesystem::create_directories(assets / "Audio");
    std::ofstream(assets / "Audio/Beep.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    // The second object is there because v4 can be written in two ways, as a colour string and as
    // four numbers, and one Probe can show only one of them.
    Put("scenes/Values", R"({
      // Comments are allowed.
      "objects": [ { "name": "Values", "layer": 9, "active": true,
        "transform": { "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2] },
        "components": [ { "type": "Probe",
          "flag": true, "count": 7, "amount": 0.25, "label": "Bonjour",
          "v2": [1, 2], "v3": [1, 2, 3], "v4": "#2F6F5E80",
          "curve": [[0, 0], [1, 2, 0.5, -0.5]],
          "picture": "Pictures/Dot", "sound": "Audio/Beep", "mood": "Busy",
          "tuning": { "gain": 1.5, "label": "inner", "inner": { "depth": 4 } } } ] },
        { "name": "Colour", "components": [ { "type": "Probe", "v4": [0.1, 0.2, 0.3, 0.4] } ] } ] })");
    engine::LogCapture log;
    Open("Values");
    EXPECT_FALSE(log.ContainsError(""));

    Object& o = Found("Values");
    EXPECT_EQ(o.layer(), 9);
    EXPECT_EQ(o.transform.localPosition(), glm::vec3(1, 2, 3));
    EXPECT_NEAR(o.transform.localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(o.transform.localScale(), glm::vec3(2.0f));
    const Probe& p = ProbeOf(o);
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.count, 7);
    EXPECT_FLOAT_EQ(p.amount, 0.25f);
    EXPECT_EQ(p.label, "Bonjour");
    EXPECT_EQ(p.v2, glm::vec2(1, 2));
    EXPECT_EQ(p.v3, glm::vec3(1, 2, 3));
    // Each pair of hex digits is one channel divided by 255. 2F is 47, so red is about 0.184, and
    // the last pair, 80, is 128, an alpha of about 0.502.
    EXPECT_NEAR(p.v4.r, 0x2F / 255.0f, 1e-6f);
    EXPECT_NEAR(p.v4.g, 0x6F / 255.0f, 1e-6f);
    EXPECT_NEAR(p.v4.b, 0x5E / 255.0f, 1e-6f);
    EXPECT_NEAR(p.v4.a, 0x80 / 255.0f, 1e-6f);
    // An ASSERT, because keys()[1] is read next. That key was written as [1, 2, 0.5, -0.5]: time,
    // value, in tangent, out tangent.
    ASSERT_EQ(p.curve.keys().size(), 2u);
    EXPECT_FLOAT_EQ(p.curve.keys()[1].value, 2.0f);
    EXPECT_FLOAT_EQ(p.curve.keys()[1].inTangent, 0.5f);
    EXPECT_FLOAT_EQ(p.curve.keys()[1].outTangent, -0.5f);
    ASSERT_NE(p.picture, nullptr);
    EXPECT_EQ(p.picture->width, 2);
    ASSERT_TRUE(p.sound);
    EXPECT_EQ(p.sound.samples(), 400);
    EXPECT_EQ(p.mood, doctest::Mood::Busy);
    EXPECT_FLOAT_EQ(p.tuning.gain, 1.5f);
    EXPECT_EQ(p.tuning.label, "inner");
    EXPECT_EQ(p.tuning.inner.depth, 4);
    EXPECT_EQ(ProbeOf(Found("Colour")).v4, glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
}

// Three layers set the same label: Kit/Label says "default", Kit/Button changes that to "from the
// button" for its nested instance, and the scene changes it to "go" for one button. The outermost
// layer that names a property wins, and the layers below keep their own values.
TEST_F(DocumentTest, OverridesReachIntoNestedInstancesAndLeaveTheTemplatesAlone) {
    Put("templates/Kit/Label", R"({ "objects": [ { "name": "Label",
        "components": [ { "type": "Probe", "label": "default", "count": 1 } ] } ] })");
    Put("templates/Kit/Button", R"({ "objects": [ { "name": "Button",
        "components": [ { "type": "Probe", "count": 10 } ],
        "children": [ { "template": "Kit/Label",
                        "overrides": { "": { "Probe.label": "from the button" } } } ] } ] })");
    // Go sets Probe.tuning.inner.depth by its dotted path and also gives Probe.tuning as an object
    // holding only gain. Both must survive: the object form changes the members it names and
    // leaves depth at 3.
    Put("scenes/Menu", R"({ "objects": [
        { "template": "Kit/Button", "name": "Go",
          "transform": { "position": [0, 300, 0] },
          "overrides": { "": { "Probe.count": 5 },
                         "Label": { "Probe.label": "go", "Probe.tuning.inner.depth": 3,
                                    "Probe.tuning": { "gain": 2 }, "name": "Caption" } } },
        { "template": "Kit/Button", "name": "Stay",
          "children": [ { "name": "Extra", "components": [ { "type": "Probe" } ] } ] },
        { "template": "Kit/Button", "name": "Deep", "childrenUnder": "Label",
          "children": [ { "name": "Tag" } ] } ] })");
    Open("Menu");

    Object& go = Found("Go");
    EXPECT_EQ(go.transform.localPosition(), glm::vec3(0, 300, 0));
    EXPECT_EQ(ProbeOf(go).count, 5);
    // The override finds the child by its name in the template, Label, and renames it in the same
    // step, so from here on it is known as Caption.
    Object& caption = Child(go, "Caption");
    EXPECT_EQ(ProbeOf(caption).label, "go");
    EXPECT_EQ(ProbeOf(caption).tuning.inner.depth, 3);
    EXPECT_FLOAT_EQ(ProbeOf(caption).tuning.gain, 2.0f);
    EXPECT_EQ(ProbeOf(caption).count, 1)
        << "what an override leaves out keeps the template's value";

    Object& stay = Found("Stay");
    EXPECT_EQ(ProbeOf(stay).count, 10);
    EXPECT_EQ(ProbeOf(Child(stay, "Label")).label, "from the button");
    // The two are Label, from the template, and Extra, from the scene.
    EXPECT_EQ(stay.childCount(), 2u) << "children of an instance node are added to it";
    Object& deep = Found("Deep");
    // Tag went below Label, so the root still has just the one child it got from the template.
    EXPECT_EQ(deep.childCount(), 1u);
    EXPECT_EQ(Child(Child(deep, "Label"), "Tag").name, "Tag") << "or where childrenUnder says";

    // Loaded after the three instances were made. A count of 5 or a label of "go" here would mean
    // that an override had been written into the shared template.
    Object* button = engine.LoadTemplate("Kit/Button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(ProbeOf(*button).count, 10);
    EXPECT_EQ(ProbeOf(Child(*button, "Label")).label, "from the button");
    // The two are Kit/Button and the Kit/Label nested in it; the three instances and the
    // LoadTemplate call above add none.
    EXPECT_EQ(engine.TemplateBuildCount(), 2) << "each template once, however many instances";
}

TEST_F(DocumentTest, RefsByPathFollowEachCopyOfATemplate) {
    // Shows three forms of path. "Left" starts at the object holding the reference, "../Left"
    // first goes up to its parent, and "/Pair/Right#Probe" starts from the root's name and picks a
    // component after the #.
    Put("templates/Kit/Pair", R"({ "objects": [ { "name": "Pair",
        "components": [ { "type": "Probe", "other": "Left", "peer": "/Pair/Right#Probe" } ],
        "children": [ { "name": "Left" },
                      { "name": "Right", "components": [ { "type": "Probe", "other": "../Left" } ] } ] } ] })");
    // No scene is opened here, so the template has to be registered directly before it can be
    // loaded.
    engine::documents::RegisterAll(engine);
    Object* source = engine.LoadTemplate("Kit/Pair");
    ASSERT_NE(source, nullptr);
    Object& first = engine.Instantiate(*source);
    Object& second = engine.Instantiate(*source);

    // The template is checked along with its copies, since making a copy must not redirect the
    // references of its source.
    for (Object* copy : {source, &first, &second}) {
        SCOPED_TRACE(copy == source ? "template" : "copy");
        Object& left = Child(*copy, "Left");
        Object& right = Child(*copy, "Right");
        EXPECT_EQ(ProbeOf(*copy).other.Get(), &left);
        EXPECT_EQ(ProbeOf(*copy).peer.Get(), &ProbeOf(right));
        EXPECT_EQ(ProbeOf(right).other.Get(), &left);
    }
    EXPECT_NE(ProbeOf(first).other.Get(), ProbeOf(second).other.Get());
}

TEST_F(DocumentTest, TemplateFieldsHoldTheTemplateItself) {
    Put("templates/Kit/Pop", R"({ "objects": [ { "name": "Pop" } ] })");
    Put("scenes/Maker", R"({ "objects": [ { "name": "Maker",
        "components": [ { "type": "Probe", "prefab": "Kit/Pop" } ] } ] })");
    Open("Maker");
    Object* pop = ProbeOf(Found("Maker")).prefab.Get();
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(pop->isTemplate());
    // The same pointer, so the field refers to the shared template and not to an instance made for
    // Maker.
    EXPECT_EQ(pop, engine.LoadTemplate("Kit/Pop"));
}

TEST_F(DocumentTest, ConfiguredListenersCallWithTheirConstantAndSurviveCopiesAndRemoval) {
    // The events belong to the Probe on the root, but all three listeners call the Probe on the
    // child. What they did can therefore be read from Receiver alone.
    Put("templates/Kit/Remote", R"({ "objects": [ { "name": "Remote",
        "components": [ { "type": "Probe" } ],
        "children": [ { "name": "Receiver", "components": [ { "type": "Probe" } ] } ],
        "listeners": [
          { "event": "Probe.onPoke", "target": "Receiver", "call": "Probe.Add", "args": [2] },
          { "event": "Probe.onPoke", "target": "Receiver", "call": "Probe.Poke" },
          { "event": "Probe.onSay", "target": "Receiver", "call": "Probe.Hear", "args": ["hi"] } ] } ] })");
    Put("scenes/Room", R"({ "objects": [ { "template": "Kit/Remote" },
        { "name": "Self", "components": [ { "type": "Probe" } ],
          "listeners": [ { "event": "Probe.onPoke", "call": "Probe.Add", "args": [7] } ] } ] })");
    Open("Room");

    Probe& remote = ProbeOf(Found("Remote"));
    Probe& receiver = ProbeOf(Found("Receiver"));
    // The third listener in the template is on onSay, so it isn't counted here.
    EXPECT_EQ(remote.onPoke.ConfiguredListenerCount(), 2u);
    EXPECT_EQ(remote.onPoke.ListenerCount(), 0u) << "none added by code";
    // Takes away only listeners added by code. The Invoke below still reaches Receiver, which
    // shows that those from the document stay.
    remote.onPoke.RemoveAllListeners();
    remote.onPoke.Invoke();
    remote.onSay.Invoke("ignored: the constant is what is passed");
    EXPECT_EQ(receiver.added, std::vector<int>{2});
    EXPECT_EQ(receiver.pokes, 1);
    EXPECT_EQ(receiver.heard, std::vector<std::string>{"hi"});

    // The copy's listeners call the copy's receiver, not the template's or the first copy's.
    Object& again = engine.Instantiate(*engine.LoadTemplate("Kit/Remote"));
    ProbeOf(again).onPoke.Invoke();
    EXPECT_EQ(ProbeOf(Child(again, "Receiver")).added, std::vector<int>{2});
    // Still a single 2. Had the copy kept the first instance's target, its Invoke would have added
    // a second one here.
    EXPECT_EQ(receiver.added, std::vector<int>{2});
    EXPECT_TRUE(ProbeOf(Child(*engine.LoadTemplate("Kit/Remote"), "Receiver")).added.empty());

    // No target: the listener's own object.
    Probe& self = ProbeOf(Found("Self"));
    self.onPoke.Invoke();
    EXPECT_EQ(self.added, std::vector<int>{7});
}

TEST_F(DocumentTest, ADocumentIsReadOncePerProcess) {
    // The %s takes the label, so both versions of the document differ in that one word only.
    const char* scene =
        R"({ "objects": [ { "name": "Once", "components": [ { "type": "Probe", "label": "%s" } ] } ] })";
    char text[200];
    std::snprintf(text, sizeof text, scene, "first");
    Put("scenes/Once", text);
    Open("Once");
    EXPECT_EQ(ProbeOf(Found("Once")).label, "first");

    // Edited on disk after its first load, it is not read again.
    std::snprintf(text, sizeof text, scene, "second");
    Put("scenes/Once", text);
    // Calls the engine directly and not Open, so the documents are not registered again before the
    // second load.
    engine.LoadScene("Once");
    Step();
    EXPECT_EQ(ProbeOf(Found("Once")).label, "first");
    // Both calls return a reference to the same object, so a compiled document is kept and shared
    // between its users.
    EXPECT_EQ(&engine::detail::CompiledDocument("scenes/Once"),
              &engine::detail::CompiledDocument("scenes/Once"));
}

TEST_F(DocumentTest, InactiveObjectsAreBuiltWithWhatLiesBelowThem) {
    Put("scenes/Hidden", R"({ "objects": [ { "name": "Shelf", "active": false,
        "children": [ { "name": "Box", "components": [ { "type": "Probe", "count": 3 } ] } ] } ] })");
    Open("Hidden");
    EXPECT_EQ(engine.FindObject("Shelf"), nullptr) << "FindObject sees active objects only";
    // Found relies on FindObject and so cannot reach Shelf, which is why the test goes through the
    // scene's roots. It must be an ASSERT, as front() on an empty list is undefined.
    ASSERT_EQ(engine.Roots(engine::ObjectHome::Scene).size(), 1u);
    Object& shelf = *engine.Roots(engine::ObjectHome::Scene).front();
    EXPECT_FALSE(shelf.activeSelf());
    EXPECT_EQ(ProbeOf(Child(shelf, "Box")).count, 3);
}

}  // namespace
