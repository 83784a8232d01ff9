/*
 * Checks that GetComponent stays correct although an object remembers recent answers. The tests
 * ask a question, change the components or push the answer out by asking for other types, and ask
 * again. They cover additions, destruction, lookup through a base type, the order of several
 * matches, and copies made with Instantiate. Destruction is checked after a Step, while additions
 * are also looked up straight away.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "support/EngineFixture.h"

using engine::Component;
using engine::Object;

namespace {

struct Base : Component {};
struct Derived : Base {};
// Each N makes a separate type that is related neither to Base nor to the other Kinds.
template <int N>
struct Kind : Component {};

class ComponentLookupTest : public testsupport::EngineTest {
protected:
    // Asks for more types than an object remembers, so earlier answers get pushed out.
    static void AskForManyTypes(const Object& object) {
        (void)object.GetComponent<Kind<1>>();
        (void)object.GetComponent<Kind<2>>();
        (void)object.GetComponent<Kind<3>>();
        (void)object.GetComponent<Kind<4>>();
        (void)object.GetComponent<Kind<5>>();
        (void)object.GetComponent<Kind<6>>();
        (void)object.GetComponent<Kind<7>>();
    }
};

// Each case asks once (so the answer is remembered), changes the component list, then asks
// again: the second answer must follow the change.
TEST_F(ComponentLookupTest, AnswersFollowChangesToTheComponentList) {
    struct Case {
        std::string name;
        std::function<void(engine::Engine&, Object&)> change;
        bool expectBase;
        bool expectDerived;
    };
    const std::vector<Case> cases = {
        {"added after an absent answer",
         [](engine::Engine&, Object& o) { o.AddComponent<Derived>(); }, true, true},
        {"destroyed after a present answer",
         [](engine::Engine& e, Object& o) {
             o.AddComponent<Derived>();
             (void)o.GetComponent<Base>();
             e.Destroy(o.GetComponent<Derived>());
         },
         false, false},
        {"a base added beside an unrelated one",
         [](engine::Engine&, Object& o) {
             o.AddComponent<Kind<1>>();
             o.AddComponent<Base>();
         },
         true, false},
        {"answers pushed out by other types",
         [](engine::Engine&, Object& o) {
             o.AddComponent<Derived>();
             // Base and Derived were both remembered as absent, then a Derived was added. With
             // other types asked for in between, the next question has to be answered by a new
             // search.
             AskForManyTypes(o);
         },
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object& object = engine.CreateObject(c.name);
        // These two questions also leave "absent" as the remembered answer for both types, which
        // `change` then makes outdated.
        ASSERT_EQ(object.GetComponent<Base>(), nullptr);
        ASSERT_EQ(object.GetComponent<Derived>(), nullptr);
        c.change(engine, object);
        // Gives the queued destruction a frame in which to happen.
        Step();
        EXPECT_EQ(object.GetComponent<Base>() != nullptr, c.expectBase);
        EXPECT_EQ(object.GetComponent<Derived>() != nullptr, c.expectDerived);
    }
}

TEST_F(ComponentLookupTest, FindsTheFirstMatchingComponentInOrder) {
    Object& object = engine.CreateObject("holder");
    Base* first = object.AddComponent<Base>();
    Derived* second = object.AddComponent<Derived>();
    // AskForManyTypes at the end of round 0 pushes the answers out, so round 1 has to find the
    // same components again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(object.GetComponent<Base>(), first);
        EXPECT_EQ(object.GetComponent<Derived>(), second);
        AskForManyTypes(object);
    }
    engine.Destroy(first);
    Step();
    // `second` is a Derived and therefore also a Base; with `first` gone it is the earliest match.
    EXPECT_EQ(object.GetComponent<Base>(), second);
}

TEST_F(ComponentLookupTest, CopiesFindTheirOwnComponents) {
    Object& source = engine.CreateObject("source");
    source.AddComponent<Derived>();
    // Leaves the source with one remembered hit and one remembered miss. The copy must take over
    // neither: its Base has to be its own, and a Kind<1> added later has to be found.
    ASSERT_NE(source.GetComponent<Base>(), nullptr);
    ASSERT_EQ(source.GetComponent<Kind<1>>(), nullptr);
    Object& copy = engine.Instantiate(source);
    Base* copied = copy.GetComponent<Base>();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, source.GetComponent<Base>());
    EXPECT_EQ(&copied->object(), &copy);
    copy.AddComponent<Kind<1>>();
    EXPECT_NE(copy.GetComponent<Kind<1>>(), nullptr);
    EXPECT_EQ(source.GetComponent<Kind<1>>(), nullptr);
}

}  // namespace
