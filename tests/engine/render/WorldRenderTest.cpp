/*
 * Checks what the renderer draws for meshes, sprites and submitted draw lists: lighting, depth,
 * flips, blending, texture lifetime and bad input. Most tests place a camera and a few objects,
 * draw, and compare single pixels of the screenshot with colours worked out by hand. Draw
 * statistics and captured log entries cover what pixels cannot show, such as a texture being
 * released or a message appearing only once.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/util/Log.h"

namespace {

using namespace rendertest;
using engine::MeshRenderer;
using engine::PrimitiveType;
using engine::SpriteRenderer;

// The middle of the 1080x1920 screenshot, whose rows count from the top.
constexpr int centreX = 540;
constexpr int centreY = 960;

class WorldRenderTest : public GlTest {
protected:
    // Light straight along +z: faces looking at the camera get all of it, faces away none.
    void FrontLight() {
        renderer().settings.lightDirection = {0.0f, 0.0f, 1.0f};
        // Light and ambient add up to 0.8, so a fully lit channel gives 0.8 x 255 = 204 and is not
        // cut off at the maximum.
        renderer().settings.lightColour = glm::vec3(0.6f);
        renderer().settings.ambientColour = glm::vec3(0.2f);
    }

    // The picture is moved into the component, so a temporary passed in here has no other owner in
    // the test.
    SpriteRenderer& AddSprite(glm::vec3 position, std::shared_ptr<const engine::Picture> picture,
                              glm::vec4 colour = glm::vec4(1.0f)) {
        auto* sprite = Place("sprite", position).AddComponent<SpriteRenderer>();
        sprite->sprite = std::move(picture);
        sprite->colour = colour;
        return *sprite;
    }

    Rgba Clear() { return Bytes(renderer().settings.clearColour); }
};

// One pixel of `colour` that is one world unit wide as a sprite.
std::shared_ptr<const engine::Picture> Square(Rgba colour) {
    // Works on a copy, so each call gives a separate picture whose scale can be set freely.
    auto picture = std::make_shared<engine::Picture>(*Pixels({{colour}}));
    picture->pixelsPerUnit = 1.0f;
    return picture;
}

TEST_F(WorldRenderTest, RedBoxInFrontOfTheCameraIsLitOnItsNearFaceAndLeavesTheCornersClear) {
    FrontLight();
    AddCamera();
    Place("box", {0, 0, 3}).AddComponent<MeshRenderer>(PrimitiveType::Box, glm::vec4(1, 0, 0, 1));
    const engine::Picture shot = Shot();
    ASSERT_EQ(shot.width, 1080);
    ASSERT_EQ(shot.height, 1920);
    // 0.2 ambient + 0.6 light on the face towards the camera; the far face would give 0.2.
    EXPECT_TRUE(Near(At(shot, centreX, centreY), Rgba(204, 0, 0, 255)));
    for (const auto& [x, y] : {std::pair{0, 0}, {1079, 0}, {0, 1919}, {1079, 1919}}) {
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
        EXPECT_TRUE(Near(At(shot, x, y), Clear()));
    }
    EXPECT_EQ(renderer().stats().drawCalls, 1);
    // Six faces of two triangles; faces turned away from the camera are counted too.
    EXPECT_EQ(renderer().stats().triangles, 12);
}

TEST_F(WorldRenderTest, NearerMeshHidesFartherOneWhateverTheOrderTheyWereAdded) {
    FrontLight();
    AddCamera();
    // The near sphere is added first, so painting in the order of adding would cover it with the
    // red box.
    Place("near", {0, 0, 3})
        .AddComponent<MeshRenderer>(PrimitiveType::Sphere, glm::vec4(0, 1, 0, 1));
    Place("far", {0, 0, 6}, glm::vec3(4))
        .AddComponent<MeshRenderer>(PrimitiveType::Box, glm::vec4(1, 0, 0, 1));
    const engine::Picture shot = Shot();
    EXPECT_TRUE(Near(At(shot, centreX, centreY), Rgba(0, 204, 0, 255)));
}

// Moves an object in LateUpdate, the last step before the frame is drawn.
class LateMover : public engine::Component {
public:
    // Must be set before the first LateUpdate, which uses it without a check.
    engine::Ref<engine::Object> moved;
    glm::vec3 to{0.0f};

    void LateUpdate() override { moved->transform.SetLocalPosition(to); }
};

TEST_F(WorldRenderTest, AMeshIsDrawnWhereAParentMovedItInTheSameFrame) {
    FrontLight();
    AddCamera();
    engine::Object& arm = Place("arm", {20, 0, 3});
    engine::Object& box = engine.CreateChild(arm, "box");
    box.AddComponent<MeshRenderer>(PrimitiveType::Box, glm::vec4(1, 0, 0, 1));
    EXPECT_TRUE(Near(At(Shot(), centreX, centreY), Clear()));  // drawn off to the side

    // The first shot has already drawn the box at its old place. If the renderer kept that
    // placement, or read it before LateUpdate, the box would still be off to the side in the
    // second shot.
    auto* mover = engine.CreateObject("mover").AddComponent<LateMover>();
    mover->moved = arm.ref();
    mover->to = {0, 0, 3};
    EXPECT_TRUE(Near(At(Shot(), centreX, centreY), Rgba(204, 0, 0, 255)));
}

TEST_F(WorldRenderTest, WithoutACameraOnlyTheClearColourAndScreenListsAreDrawnAndThatIsLoggedOnce) {
    engine::LogCapture log;
    Place("box", {0, 0, 3}).AddComponent<MeshRenderer>(PrimitiveType::Box, glm::vec4(1, 0, 0, 1));
    engine::DrawList screen;
    // Screen lists count y from the bottom: this square is looked up below at 50 rows above the
    // last row of the screenshot.
    AddRect(screen, {0, 0}, {100, 100}, nullptr, blue);
    engine::DrawList world;
    AddRect(world, {-1, -1}, {1, 1}, nullptr, green);
    // Both lists are submitted again for each frame. Three frames are needed to tell a message
    // logged once from one logged per frame.
    for (int frame = 0; frame < 3; ++frame) {
        renderer().SubmitScreen(screen);
        renderer().SubmitWorld(world, glm::mat4(1.0f));
        Step();
    }
    const engine::Picture shot = renderer().Screenshot();
    EXPECT_TRUE(Near(At(shot, centreX, centreY), Clear()));
    EXPECT_TRUE(Near(At(shot, 50, 1919 - 50), blue));
    // The one call is the screen list; the box and the world list need a camera.
    EXPECT_EQ(renderer().stats().drawCalls, 1);
    int mentions = 0;
    for (const engine::LogEntry& entry : log.Entries()) {
        mentions += entry.message.find("no main camera") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(mentions, 1);
}

TEST_F(WorldRenderTest, TexturedQuadShowsThePicturesTopRowAtTheTop) {
    AddCamera();
    auto* quad = Place("quad", {0, 0, 2}).AddComponent<MeshRenderer>(PrimitiveType::Quad);
    quad->material.texture = Pixels({{red}, {blue}});
    // Unlit, so the picture's colours reach the screen without being dimmed by the light.
    quad->material.lit = false;
    const engine::Picture shot = Shot();
    // 2 units away a world unit is about 830 pixels.
    EXPECT_TRUE(Near(At(shot, centreX, centreY - 300), red));
    EXPECT_TRUE(Near(At(shot, centreX, centreY + 300), blue));
}

TEST_F(WorldRenderTest, MaterialColourTintsTheTexture) {
    AddCamera();
    auto* quad = Place("quad", {0, 0, 2}).AddComponent<MeshRenderer>(PrimitiveType::Quad);
    quad->material.texture = Pixels({{white}});
    // White times this colour gives 0.5 x 255, rounded to 128, then 255 and 0.
    quad->material.colour = {0.5f, 1.0f, 0.0f, 1.0f};
    quad->material.lit = false;
    EXPECT_TRUE(Near(At(Shot(), centreX, centreY), Rgba(128, 255, 0, 255)));
}

// A pair of flip switches and the colour then expected in the middle cell of each edge.
struct FlipCase {
    bool flipX;
    bool flipY;
    Rgba left, right, top, bottom;
};

TEST_F(WorldRenderTest, SpriteFlipsMirrorItsPicture) {
    AddCamera();
    // Each edge's middle cell has a colour of its own; 0.6 units wide, so 166 pixels a cell.
    const Rgba black{0, 0, 0, 255};
    auto picture = std::make_shared<engine::Picture>(
        *Pixels({{black, green, black}, {red, black, blue}, {black, white, black}}));
    picture->pixelsPerUnit = 5.0f;
    auto& sprite = AddSprite({0, 0, 2}, picture);
    // flipX swaps only red and blue, flipY only green and white. As all four colours differ, a
    // turned picture cannot pass for a mirrored one.
    const FlipCase cases[] = {
        {false, false, red, blue, green, white},
        {true, false, blue, red, green, white},
        {false, true, red, blue, white, green},
        {true, true, blue, red, white, green},
    };
    for (const FlipCase& c : cases) {
        SCOPED_TRACE(std::string("flipX ") + (c.flipX ? "on" : "off") + ", flipY " +
                     (c.flipY ? "on" : "off"));
        sprite.flipX = c.flipX;
        sprite.flipY = c.flipY;
        const engine::Picture shot = Shot();
        EXPECT_TRUE(Near(At(shot, centreX - 166, centreY), c.left));
        EXPECT_TRUE(Near(At(shot, centreX + 166, centreY), c.right));
        EXPECT_TRUE(Near(At(shot, centreX, centreY - 166), c.top));
        EXPECT_TRUE(Near(At(shot, centreX, centreY + 166), c.bottom));
    }
}

TEST_F(WorldRenderTest, SpriteRectAndPivotPlaceTheSprite) {
    AddCamera();
    // Only the right half (blue) is the sprite; its pivot at the rect's left edge sits on the
    // object's origin, so the sprite lies right of the centre.
    auto picture = std::make_shared<engine::Picture>(*Pixels({{red, blue}}));
    // The rect is in pixels and the pivot a fraction of it. One pixel at 2 per unit is half a unit
    // wide, about 415 screen pixels here, so the sample 300 to the right falls on the sprite and
    // the one 100 to the left beside it.
    picture->rect = {1, 0, 1, 1};
    picture->pivot = {0.0f, 0.5f};
    picture->pixelsPerUnit = 2.0f;
    AddSprite({0, 0, 2}, picture);
    const engine::Picture shot = Shot();
    EXPECT_TRUE(Near(At(shot, centreX + 300, centreY), blue));
    EXPECT_TRUE(Near(At(shot, centreX - 100, centreY), Clear()));
}

TEST_F(WorldRenderTest, SpritesBlendFromBackToFront) {
    AddCamera();
    // The near, half see-through sprite is enabled first; drawn first it would hide the far one.
    AddSprite({0, 0, 2}, Square(white), {1, 0, 0, 0.5f});
    AddSprite({0, 0, 4}, Square(white), {0, 0, 1, 1});
    // Half of the near red is 128, and the other half lets 127 of the far blue through. The
    // tolerance of 2 leaves room for rounding.
    EXPECT_TRUE(Near(At(Shot(), centreX, centreY), Rgba(128, 0, 127, 255), 2));
}

TEST_F(WorldRenderTest, PicturesStayOnTheGpuWhileSomeoneElseHoldsThem) {
    AddCamera();
    // The sprite is the picture's only holder in this test, so letting go of it there must free
    // the texture.
    auto& sprite = AddSprite({0, 0, 2}, Square(red));
    Step(3);
    EXPECT_EQ(renderer().stats().textures, 1);
    sprite.sprite = Square(blue);
    Step(2);
    // The blue picture has come and the red one has gone; a count of 2 would mean that the old
    // texture was kept.
    EXPECT_EQ(renderer().stats().textures, 1);
    EXPECT_TRUE(Near(At(renderer().Screenshot(), centreX, centreY), blue));
    sprite.sprite.reset();
    Step(2);
    EXPECT_EQ(renderer().stats().textures, 0);
}

TEST_F(WorldRenderTest, BadPicturesAndMeshesAreLoggedOnceAndDoNotStopTheFrame) {
    engine::LogCapture log;
    // Keeps the expected errors out of the test output. The switch is static and would outlast
    // this test, so it is turned back on below.
    engine::Log::SetEchoToStderr(false);
    AddCamera();
    AddSprite({0, 0, 2}, std::make_shared<engine::Picture>());
    auto* box = Place("box", {0, 0, 3}).AddComponent<MeshRenderer>(PrimitiveType::Box);
    box->material.texture = std::make_shared<engine::Picture>();
    box->material.lit = false;
    // The quad is copied before it is damaged, so the original primitive mesh stays intact. Index
    // 99 lies beyond its vertices.
    auto broken = std::make_shared<engine::Mesh>(*engine::PrimitiveMesh(PrimitiveType::Quad));
    broken->indices.back() = 99;
    Place("broken", {0, 0, 2}).AddComponent<MeshRenderer>()->mesh = broken;
    Step(3);
    engine::Log::SetEchoToStderr(true);
    int errors = 0;
    for (const engine::LogEntry& entry : log.Entries()) {
        errors += entry.level == engine::LogLevel::Error ? 1 : 0;
    }
    // One error for each bad object, although three frames were drawn; logging per frame would
    // give 9.
    EXPECT_EQ(errors, 3);
    EXPECT_TRUE(log.ContainsError("SpriteRenderer on 'sprite'"));
    EXPECT_TRUE(log.ContainsError("MeshRenderer on 'box'"));
    EXPECT_TRUE(log.ContainsError("MeshRenderer on 'broken'"));
    // The box falls back to plain white; the sprite and the broken mesh are left out.
    EXPECT_TRUE(Near(At(renderer().Screenshot(), centreX, centreY), white));
    EXPECT_EQ(renderer().stats().drawCalls, 1);
}

}  // namespace
