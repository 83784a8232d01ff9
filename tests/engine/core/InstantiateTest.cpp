/*
 * Copies object trees, from live objects and from templates, and checks what the copy shares with
 * its source. References into the copied tree must lead to the matching part of the copy, and
 * references out of it stay as they are. Templates are built by a registered function, kept
 * dormant and handed out again on later loads, while their copies wake as ordinary objects.
 * Partner serves as the probe: it holds the kinds of reference to be followed and counts its
 * wake-ups and pokes.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/events/Event.h"
#include "engine/util/Log.h"
#include "support/EngineFixture.h"

using engine::Component;
using engine::Object;
using engine::Ref;

namespace {

// Holds references singly, in a vector and inside an event, so that each way of storing one is put
// through the copy.
struct Partner : Component {
    Ref<Object> target;
    Ref<Partner> peer;
    std::vector<Ref<Object>> list;
    engine::Event<> onPoke;
    int pokes = 0;
    int awakes = 0;
    bool peerSeenInAwake = false;
    void Poke() { ++pokes; }
    void Awake() override {
        ++awakes;
        // Reads the peer at the moment of waking. On a source built in an active object this is
        // false, since AddComponent wakes it before the test can set `peer`.
        peerSeenInAwake = static_cast<bool>(peer);
    }
};

class InstantiateTest : public testsupport::EngineTest {};

// Builds two components that refer to each other, plus links to an object outside the tree, then
// checks the copy link by link.
TEST_F(InstantiateTest, RefsIntoTheCopiedHierarchyFollowTheCopyAndOthersStay) {
    Object& outside = engine.CreateObject("outside");
    Object& root = engine.CreateObject("root");
    Object& child = engine.CreateChild(root, "child");
    child.transform.SetLocalPosition({1, 2, 3});
    child.SetLayer(9);
    auto* a = root.AddComponent<Partner>();
    auto* b = child.AddComponent<Partner>();
    a->peer = engine::Ref(b);  // a refers forward to a component copied after it
    b->peer = engine::Ref(a);
    a->target = child.ref();
    b->target = outside.ref();
    // Mixes targets inside and outside the tree, so the vector must keep its order and length
    // while just its first and last entries change.
    a->list = {root.ref(), outside.ref(), child.ref()};
    // The listener's target is a Ref like the others, so in the copy it must lead to the copied
    // child. Invoking the copy's event pokes `cb` and leaves `b` at 0.
    a->onPoke.AddConfiguredListener(Ref<Partner>(b), &Partner::Poke);
    a->onPoke.AddListener([] {});  // code-added: not copied

    Object& copy = engine.Instantiate(root);
    auto* ca = copy.GetComponent<Partner>();
    // Stops the test before GetChild(0) is dereferenced on a copy that lost its child.
    ASSERT_EQ(copy.childCount(), 1u);
    Object& copyChild = *copy.GetChild(0);
    auto* cb = copyChild.GetComponent<Partner>();
    ASSERT_NE(ca, nullptr);
    ASSERT_NE(cb, nullptr);
    EXPECT_NE(ca, a);
    EXPECT_EQ(ca->peer.Get(), cb);
    EXPECT_EQ(cb->peer.Get(), ca);
    EXPECT_EQ(ca->target.Get(), &copyChild);
    EXPECT_EQ(cb->target.Get(), &outside);
    ASSERT_EQ(ca->list.size(), 3u);
    EXPECT_EQ(ca->list[0].Get(), &copy);
    EXPECT_EQ(ca->list[1].Get(), &outside);
    EXPECT_EQ(ca->list[2].Get(), &copyChild);
    EXPECT_EQ(copyChild.name, "child");
    EXPECT_EQ(copyChild.layer(), 9);
    EXPECT_EQ(copyChild.transform.localPosition(), glm::vec3(1, 2, 3));
    // Every Ref was in place before any Awake of the copy ran.
    EXPECT_TRUE(ca->peerSeenInAwake);
    EXPECT_TRUE(cb->peerSeenInAwake);

    EXPECT_EQ(ca->onPoke.ConfiguredListenerCount(), 1u);
    EXPECT_EQ(ca->onPoke.ListenerCount(), 0u);
    ca->onPoke.Invoke();
    EXPECT_EQ(cb->pokes, 1);
    EXPECT_EQ(b->pokes, 0);
    // The source is untouched.
    EXPECT_EQ(a->peer.Get(), b);
    EXPECT_EQ(a->target.Get(), &child);
}

TEST_F(InstantiateTest, TemplatesNeverRunAndCopiesDo) {
    int builds = 0;
    // The builder counts its runs through a captured local. Two loads and two copies must leave
    // the count at 1, so copies are taken from the built template and not by building again.
    engine.RegisterTemplate("Prefabs/Test/Thing", [&](Object& root) {
        ++builds;
        root.AddComponent<Partner>();
        engine.CreateChild(root, "inner").AddComponent<Partner>();
    });
    Object* t = engine.LoadTemplate("Prefabs/Test/Thing");
    ASSERT_NE(t, nullptr);
    // The template's name is the last part of its path.
    EXPECT_EQ(t->name, "Thing");
    EXPECT_TRUE(t->isTemplate());
    EXPECT_FALSE(t->activeInHierarchy());
    EXPECT_EQ(t->GetComponent<Partner>()->awakes, 0);
    EXPECT_EQ(engine.LoadTemplate("Prefabs/Test/Thing"), t);
    EXPECT_EQ(builds, 1);

    Object& first = engine.Instantiate(*t);
    Object& second = engine.Instantiate(*t);
    EXPECT_NE(&first, &second);
    EXPECT_FALSE(first.isTemplate());
    // Waking is finished when Instantiate returns, for the child too, with no frame run.
    EXPECT_EQ(first.GetComponent<Partner>()->awakes, 1);
    EXPECT_EQ(first.GetChild(0)->GetComponent<Partner>()->awakes, 1);
    // A frame must not wake the template either, even with its copies active beside it.
    Step();
    EXPECT_EQ(t->GetComponent<Partner>()->awakes, 0);
    EXPECT_EQ(builds, 1);
}

// The source's local position (1, 0, 0) is read relative to the new parent at x = 10, giving 11.
// This differs from SetParent, which keeps the world placement by default.
TEST_F(InstantiateTest, UnderAParentKeepsLocalPlacementAndCopiesInactiveState) {
    Object& parent = engine.CreateObject("parent");
    parent.transform.SetLocalPosition({10, 0, 0});
    Object& source = engine.CreateObject("source");
    source.transform.SetLocalPosition({1, 0, 0});
    Object& hidden = engine.CreateChild(source, "hidden");
    // Switched off before the Partner is added, so the source's Partner never wakes and its count
    // stays 0.
    hidden.SetActive(false);
    auto* p = hidden.AddComponent<Partner>();
    Object& copy = engine.Instantiate(source, &parent);
    EXPECT_EQ(copy.parent(), &parent);
    EXPECT_FLOAT_EQ(copy.transform.position().x, 11.0f);
    EXPECT_FALSE(copy.GetChild(0)->activeSelf());
    EXPECT_EQ(copy.GetChild(0)->GetComponent<Partner>()->awakes, 0);
    EXPECT_EQ(p->awakes, 0);
}

// The logged error must contain the path asked for, so a mistyped path can be found from the log.
TEST_F(InstantiateTest, UnknownTemplateIsLoggedAndGivesNull) {
    engine::LogCapture log;
    EXPECT_EQ(engine.LoadTemplate("Prefabs/Nope"), nullptr);
    EXPECT_TRUE(log.ContainsError("Prefabs/Nope"));
}

TEST_F(InstantiateTest, TemplateFolderListsOnlyItsDirectEntries) {
    // Two of the four paths are decoys: "Customer" lies one level above the folder, and
    // "Old/Extra" shares the folder's prefix but sits one level too deep.
    for (const char* path : {"Prefabs/People/Characters/Chef", "Prefabs/People/Characters/Guest",
                             "Prefabs/People/Customer", "Prefabs/People/Characters/Old/Extra"}) {
        engine.RegisterTemplate(path, [](Object&) {});
    }
    auto folder = engine.LoadTemplateFolder("Prefabs/People/Characters");
    ASSERT_EQ(folder.size(), 2u);
    EXPECT_EQ(folder[0]->name, "Chef");
    EXPECT_EQ(folder[1]->name, "Guest");
}

}  // namespace
