/*
 * Checks the offscreen window: its size, how resizing and quitting reach the engine, the refusal
 * of a second window, and a screenshot's trip through PNG. Window events take effect when a frame
 * runs, so the event tests look at the state on both sides of a Step.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/pictures/PictureCodec.h"
#include "engine/platform/detail/SdlEvents.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"

namespace {

using namespace rendertest;
using engine::Screen;

class WindowTest : public GlTest {};

TEST_F(WindowTest, OffscreenSurfaceHasThePortraitDesignSize) {
    ASSERT_NE(renderer().window(), nullptr);
    EXPECT_TRUE(renderer().window()->offscreen());
    EXPECT_TRUE(renderer().drawsPixels());
    EXPECT_EQ(renderer().window()->drawableSize(), glm::ivec2(1080, 1920));
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
}

TEST_F(WindowTest, ResizeReachesTheScreenAndTheEventListenersInTheNextFrame) {
    int events = 0;
    auto& hub = engine.Service<engine::detail::SdlEvents>();
    // The listener holds a reference to the local counter, so it must not be called after this
    // test ends.
    const auto id = hub.AddEventListener([&](const SDL_Event&) { ++events; });
    renderer().window()->Resize(540, 960);
    // Resizing alone leaves Screen at its old size; the next frame brings the new one.
    EXPECT_EQ(Screen::width(), 1080);
    Step();
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    EXPECT_GT(events, 0);
    EXPECT_EQ(renderer().Screenshot().width, 540);

    hub.RemoveEventListener(id);
    const int before = events;
    renderer().window()->Resize(600, 800);
    Step();
    EXPECT_EQ(Screen::width(), 600);
    // The second resize still reached Screen, but not the removed listener.
    EXPECT_EQ(events, before);
}

TEST_F(WindowTest, ClosingTheWindowAsksTheEngineToQuit) {
    Step();
    EXPECT_FALSE(engine.QuitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // SDL returns 1 when the event was queued, 0 when a filter dropped it and a negative number on
    // failure.
    ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();
    Step();
    EXPECT_TRUE(engine.QuitRequested());
}

TEST_F(WindowTest, ASecondWindowIsRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(renderer().OpenWindow(engine::WindowOptions{.offscreen = true}, &error));
    EXPECT_NE(error.find("window"), std::string::npos) << error;
    // Opening a window directly, past the renderer, must be refused as well.
    EXPECT_EQ(engine::Window::Open(engine, engine::WindowOptions{.offscreen = true}, &error),
              nullptr);
    EXPECT_NE(error.find("already"), std::string::npos) << error;
}

TEST_F(WindowTest, ScreenshotSurvivesAPngRoundTrip) {
    AddCamera();
    Place("box", {0, 0, 3})
        .AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Box,
                                            glm::vec4(0.2f, 0.4f, 0.6f, 1));
    const engine::Picture shot = Shot();
    ASSERT_TRUE(shot.Valid());
    const auto png = engine::EncodePng(shot);
    ASSERT_TRUE(png.has_value());
    const auto decoded = engine::DecodePicture(*png);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, 1080);
    EXPECT_EQ(decoded->height, 1920);
    // PNG is lossless, so the bytes must match exactly.
    EXPECT_EQ(decoded->pixels, shot.pixels);
    // The box is there and every pixel is opaque.
    EXPECT_NE(At(*decoded, 540, 960), At(*decoded, 0, 0));
    // Starts at the first alpha byte and looks at one pixel in 997. That step shares no factor
    // with the width of 1080, so the samples wander across the columns.
    for (std::size_t i = 3; i < shot.pixels.size(); i += 4 * 997) {
        ASSERT_EQ(shot.pixels[i], 255) << "pixel " << i / 4;
    }
}

}  // namespace
