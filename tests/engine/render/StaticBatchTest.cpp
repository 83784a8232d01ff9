/*
 * Checks that a static batch folds the meshes below its object into fewer draw calls without
 * losing triangles, and that the merged picture matches the separate one. The room tests add the
 * room's batch after its parts and draw a frame before reading the counts, so the numbers describe
 * a finished merge. One test skips the scene and calls AppendMesh on a hand-made triangle, where
 * each merged vertex and index can be checked. The last test compares screenshots taken before and
 * after the batch is added.
 */
#include <gtest/gtest.h>

#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "RenderFixture.h"
#include "engine/render/MeshMerge.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/StaticBatch.h"

namespace {

using namespace rendertest;
using engine::Material;
using engine::MeshRenderer;
using engine::PrimitiveType;
using engine::StaticBatch;

constexpr glm::vec4 redColour{1, 0, 0, 1};
constexpr glm::vec4 blueColour{0, 0, 1, 1};

// A room of parts below one batch, as a scene document builds it.
class BatchedRoom {
public:
    explicit BatchedRoom(engine::Engine& engine) : root(engine.CreateObject("room")) {}

    // Hangs the box below the root, where the root's batch looks for parts. The returned renderer
    // lets a test change the material, switch the part off or reach its object before the batch is
    // added.
    MeshRenderer& Part(glm::vec3 position, glm::vec4 colour, glm::vec3 scale = glm::vec3(1)) {
        engine::Object& o = engine::Engine::Current().CreateChild(root, "part");
        o.transform.SetLocalPosition(position);
        o.transform.SetLocalScale(scale);
        return *o.AddComponent<MeshRenderer>(PrimitiveType::Box, colour);
    }

    StaticBatch& Batch() { return *root.AddComponent<StaticBatch>(); }

