/*
 * Checks which picture files the screenshot writer leaves behind as scenes load, settle and get
 * replaced, and that the pictures show what was drawn. The fixture opens an offscreen window and
 * registers a scene with a green box and an empty one; the tests load them, step an exact number
 * of frames and look in a temporary folder. The last test builds its own engine instead, because
 * it needs a renderer for which no window was opened.
 */
#include "app/SceneScreenshots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/files/Files.h"
#include "engine/pictures/PictureCodec.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/util/Log.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// A camera before a green box, so a written picture shows something other than the clear colour.
void BuildGreenBox(engine::Engine& engine) {
    engine.CreateObject("camera").AddComponent<engine::Camera>()->isMainCamera = true;
    engine::Object& box = engine.CreateObject("box");
    box.transform.SetLocalPosition({0, 0, 3});
    auto* renderer =
        box.AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Box, glm::vec4(0, 1, 0, 1));
    // Without lighting the box keeps its pure green, so a test can expect exactly 255 in the green
    // channel.
    renderer->material.lit = false;
}

class SceneScreenshotsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        std::string error;
        // A skip in SetUp also keeps the test body from running, so a machine without OpenGL
        // reports a skip and not a failure.
        if (!renderer.OpenWindow(engine::WindowOptions{.offscreen = true}, &error)) {
            GTEST_SKIP() << "no OpenGL context can be made here: " << error;
        }
        engine.RegisterScene("Kitchen", BuildGreenBox);
        engine.RegisterScene("Hall", [](engine::Engine&) {});
    }

    engine::Picture Read(const std::string& name) {
        const auto bytes = engine::Files::ReadBytes((shots.path / name).string());
        EXPECT_TRUE(bytes.has_value()) << name;
        // A missing or undecodable file becomes an empty picture, so the caller's size check fails
        // before any pixel is read.
        return bytes ? engine::DecodePicture(*bytes).value_or(engine::Picture{})
                     : engine::Picture{};
    }

    // The base class is constructed first, so its engine already exists when this reference is
    // bound.
    engine::Renderer& renderer = engine.Service<engine::Renderer>();
    testsupport::TempDir shots;
};

TEST_F(SceneScreenshotsTest, EachSceneIsShotOnceItHasSettledAndTheLastFrameAtTheEnd) {
    const std::string folder = (shots.path / "new" / "folder").string();
    app::SceneScreenshots screenshots(engine, renderer, folder);
    engine.LoadScene("Kitchen");
    // Pins the exact frame: after settleFrames steps there is no file yet, and one step more
    // writes it.
    Step(app::SceneScreenshots::settleFrames);
    EXPECT_FALSE(fs::exists(fs::path(folder) / "Kitchen.png"));
    Step();
    ASSERT_TRUE(fs::exists(fs::path(folder) / "Kitchen.png"));
    // Replaced before it settles: no picture.
    engine.LoadScene("Hall");
    Step(app::SceneScreenshots::settleFrames / 2);
    engine.LoadScene("Kitchen");
    Step(2);
    ASSERT_TRUE(screenshots.WriteFinal());
    EXPECT_FALSE(fs::exists(fs::path(folder) / "Hall.png"));

    for (const char* name : {"new/folder/Kitchen.png", "new/folder/final.png"}) {
        SCOPED_TRACE(name);
        const engine::Picture shot = Read(name);
        ASSERT_EQ(shot.width, 1080);
        ASSERT_EQ(shot.height, 1920);
        // Row 960, column 540, four bytes per pixel: the middle of a 1080 x 1920 picture.
        const std::size_t centre = (960u * 1080u + 540u) * 4u;
        EXPECT_EQ(shot.pixels[centre + 1], 255);  // the green box
        // Compares red bytes only. The box has none, so the corner must show a background with
        // some red.
        EXPECT_NE(shot.pixels[0], shot.pixels[centre]);
    }
}

TEST_F(SceneScreenshotsTest, EveryNFramesASettledSceneIsShotAgainUnderItsFrameNumber) {
    app::SceneScreenshots screenshots(engine, renderer, shots.str(), 7);
    engine.LoadScene("Kitchen");
    // Room for the settled shot, two repeats seven frames apart (37 and 44) and three frames more,
    // too few for a third repeat at 51.
    Step(app::SceneScreenshots::settleFrames + 1 + 2 * 7 + 3);
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(shots.path)) {
        written.push_back(entry.path().filename().string());
    }
    // A directory iterator gives its entries in no fixed order.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"Kitchen-000037.png", "Kitchen-000044.png",
                                                 "Kitchen.png"}));
    EXPECT_EQ(Read("Kitchen-000044.png").width, 1080);
}

TEST(SceneScreenshotsNullTest, WithoutPixelsNothingIsWrittenAndTheReasonIsLogged) {
    testsupport::TempDir data;
    testsupport::TempDir shots;
    engine::Engine engine(engine::EngineConfig{data.str(), 0});
    engine::LogCapture log;
    engine::Log::SetEchoToStderr(false);
    app::SceneScreenshots screenshots(engine, engine.Service<engine::Renderer>(), shots.str());
    engine.Frame(1.0f / 60.0f);
    EXPECT_FALSE(screenshots.WriteFinal());
    // The echo switch is static and outlives this test. The check before it is an EXPECT, which
    // lets a failing test still get here.
    engine::Log::SetEchoToStderr(true);
    EXPECT_TRUE(log.ContainsError("draws no pixels"));
    EXPECT_FALSE(fs::exists(shots.path / "final.png"));
}

}  // namespace
