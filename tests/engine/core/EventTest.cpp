/*
 * Checks which listeners an event calls when its listeners or their targets change. Configured
 * listeners are tied to a component through a Ref, while AddListener takes a plain callable and
 * returns an id for removal. The tests cover RemoveAllListeners, a destroyed target, listeners
 * that add or remove others during Invoke, and copying an event. Each records its calls and
 * compares them after one or more Invokes.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/events/Event.h"
#include "support/EngineFixture.h"

using ::testing::ElementsAre;

namespace {

struct Target : engine::Component {
    std::vector<int> got;
    void Take(int v) { got.push_back(v); }
};

class EventTest : public testsupport::EngineTest {};

TEST_F(EventTest, ConfiguredListenersRunFirstAndRemoveAllKeepsThem) {
    Target* t = engine.CreateObject("t").AddComponent<Target>();
    engine::Event<int> e;
    std::vector<int> code;
    e.AddListener([&](int v) { code.push_back(v); });
    e.AddConfiguredListener(engine::Ref<Target>(t), &Target::Take);
    e.Invoke(1);
    // Drops only the listener added in code, so the second Invoke reaches the target alone: it
    // holds 1 and 2, while `code` stays at 1.
    e.RemoveAllListeners();
    e.Invoke(2);
    EXPECT_THAT(t->got, ElementsAre(1, 2));
    EXPECT_THAT(code, ElementsAre(1));
}

TEST_F(EventTest, ConfiguredListenerOfADestroyedTargetIsSkipped) {
    // The calls land outside the targets: a call made on a dead one would still be seen here
    // without reading its freed memory.
    static std::vector<std::string> calls;
    // A static list keeps its contents if the test is repeated in the same process.
    calls.clear();
    Target* doomed = engine.CreateObject("doomed").AddComponent<Target>();
    Target* kept = engine.CreateObject("kept").AddComponent<Target>();
    engine::Event<int> e;
    e.AddConfiguredCall(engine::Ref<Target>(doomed),
                        [](Target&, int v) { calls.push_back("doomed:" + std::to_string(v)); });
    e.AddConfiguredCall(engine::Ref<Target>(kept),
                        [](Target&, int v) { calls.push_back("kept:" + std::to_string(v)); });
    e.Invoke(1);
    EXPECT_THAT(calls, ElementsAre("doomed:1", "kept:1"));
    engine.Destroy(&doomed->object());
    // The target is gone only once the frame has run.
    Step();
    calls.clear();
    e.Invoke(2);
    EXPECT_THAT(calls, ElementsAre("kept:2"));
}

TEST(EventFiring, ListenerAddedWhileFiringWaitsForTheNextInvoke) {
    engine::Event<> e;
    std::vector<int> calls;
    e.AddListener([&] {
        calls.push_back(1);
        // True again in the second Invoke, because `calls` was cleared. Another 50 listeners are
        // then added but have to wait, so that Invoke makes 1 + 50 = 51 calls and not 101.
        if (calls.size() == 1) {
            for (int i = 0; i < 50; ++i) {  // enough to move a vector's storage
                e.AddListener([&] { calls.push_back(2); });
            }
        }
    });
    e.Invoke();
    EXPECT_THAT(calls, ElementsAre(1));
    calls.clear();
    e.Invoke();
    EXPECT_EQ(calls.size(), 51u);
}

TEST(EventFiring, ListenerRemovedWhileFiringIsNotCalledAndSelfRemovalIsSafe) {
    engine::Event<> e;
    std::vector<int> calls;
    // The first listener captures both ids by reference, since neither is known until its
    // AddListener call returns.
    engine::ListenerId second = 0;
    engine::ListenerId self = 0;
    self = e.AddListener([&] {
        calls.push_back(1);
        e.RemoveListener(second);
        // Comes last, so the listener uses none of its captures after removing itself.
        e.RemoveListener(self);
    });
    second = e.AddListener([&] { calls.push_back(2); });
    e.AddListener([&] { calls.push_back(3); });
    e.Invoke();
    e.Invoke();
    // The first Invoke gives 1 and 3, the second only 3.
    EXPECT_THAT(calls, ElementsAre(1, 3, 3));
    EXPECT_EQ(e.ListenerCount(), 1u);
}

TEST(EventFiring, CopiesTakeConfiguredListenersOnly) {
    engine::Event<> e;
    int calls = 0;
    e.AddListener([&] { ++calls; });
    // The original's one listener was added in code, so invoking the copy must leave the count at
    // 0.
    engine::Event<> copy = e;
    copy.Invoke();
    EXPECT_EQ(calls, 0);
}

}  // namespace