    engine::Object& root;
};

class StaticBatchTest : public RenderTest {
protected:
    // The renderer is made on first use; it must be there to count the first frame.
    void SetUp() override { renderer(); }
};

TEST_F(StaticBatchTest, PartsOfOneLookBecomeOneDrawCallWithEveryTriangleKept) {
    AddCamera();
    BatchedRoom room(engine);
    for (int i = 0; i < 6; ++i) {
        room.Part({i - 3.0f, 0, 8}, i % 2 == 0 ? redColour : blueColour);
    }
    Step();
    // Without a batch even boxes of equal colour take a call each, which gives the baseline; their
    // triangles come to 6 x 12 = 72.
    ASSERT_EQ(renderer().stats().drawCalls, 6);
    const int triangles = renderer().stats().triangles;

    StaticBatch& batch = room.Batch();
    Step();
    EXPECT_EQ(renderer().stats().drawCalls, 1);
    EXPECT_EQ(renderer().stats().triangles, triangles);
    EXPECT_EQ(batch.mergedParts(), 6u);
    EXPECT_EQ(batch.batches(), 1u);
}

TEST_F(StaticBatchTest,
       PartsThatDifferInPictureOrLightingStayApartHiddenOnesAndNestedBatchesAreLeftOut) {
    AddCamera();
    BatchedRoom room(engine);
    const auto picture = Pixels({{red}});
    room.Part({0, 0, 8}, redColour);
    room.Part({1, 0, 8}, blueColour);
    room.Part({2, 0, 8}, redColour).material.texture = picture;
    room.Part({3, 0, 8}, blueColour).material.texture = picture;
    room.Part({4, 0, 8}, redColour).material.lit = false;
    MeshRenderer& limb = room.Part({7, 0, 8}, redColour);
    limb.object().AddComponent<StaticBatch>();
    engine.CreateChild(limb.object(), "hand").AddComponent<MeshRenderer>(PrimitiveType::Sphere);
    MeshRenderer& disabled = room.Part({5, 0, 8}, redColour);
    disabled.SetEnabled(false);
    room.Part({6, 0, 8}, redColour).object().SetActive(false);

    StaticBatch& batch = room.Batch();
    Step();
    // Positions 0 and 1 share the plain lit look, 2 and 3 share the picture, and 4 is unlit: five
    // parts in three batches. Colour alone does not split a batch.
    EXPECT_EQ(batch.mergedParts(), 5u);
    EXPECT_EQ(batch.batches(), 3u);
    // The limb's own batch took the limb and its hand: one call more.
    EXPECT_EQ(limb.object().GetComponent<StaticBatch>()->mergedParts(), 2u);
    EXPECT_EQ(renderer().stats().drawCalls, 4);
    // The merge must not switch on a part that it skipped.
    EXPECT_FALSE(disabled.enabled());
}

TEST(MeshMerge, CarriesPlacementNormalAndColourAndTurnsMirroredTrianglesRound) {
    engine::Mesh triangle;
    triangle.vertices = {{{0, 0, 0}, {0, 0, -1}}, {{1, 0, 0}, {0, 0, -1}}, {{0, 1, 0}, {0, 0, -1}}};
    triangle.vertices[1].colour = {255, 255, 255, 128};
    triangle.indices = {0, 1, 2};

    engine::Mesh merged;
    merged.vertices.resize(2);  // what an earlier part left
    const glm::mat4 placed = glm::scale(glm::translate(glm::mat4(1.0f), {5, 0, 0}), {2, 2, 2});
    // The second vertex (1, 0, 0) is doubled and moved by 5, giving x = 7, while the normal stays
    // one unit long. Colours multiply: 0.5 x 255 rounds to 128, and the alpha of 128 survives a
    // tint alpha of 1.
    ASSERT_TRUE(engine::AppendMesh(merged, triangle, placed, {1.0f, 0.5f, 0.0f, 1.0f}));
    ASSERT_EQ(merged.vertices.size(), 5u);
    EXPECT_EQ(merged.vertices[3].position, glm::vec3(7, 0, 0));
    EXPECT_EQ(merged.vertices[2].normal, glm::vec3(0, 0, -1));
    EXPECT_EQ(merged.vertices[2].colour, glm::u8vec4(255, 128, 0, 255));
    EXPECT_EQ(merged.vertices[3].colour, glm::u8vec4(255, 128, 0, 128));
    // The indices move up by the two vertices that were already there.
    EXPECT_EQ(merged.indices, (std::vector<std::uint32_t>{2, 3, 4}));

    const glm::mat4 mirrored = glm::scale(glm::mat4(1.0f), {-1, 1, 1});
    ASSERT_TRUE(engine::AppendMesh(merged, triangle, mirrored, glm::vec4(1.0f)));
    EXPECT_EQ(merged.vertices[6].position, glm::vec3(-1, 0, 0));
    // Five vertices came before, so plain copying would give 5, 6, 7. Mirroring reverses the
    // winding, and swapping the last two turns the triangle back.
    EXPECT_EQ(std::vector<std::uint32_t>(merged.indices.begin() + 3, merged.indices.end()),
              (std::vector<std::uint32_t>{5, 7, 6}));

    const std::size_t before = merged.vertices.size();
    // A scale of 0 flattens the triangle and leaves a matrix without an inverse. This and the
    // index 9 among three vertices must be refused with the merged mesh left at its old size.
    EXPECT_FALSE(engine::AppendMesh(merged, triangle, glm::scale(glm::mat4(1.0f), {1, 0, 1}),
                                    glm::vec4(1.0f)));
    engine::Mesh broken = triangle;
    broken.indices = {0, 1, 9};
    EXPECT_FALSE(engine::AppendMesh(merged, broken, glm::mat4(1.0f), glm::vec4(1.0f)));
    EXPECT_EQ(merged.vertices.size(), before);
}

class StaticBatchPixelsTest : public GlTest {};

// The merged mesh keeps each part's colour, lit as before, and a mirrored part still shows
// its outward faces (culling would drop a wrongly wound one).
TEST_F(StaticBatchPixelsTest, MergedPartsLookAsTheyDidApart) {
    AddCamera();
    BatchedRoom room(engine);
    room.Part({-1.5f, 0, 6}, redColour);
    room.Part({1.5f, 0, 6}, blueColour, {-1, 1, 1});
    const engine::Picture apart = Shot();
    room.Batch();
    const engine::Picture together = Shot();
    ASSERT_EQ(renderer().stats().drawCalls, 1);
    const int left = 540 - 450;
    const int right = 540 + 450;
    // Both parts must be visible to begin with, or the comparisons below could pass on two empty
    // pictures.
    EXPECT_GT(At(apart, left, 960).r, 100);
    EXPECT_GT(At(apart, right, 960).b, 100);
    EXPECT_TRUE(Near(At(together, left, 960), At(apart, left, 960)));
    EXPECT_TRUE(Near(At(together, right, 960), At(apart, right, 960)));
}

}  // namespace
