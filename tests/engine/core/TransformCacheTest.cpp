/*
 * Tests that cached world transforms keep up with every kind of local change. The main test builds
 * a small scene, reads all placements to fill the caches, applies one change from a table, and
 * compares each world read with a value computed afresh from the local placements. World version
 * numbers then show that the listed objects changed and the others did not. A second test does the
 * comparison on a long chain, writing at several depths and reading at its end.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "support/EngineFixture.h"
#include "support/PlacementExpect.h"

using engine::Object;
using engine::Transform;
using placement::RotationNear;
using placement::VecNear;

namespace {

// The world placement worked out from the local placements up the chain, with none of the
// transform's own arithmetic or caching.
struct Expected {
    glm::mat4 matrix{1.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};

Expected ExpectedOf(const Object& object) {
    std::vector<const Object*> chain;
    for (const Object* o = &object; o != nullptr; o = o->parent()) {
        // Inserted at the front, so the chain runs from the root down. The products below depend
        // on that order.
        chain.insert(chain.begin(), o);
    }
    Expected e;
    for (const Object* o : chain) {
        const Transform& t = o->transform;
        // Each link multiplies in translation, then rotation, then scale, so a point is scaled
        // first, then turned, then moved, and after that goes through the parents.
        e.matrix = glm::translate(e.matrix, t.localPosition()) * glm::mat4_cast(t.localRotation());
        e.matrix = glm::scale(e.matrix, t.localScale());
        // Kept apart from the matrix, since uneven scale under a rotation shears the matrix and a
        // rotation can no longer be read straight out of it.
        e.rotation = e.rotation * t.localRotation();
        // Multiplied axis by axis without regard to rotation. For d that is 2 * 1 * (1, 3, 1) * 1
        // = (2, 6, 2).
        e.scale = e.scale * t.localScale();
    }
    return e;
}

// Float rounding grows with the size of the numbers; a long chain reaches far from the origin.
float ToleranceFor(const glm::mat4& m) {
    // Starting at 1 keeps the tolerance from falling below 1e-4; a largest element of 250 would
    // raise it to 0.025.
    float largest = 1.0f;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            largest = std::max(largest, std::abs(m[column][row]));
        }
    }
    return 1e-4f * largest;
}

::testing::AssertionResult MatrixNear(const glm::mat4& actual, const glm::mat4& expected) {
    // Taken from the expected matrix, so that a wildly wrong actual value cannot widen its own
    // tolerance.
    const float tolerance = ToleranceFor(expected);
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            if (std::abs(actual[column][row] - expected[column][row]) > tolerance) {
                return ::testing::AssertionFailure()
                       << "element [" << column << "][" << row << "] is " << actual[column][row]
                       << ", expected " << expected[column][row];
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Every world read of `object` against the placement worked out from scratch.
void ExpectPlacedAsItsChainSays(const Object& object) {
    SCOPED_TRACE(object.name);
    const Transform& t = object.transform;
    const Expected e = ExpectedOf(object);
    const float tolerance = ToleranceFor(e.matrix);
    // GLM stores matrices by column, and column 3 holds the translation.
    EXPECT_TRUE(VecNear(t.position(), glm::vec3(e.matrix[3]), tolerance));
    EXPECT_TRUE(RotationNear(t.rotation(), e.rotation));
    EXPECT_TRUE(VecNear(t.lossyScale(), e.scale, tolerance));
    EXPECT_TRUE(MatrixNear(t.localToWorldMatrix(), e.matrix));
    // The inverse is checked by its effect: multiplied with the expected matrix it has to give the
    // identity.
    EXPECT_TRUE(MatrixNear(t.worldToLocalMatrix() * e.matrix, glm::mat4(1.0f)));
    // Differs on each axis and in sign, so that a swapped or dropped axis shows.
    const glm::vec3 point{0.5f, -2.0f, 3.0f};
    const glm::vec3 world(e.matrix * glm::vec4(point, 1.0f));
    EXPECT_TRUE(VecNear(t.TransformPoint(point), world, tolerance));
    // The way back adds a second round of error to the first, so it is given ten times the
    // tolerance.
    EXPECT_TRUE(VecNear(t.InverseTransformPoint(world), point, 10.0f * tolerance));
}

// a (root) > b > c > d, a > e, and a second root f, all turned, scaled and moved.
class TransformCacheTest : public testsupport::EngineTest {
protected:
    // Runs once per case. Objects of earlier cases stay in the engine, but their letters in the
    // map now lead to the new ones.
    void BuildScene() {
        Object& a = Make("a", nullptr, {1, 2, 3}, {0, 30, 0}, glm::vec3(2));
        Object& b = Make("b", &a, {0, 1, 0}, {10, 0, 0}, glm::vec3(1));
        Object& c = Make("c", &b, {1, 0, 0}, {0, 0, 0}, {1, 3, 1});
        Make("d", &c, {0, 0, 2}, {0, 0, 45}, glm::vec3(1));
        Make("e", &a, {-1, 0, 0}, {0, 0, 0}, glm::vec3(1));
        Make("f", nullptr, {10, 0, 0}, {0, 90, 0}, glm::vec3(0.5f));
    }

    Object& Make(const std::string& name, Object* parent, glm::vec3 position, glm::vec3 euler,
                 glm::vec3 scale) {
        Object& o = parent ? engine.CreateChild(*parent, name) : engine.CreateObject(name);
        o.transform.SetLocalPosition(position);
        o.transform.SetLocalEulerAngles(euler);
        o.transform.SetLocalScale(scale);
        // The first letter is the key, so names must not be empty or share an initial.
        objects[name[0]] = &o;
        return o;
    }

public:
    // The cases' changes reach the objects by their one-letter names.
    Object& operator[](char name) { return *objects.at(name); }

protected:
    // Deepest first, so that each read finds stale ancestors to bring up to date.
    static constexpr const char* readOrder = "dcebaf";
    std::map<char, Object*> objects;
};

struct CacheCase {
    const char* name;
    std::function<void(TransformCacheTest&)> change;
    const char* moved;  // whose world placement changed; the others must keep their version
    // Letters whose world matrix must come out as before, even though their version rises, as in a
    // re-parenting that keeps the world placement.
    const char* keepsWorld = "";
    // One object's letter and the world position it must end at.
    std::optional<std::pair<char, glm::vec3>> placedAt = std::nullopt;
};

TEST_F(TransformCacheTest, WorldReadsFollowEveryChangeAndOnlyChangedPlacementsGetANewVersion) {
    using T = TransformCacheTest;
    const CacheCase cases[] = {
        {"moving a parent moves its subtree",
         [](T& s) {
             s['b'].transform.SetLocalPosition({0, 4, 0});
         },
         "bcd"},
        {"turning the root turns everything under it",
         [](T& s) {
             s['a'].transform.SetLocalEulerAngles({0, -60, 20});
         },
         "abcde"},
        {"scaling the root unevenly",
         [](T& s) {
             s['a'].transform.SetLocalScale({1, 2, 3});
         },
         "abcde"},
        {"moving the root, read from the grandchild up",
         [](T& s) {
             s['a'].transform.SetLocalPosition({-4, 0, 7});
         },
         "abcde"},
        {"a child's change leaves its parents alone",
         [](T& s) {
             s['d'].transform.SetLocalEulerAngles({5, 5, 5});
         },
         "d"},
        {"re-parenting keeps the world placement", [](T& s) { s['c'].SetParent(&s['f'], true); },
         "cd", "cd"},
        {"re-parenting keeps the local placement", [](T& s) { s['c'].SetParent(&s['f'], false); },
         "cd"},
        {"to the root with the local placement", [](T& s) { s['d'].SetParent(nullptr, false); },
         "d"},
        {"writing what is there changes nothing",
         [](T& s) {
             // Writing equal values must be recognised as no change, with no new version given
             // out.
             Transform& t = s['b'].transform;
             t.SetLocalPosition(t.localPosition());
             t.SetLocalRotation(t.localRotation());
             t.SetLocalScale(t.localScale());
         },
         ""},
        {"sibling order changes nothing", [](T& s) { s['e'].SetAsFirstSibling(); }, ""},
        {"a write after a partial read reaches the part that was read",
         [](T& s) {
             // The read between the writes brings d and its ancestors up to date. If the second
             // write took the subtree to be marked as stale already, d would keep the placement
             // that belongs to {0, 5, 0}.
             s['b'].transform.SetLocalPosition({0, 5, 0});
             (void)s['d'].transform.position();
             s['b'].transform.SetLocalPosition({0, 6, 0});
         },
         "bcd"},
        {"a parent moved before and after adopting a child",
         [](T& s) {
             s['f'].transform.SetLocalPosition({0, 0, 9});
             // From here on c and d depend on f, so the last write must reach them, while a, b and
             // e keep their versions.
             s['c'].SetParent(&s['f'], false);
             (void)s['d'].transform.position();
             s['f'].transform.SetLocalPosition({0, 0, -9});
         },
         "cdf"},
        {"a world position given under a parent that just moved",
         [](T& s) {
             // Leaves the parents of d out of date. SetPosition has to bring them up to date
             // before it turns (5, 5, 5) into a local position, or d would land somewhere else.
             s['b'].transform.SetLocalEulerAngles({0, 0, 80});
             s['d'].transform.SetPosition({5, 5, 5});
         },
         "bcd", "", std::pair{'d', glm::vec3(5, 5, 5)}},
    };
    for (const CacheCase& c : cases) {
        SCOPED_TRACE(c.name);
        BuildScene();
        std::map<char, std::uint64_t> versions;
        std::map<char, glm::mat4> worldBefore;
        // Every cache is filled before the change, so that a stale one would show.
        for (const auto& [name, object] : objects) {
            ExpectPlacedAsItsChainSays(*object);
            worldBefore[name] = object->transform.localToWorldMatrix();
            // Read after the world reads above, so it is the settled version of a placement that
            // is up to date.
            versions[name] = object->transform.worldVersion();
        }
        // Taken after the loop, because filling the caches may itself give out new versions.
        const std::uint64_t latestBefore = Transform::LatestWorldVersion();

        c.change(*this);

        for (const char* name = readOrder; *name != '\0'; ++name) {
            ExpectPlacedAsItsChainSays((*this)[*name]);
        }
        for (const auto& [name, object] : objects) {
            SCOPED_TRACE(std::string(1, name));
            const std::uint64_t version = object->transform.worldVersion();
            // An empty list matches no letter, so every object then takes the branch that demands
            // an unchanged version.
            if (std::string(c.moved).find(name) != std::string::npos) {
                // Greater, not just different: a user who remembers an older version can tell that
                // this one is newer.
                EXPECT_GT(version, versions[name]);
                EXPECT_LE(version, Transform::LatestWorldVersion());
            } else {
                EXPECT_EQ(version, versions[name]);
            }
            if (std::string(c.keepsWorld).find(name) != std::string::npos) {
                EXPECT_TRUE(MatrixNear(object->transform.localToWorldMatrix(), worldBefore[name]));
            }
        }
        // With nothing moved, the shared counter must stand still too, which also rules out
        // versions given out and then unused.
        if (*c.moved == '\0') {
            EXPECT_EQ(Transform::LatestWorldVersion(), latestBefore);
        }
        if (c.placedAt) {
            EXPECT_TRUE(VecNear((*this)[c.placedAt->first].transform.position(), c.placedAt->second,
                                1e-3f));
        }
    }
}

using DeepChainTest = testsupport::EngineTest;

TEST_F(DeepChainTest, TheEndOfALongChainFollowsAWriteAtAnyDepth) {
    // With 3 degrees and a factor of 1.01 at each link, the end of the chain is turned by 192
    // degrees and scaled by about 1.89, so errors can add up but the numbers stay moderate.
    constexpr int depth = 64;
    std::vector<Object*> chain{&engine.CreateObject("0")};
    for (int i = 1; i < depth; ++i) {
        chain.push_back(&engine.CreateChild(*chain.back(), std::to_string(i)));
    }
    for (Object* o : chain) {
        o->transform.SetLocalPosition({0, 1, 0});
        o->transform.SetLocalEulerAngles({0, 0, 3});
        o->transform.SetLocalScale(glm::vec3(1.01f));
    }
    ExpectPlacedAsItsChainSays(*chain.back());
    // Depths 0, 1, 32, 62 and 63: both ends, their neighbours and the middle.
    for (const int written : {0, 1, depth / 2, depth - 2, depth - 1}) {
        SCOPED_TRACE(written);
        // Changes x from 0 to 0.5, and each link is written once, so each write is a real change.
        chain[static_cast<std::size_t>(written)]->transform.SetLocalPosition({0.5f, 1, 0});
        ExpectPlacedAsItsChainSays(*chain.back());
        ExpectPlacedAsItsChainSays(*chain[static_cast<std::size_t>(written)]);
        // Link 16 lies below the writes at 0 and 1 and must follow them, and above the other
        // three, which must leave it as it was.
        ExpectPlacedAsItsChainSays(*chain[static_cast<std::size_t>(depth / 4)]);
    }
}

}  // namespace
