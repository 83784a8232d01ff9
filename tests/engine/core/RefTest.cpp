/*
 * Fixes what comparing engine handles means. Two handles are equal when they name the same object,
 * even after it is gone, while a comparison with nullptr asks whether the object is present.
 * Compile-time checks settle which conversions exist, and the tests then compare live, dead and
 * empty handles in both directions.
 */
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "support/EngineFixture.h"

using engine::Component;
using engine::Object;
using engine::Ref;

namespace {

struct Marker : Component {};

// A raw pointer must not turn into a handle unnoticed.
static_assert(!std::is_convertible_v<Object*, Ref<Object>>);
static_assert(!std::is_convertible_v<Marker*, Ref<Marker>>);
// Together with the failed conversion above, this says that the constructor from a raw pointer is
// explicit.
static_assert(std::is_constructible_v<Ref<Object>, Object*>);
static_assert(std::is_convertible_v<std::nullptr_t, Ref<Object>>);

class RefTest : public testsupport::EngineTest {
protected:
    // Made and destroyed, so that its Ref is dead.
    Ref<Object> DeadRef(const std::string& name) {
        // The Ref is taken while the object lives, since the reference `o` must not be used after
        // the Step that completes the destroy.
        Object& o = engine.CreateObject(name);
        const Ref<Object> ref = o.ref();
        engine.Destroy(&o);
        Step();
        return ref;
    }
};

TEST_F(RefTest, EqualityComparesIdentitiesAliveOrDead) {
    Object& a = engine.CreateObject("a");
    Object& b = engine.CreateObject("b");
    const Ref<Object> deadA = DeadRef("deadA");
    // Even if this object were given the storage that deadA's object left, the two handles would
    // have to differ.
    const Ref<Object> deadB = DeadRef("deadB");
    const Ref<Object> deadACopy = deadA;
    struct Case {
        const char* what;
        Ref<Object> left;
        Ref<Object> right;
        bool equal;
    };
    const Case cases[] = {
        {"two Refs to one live object", a.ref(), Ref<Object>(&a), true},
        {"Refs to two live objects", a.ref(), b.ref(), false},
        {"dead Refs to two different objects", deadA, deadB, false},
        {"a dead Ref and its copy", deadA, deadACopy, true},
        {"a dead Ref and a live one", deadA, a.ref(), false},
        {"a dead Ref and an empty one", deadA, Ref<Object>(), false},
        {"two empty Refs", Ref<Object>(), Ref<Object>(nullptr), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.left == c.right, c.equal);
        EXPECT_EQ(c.right == c.left, c.equal);
        EXPECT_EQ(c.left != c.right, !c.equal);
    }
}

TEST_F(RefTest, ComparingWithNullptrAsksForPresence) {
    Object& live = engine.CreateObject("live");
    struct Case {
        const char* what;
        Ref<Object> ref;
        bool absent;
    };
    // A dead Ref equals nullptr here, although the test above finds it different from an empty
    // Ref: one comparison asks about presence, the other about identity.
    const Case cases[] = {
        {"empty", Ref<Object>(), true},
        {"live", live.ref(), false},
        {"dead", DeadRef("dead"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.ref == nullptr, c.absent);
        EXPECT_EQ(nullptr == c.ref, c.absent);
        EXPECT_EQ(static_cast<bool>(c.ref), !c.absent);
    }
}

TEST_F(RefTest, BaseAndDerivedRefsToOneComponentAreEqual) {
    Object& o = engine.CreateObject("o");
    Marker* first = o.AddComponent<Marker>();
    Marker* second = o.AddComponent<Marker>();
    const Ref<Marker> firstRef(first);
    const Ref<Component> base = firstRef;
    // Sits on the same object and has the same type, so a handle that told components apart by
    // owner or type would wrongly match it.
    const Ref<Component> neighbour(second);
    EXPECT_TRUE(base == Ref<Component>(first));
    EXPECT_FALSE(base == neighbour);
    EXPECT_TRUE(base.As<Marker>() == firstRef);
    engine.Destroy(first);
    Step();
    // Gone, yet still itself and not its neighbour.
    EXPECT_TRUE(base == nullptr);
    EXPECT_TRUE(base == firstRef);
    EXPECT_FALSE(base == neighbour);
}

}  // namespace
