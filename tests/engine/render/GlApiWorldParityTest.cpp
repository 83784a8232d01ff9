// The world path drawn on OpenGL 3.3 core and on OpenGL ES 3.0 (a phone's only API) must give
// the same picture: lit and textured meshes, see-through sprites, a 3D label and clipped screen
// lists. The shipped screens draw no world yet, so the game binary's comparison of the screens
// does not reach these shaders.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "RenderFixture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "support/PictureDifference.h"
#include "support/TempDir.h"

namespace {

using namespace rendertest;
using engine::GlApi;

// Of 255, per channel: rounding of the same arithmetic at another precision.
constexpr int kTolerance = 2;

struct Drawn {
    bool opened = false;
    std::string error;
    std::string context;
    bool gles = false;
    engine::Picture picture;
};

engine::Object& Place(engine::Engine& engine, const char* name, glm::vec3 position) {
    engine::Object& o = engine.CreateObject(name);
    o.transform.SetLocalPosition(position);
    return o;
}

// One small world before a main camera, drawn on a surface with a context of `api`, in an
// engine of its own (the renderer has one window for its life).
Drawn DrawWorld(GlApi api) {
    testsupport::TempDir data;
    engine::Engine engine{engine::EngineConfig{data.str(), 1u}};
    auto& renderer = engine.Service<engine::Renderer>();
    Drawn drawn;
    drawn.opened = renderer.OpenWindow(
        engine::WindowOptions{.offscreen = true, .width = 540, .height = 960, .api = api},
        &drawn.error);
    if (!drawn.opened) {
        return drawn;
    }
    drawn.context = renderer.window()->contextName();
    drawn.gles = renderer.window()->isGles();

    Place(engine, "camera", {0, 0, 0}).AddComponent<engine::Camera>()->isMainCamera = true;
    engine::Object& box = Place(engine, "box", {-1.2f, 1.5f, 7});
    box.transform.SetLocalEulerAngles({25, 40, 10});
    auto* checker = box.AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Box);
    checker->material.texture = Pixels({{red, white}, {white, blue}});
    Place(engine, "ball", {1.2f, 1.5f, 7})
        .AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Sphere,
                                            glm::vec4(0.91f, 0.64f, 0.24f, 1));
    // A sprite with a see-through corner and a half-transparent one, over a plane behind it.
    engine::Object& backdrop = Place(engine, "backdrop", {0, -1.5f, 9});
    backdrop.transform.SetLocalScale(glm::vec3(2.5f));
    backdrop.AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Quad,
                                                glm::vec4(0.18f, 0.44f, 0.37f, 1));
    auto picture = std::make_shared<engine::Picture>(
        *Pixels({{Rgba(0, 0, 0, 0), green}, {Rgba(200, 70, 60, 128), white}}));
    picture->pixelsPerUnit = 1.0f;
    auto* sprite = Place(engine, "sprite", {0, -1.5f, 8}).AddComponent<engine::SpriteRenderer>();
    sprite->sprite = picture;
    sprite->colour = glm::vec4(1, 1, 1, 0.9f);
    auto* label = Place(engine, "label", {0, -3.2f, 8}).AddComponent<engine::TextMesh>();
    label->text = "Борщ 12,50";
    label->fontSize = 48.0f;

    engine::DrawList list;
    const engine::Rect clip{40, 820, 300, 60};
    AddRect(list, {20, 800}, {500, 900}, nullptr, Rgba(35, 34, 31, 200), &clip);
    renderer.AddSubmitter([&] { renderer.SubmitScreen(list); });
    engine.Frame(1.0f / 60.0f);
    drawn.picture = renderer.Screenshot();
    return drawn;
}

TEST(GlApiWorldParity, TheWorldLooksTheSameOnOpenGlEsAsOnDesktopOpenGl) {
    const Drawn core = DrawWorld(GlApi::Core);
    if (!core.opened) {
        GTEST_SKIP() << "no OpenGL 3.3 core context can be made here: " << core.error;
    }
    const Drawn es = DrawWorld(GlApi::Es);
    ASSERT_TRUE(es.opened) << es.error;
    EXPECT_FALSE(core.gles);
    EXPECT_TRUE(es.gles);
    EXPECT_EQ(core.context.find("OpenGL ES"), std::string::npos) << core.context;
    EXPECT_EQ(es.context.rfind("OpenGL ES 3.", 0), 0u) << es.context;

    ASSERT_EQ(es.picture.width, core.picture.width);
    ASSERT_EQ(es.picture.height, core.picture.height);
    // The world was drawn: the box, the ball, the sprite and the label are not the clear colour.
    const Rgba paper = At(core.picture, 0, 0);
    for (const auto& [x, y] : {std::pair{100, 300}, {413, 300}, {340, 560}}) {
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
        EXPECT_FALSE(Near(At(core.picture, x, y), paper, 10));
    }
    int ink = 0;
    for (int y = 790; y < 840; ++y) {
        for (int x = 0; x < core.picture.width; ++x) {
            ink += Near(At(core.picture, x, y), paper, 10) ? 0 : 1;
        }
    }
    EXPECT_GT(ink, 1000) << "the label drew no glyphs";
    const testsupport::PictureDifference d =
        testsupport::ComparePictures(core.picture, es.picture, kTolerance);
    std::printf("world: largest channel difference %d, %ld pixels over %d\n", d.largest, d.over,
                kTolerance);
    EXPECT_EQ(d.over, 0) << "first at (" << d.firstOver.x << ", " << d.firstOver.y
                         << ") from the top left; largest difference " << d.largest;
}

}  // namespace
