// A moving figure drawn in one call: its parts follow their objects as they animate.
#include <gtest/gtest.h>

#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "RenderFixture.h"
#include "engine/render/FigureBatch.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/StaticBatch.h"

namespace {

using namespace rendertest;
using engine::FigureBatch;
using engine::MeshRenderer;
using engine::Object;
using engine::PrimitiveType;

// A figure as the character templates build it: a body whose parts batch, an arm below it
// that batches its own, and a loose foot drawn on its own.
struct Figure {
    // Each limb is created under an earlier one, so the members must stay declared in the order
    // root, body, arm, foot: initialisers run in declaration order, whatever order they are
    // written in.
    explicit Figure(engine::Engine& engine, glm::vec3 at = {0, 0, 6})
        : root(engine.CreateObject("figure")),
          body(engine.CreateChild(root, "Body")),
          arm(engine.CreateChild(body, "Arm")),
          foot(engine.CreateChild(root, "Foot")) {
        root.transform.SetLocalPosition(at);
        // Two boxes under the body and one under the arm. The arm is a child of the body but has
        // its own batch, so the figure takes three draws: body, arm and foot.
        Part(engine, body, {0, 0, 0}, {0.8f, 1.2f, 0.5f}, {1, 0, 0, 1});
        Part(engine, body, {0, 0.8f, 0}, glm::vec3(0.5f), {1, 1, 1, 1});
        body.AddComponent<engine::StaticBatch>();
        arm.transform.SetLocalPosition({0.6f, 0.4f, 0});
        Part(engine, arm, {0.4f, 0, 0}, {0.8f, 0.2f, 0.2f}, {0, 0, 1, 1});
        arm.AddComponent<engine::StaticBatch>();
        foot.transform.SetLocalPosition({-0.3f, -0.8f, 0});
        foot.transform.SetLocalScale(glm::vec3(0.3f));
        foot.AddComponent<MeshRenderer>(PrimitiveType::Sphere, glm::vec4(0, 1, 0, 1));
    }

    static void Part(engine::Engine& engine, Object& limb, glm::vec3 position, glm::vec3 scale,
                     glm::vec4 colour) {
        Object& o = engine.CreateChild(limb, "part");
        o.transform.SetLocalPosition(position);
        o.transform.SetLocalScale(scale);
        o.AddComponent<MeshRenderer>(PrimitiveType::Box, colour);
    }

    // Adds a new component on each call, so call it once per figure and keep the reference.
    FigureBatch& Batch() { return *root.AddComponent<FigureBatch>(); }

