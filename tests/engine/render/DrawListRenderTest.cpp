#include <gtest/gtest.h>

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "RenderFixture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/util/Log.h"

namespace {

using namespace rendertest;
using engine::DrawList;
using engine::Rect;

class DrawListRenderTest : public GlTest {};

// Screen lists count y up from the bottom; screenshots count rows down from the top.
Rgba ScreenAt(const engine::Picture& shot, int x, int y) {
    return At(shot, x, shot.height - 1 - y);
}

TEST_F(DrawListRenderTest, ItemsDrawInOrderWithTheirClipsAndBatchByTextureAndClip) {
    const auto redPicture = Pixels({{red}});
    const auto bluePicture = Pixels({{blue}});
    const Rect clip{100, 100, 200, 200};
    DrawList list;
    AddRect(list, {0, 0}, {1080, 1920}, redPicture);                 // call 1
    AddRect(list, {0, 0}, {1080, 1920}, bluePicture, white, &clip);  // call 2, only in the clip
    AddRect(list, {250, 250}, {400, 400}, redPicture);               // call 3, over the blue
    AddRect(list, {600, 600}, {700, 700}, redPicture);      // same texture, no clip: call 3
    AddRect(list, {800, 800}, {900, 900}, nullptr, green);  // call 4, plain colour
    renderer().SubmitScreen(list);
    const engine::Picture shot = Shot();

    EXPECT_TRUE(Near(ScreenAt(shot, 150, 150), blue));
    EXPECT_TRUE(Near(ScreenAt(shot, 99, 150), red));   // left of the clip
    EXPECT_TRUE(Near(ScreenAt(shot, 150, 300), red));  // above it
    EXPECT_TRUE(Near(ScreenAt(shot, 299, 299), red));  // the later red item covers the blue
    EXPECT_TRUE(Near(ScreenAt(shot, 260, 240), blue));
    EXPECT_TRUE(Near(ScreenAt(shot, 850, 850), green));
    EXPECT_EQ(renderer().stats().drawCalls, 4);
    EXPECT_EQ(renderer().stats().triangles, 10);
}

TEST_F(DrawListRenderTest, PictureTopRowShowsAtTheTop) {
    DrawList list;
    AddRect(list, {0, 0}, {1080, 1920}, Pixels({{red}, {blue}}));
    renderer().SubmitScreen(list);
    const engine::Picture shot = Shot();
    EXPECT_TRUE(Near(ScreenAt(shot, 540, 1800), red));
    EXPECT_TRUE(Near(ScreenAt(shot, 540, 100), blue));
}

TEST_F(DrawListRenderTest, APictureChangedInPlaceSendsOnlyItsNotedAreasAgain) {
    const auto shared = Pixels({{red, red}, {red, red}});
    auto& picture = const_cast<engine::Picture&>(*shared);
    const auto draw = [&] {
        DrawList list;
        AddRect(list, {0, 0}, {1080, 1920}, shared);
        renderer().SubmitScreen(list);
        return Shot();
    };
    draw();
    const auto paint = [&](int x, int y, Rgba c) {
        std::copy_n(&c.r, 4, picture.pixels.begin() + (y * 2 + x) * 4);
    };
    paint(1, 0, blue);
    picture.changedAreas.push_back({1, 0, 1, 1});
    paint(0, 1, green);  // not noted: must not reach the texture

    const engine::Picture shot = draw();
    EXPECT_TRUE(Near(ScreenAt(shot, 270, 1440), red));
    EXPECT_TRUE(Near(ScreenAt(shot, 810, 1440), blue));
    EXPECT_TRUE(Near(ScreenAt(shot, 270, 480), red));
    EXPECT_EQ(renderer().stats().textures, 1) << "the same texture, not a second one";
}

TEST_F(DrawListRenderTest, VertexColourMultipliesTheTextureAndAlphaBlends) {
    DrawList list;
    AddRect(list, {0, 0}, {1080, 1920}, Pixels({{white}}), Rgba(0, 0, 255, 255));
    AddRect(list, {0, 0}, {1080, 1920}, Pixels({{Rgba(255, 0, 0, 128)}}));
    renderer().SubmitScreen(list);
    EXPECT_TRUE(Near(ScreenAt(Shot(), 540, 960), Rgba(128, 0, 127, 255), 2));
}

TEST_F(DrawListRenderTest, ListsAreDrawnOnlyInTheFrameTheyWereSubmitted) {
    DrawList list;
    AddRect(list, {0, 0}, {1080, 1920}, nullptr, green);
    renderer().SubmitScreen(list);
    EXPECT_TRUE(Near(ScreenAt(Shot(), 540, 960), green));
    EXPECT_TRUE(Near(ScreenAt(Shot(), 540, 960), Bytes(renderer().settings.clearColour)));
}

TEST_F(DrawListRenderTest, WorldListIsPlacedByItsMatrixAndHiddenBehindNearerMeshes) {
    AddCamera();
    DrawList list;
    AddRect(list, {-0.5f, -0.5f}, {0.5f, 0.5f}, nullptr, green);
    // Half a unit right, two in front: right of the centre only.
    renderer().SubmitWorld(list, glm::translate(glm::mat4(1.0f), {0.5f, 0.0f, 2.0f}));
    // A small box in front of the list's right part, 180-420 pixels right of the centre.
    auto* box =
        Place("box", {0.25f, 0.0f, 1.5f}, glm::vec3(0.2f))
            .AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Box, glm::vec4(1, 0, 0, 1));
    box->material.lit = false;
    const engine::Picture shot = Shot();
    EXPECT_TRUE(Near(ScreenAt(shot, 540 + 100, 960), green));
    EXPECT_TRUE(Near(ScreenAt(shot, 540 + 300, 960), red));
    EXPECT_TRUE(Near(ScreenAt(shot, 540 + 500, 960), green));
    EXPECT_TRUE(Near(ScreenAt(shot, 540 - 200, 960), Bytes(renderer().settings.clearColour)));
}