    Object& root;
    Object& body;
    Object& arm;
    Object& foot;
};

class FigureBatchTest : public RenderTest {
protected:
    void SetUp() override { renderer(); }
};

TEST_F(FigureBatchTest, TheLimbsBecomeOneCallAndComeBackWhenTheBatchIsDisabled) {
    AddCamera();
    Figure figure(engine);
    Step();
    ASSERT_EQ(renderer().stats().drawCalls, 3);  // body, arm, foot
    // Kept as the baseline: a merged draw with the same triangle count has not dropped a part to
    // reach one call.
    const int triangles = renderer().stats().triangles;

    FigureBatch& batch = figure.Batch();
    Step();
    EXPECT_EQ(renderer().stats().drawCalls, 1);
    EXPECT_EQ(renderer().stats().triangles, triangles);
    // Four meshes but three renderers, because the body's two boxes already count as one through
    // their static batch.
    EXPECT_EQ(batch.mergedRenderers(), 3u);
    batch.SetEnabled(false);
    Step();
    EXPECT_EQ(renderer().stats().drawCalls, 3);
    EXPECT_EQ(renderer().stats().triangles, triangles);
    batch.SetEnabled(true);
    Step();
    EXPECT_EQ(renderer().stats().drawCalls, 1);
}

TEST_F(FigureBatchTest, EachPaletteHoldsSixteenPartsOfOneLook) {
    struct LookCase {
        const char* name;
        int parts;
        // How many of the parts, counted from the first, get the picture as their texture.
        int textured;
        int drawCalls;
    };
    // 16 parts fit one palette; 17 split into 16 and 1, so two calls; 5 parts with 2 textured
    // split by look into 3 and 2, again two calls.
    const LookCase cases[] = {
        {"one look", 16, 0, 1},
        {"a part past the palette", 17, 0, 2},
        {"a picture of its own", 5, 2, 2},
    };
    AddCamera();
    const auto picture = Pixels({{red}});
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.name);
        Object& root = engine.CreateObject("figure");
        for (int i = 0; i < c.parts; ++i) {
            Object& part = engine.CreateChild(root, "part");
            part.transform.SetLocalPosition({static_cast<float>(i) * 0.1f, 0, 8});
            // This local hides the fixture's renderer() inside the loop; the stats check below is
            // outside its scope and reaches the fixture's again.
            auto* renderer = part.AddComponent<MeshRenderer>(PrimitiveType::Box);
            if (i < c.textured) {
                renderer->material.texture = picture;
            }
        }
        root.AddComponent<FigureBatch>();
        Step();
        EXPECT_EQ(renderer().stats().drawCalls, c.drawCalls);
        // The old figure must be gone before the next case counts, or its call would be added: the
        // second case would see 3 instead of 2. The extra step lets a frame pass after the
        // destroy.
        engine.Destroy(&root);
        Step();
    }
}

class FigureBatchPixelsTest : public GlTest {
protected:
    glm::ivec2 SurfaceSize() const override { return {320, 320}; }
};

// Poses of an animation, set on the limbs as the animator sets them.
struct Pose {
    const char* name;
    float armDegrees;
    glm::vec3 bodyPosition;
    bool armShown;
};

// Draws each pose twice, merged and then part by part, and requires both pictures to be identical
// byte for byte, with no tolerance. The separate draws serve as the reference, so no expected
// colours are written down.
TEST_F(FigureBatchPixelsTest, TheMergedDrawFollowsItsAnimatedPartsAsTheirOwnDrawsDo) {
    const Pose poses[] = {
        {"at rest", 0.0f, {0, 0, 0}, true},
        {"arm raised", 70.0f, {0, 0, 0}, true},
        {"stepped aside, arm down", -40.0f, {0.5f, 0.2f, 0}, true},
        {"arm hidden", 30.0f, {0, 0, 0}, false},
    };
    AddCamera();
    Figure figure(engine);
    FigureBatch& batch = figure.Batch();
    Step();
    // Empty before the first pose, so that pose's comparison with it passes for any shot that has
    // pixels.
    std::vector<std::uint8_t> previous;
    for (const Pose& pose : poses) {
        SCOPED_TRACE(pose.name);
        figure.arm.transform.SetLocalRotation(
            glm::angleAxis(glm::radians(pose.armDegrees), glm::vec3(0, 0, 1)));
        // Moving the body carries the arm along, while the foot hangs from the root and stays put,
        // so the merged parts must move independently of each other.
        figure.body.transform.SetLocalPosition(pose.bodyPosition);
        figure.arm.SetActive(pose.armShown);
        batch.SetEnabled(true);
        const engine::Picture merged = Shot();
        EXPECT_EQ(renderer().stats().drawCalls, 1);
        // Only the batch changes between the two shots; the pose stays as set above, so a
        // difference in pixels comes from the way of drawing.
        batch.SetEnabled(false);
        const engine::Picture parts = Shot();
        // With the arm hidden only body and foot are left to draw separately, while the merged
        // figure still takes one call.
        EXPECT_EQ(renderer().stats().drawCalls, pose.armShown ? 3 : 2);
        EXPECT_TRUE(merged.pixels == parts.pixels);
        EXPECT_FALSE(merged.pixels == previous);  // each pose looks different
        previous = merged.pixels;
    }
}

}  // namespace