// A 3D label or world canvas submitted after the screen's overlay (its submitter came later)
// must still be under the overlay.
TEST_F(DrawListRenderTest, AScreenListIsDrawnOverAWorldListSubmittedAfterIt) {
    AddCamera();
    DrawList screenList;
    AddRect(screenList, {440, 860}, {640, 1060}, nullptr, blue);
    renderer().SubmitScreen(screenList);
    DrawList worldList;
    AddRect(worldList, {-0.5f, -0.5f}, {0.5f, 0.5f}, nullptr, green);
    renderer().SubmitWorld(worldList, glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, 2.0f}));
    const engine::Picture shot = Shot();
    EXPECT_TRUE(Near(ScreenAt(shot, 540, 960), blue));
    EXPECT_TRUE(Near(ScreenAt(shot, 540 + 200, 960), green));
}

TEST_F(DrawListRenderTest, ItemsOutsideTheirListAreSkippedAndLogged) {
    engine::LogCapture log;
    engine::Log::SetEchoToStderr(false);
    DrawList list;
    AddRect(list, {0, 0}, {1080, 1920}, nullptr, green);
    list.items.push_back({nullptr, 3, 6, false, {}});     // runs past the indices
    list.items.push_back({nullptr, 0, 4, false, {}});     // not whole triangles
    list.indices.insert(list.indices.end(), {0, 1, 99});  // a vertex that is not there
    list.items.push_back({nullptr, 6, 3, false, {}});
    renderer().SubmitScreen(list);
    const engine::Picture shot = Shot();
    engine::Log::SetEchoToStderr(true);
    EXPECT_TRUE(log.ContainsError("skipping it"));
    EXPECT_EQ(renderer().stats().drawCalls, 1);
    EXPECT_TRUE(Near(ScreenAt(shot, 540, 960), green));
}

}  // namespace
