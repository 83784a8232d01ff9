#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/platform/GlApi.h"

struct SDL_Window;

namespace engine {

class Engine;

struct WindowOptions {
    // An invisible surface on the offscreen video driver (EGL), for headless renders.
    bool offscreen = false;
    // The window's size in screen points (the offscreen surface's in pixels); zero picks a
    // portrait size that fits the display (offscreen: the 1080x1920 design size).
    int width = 0;
    int height = 0;
    std::string title = "Menu Trainer";
    bool vsync = true;
    GlApi api = GlApi::Auto;
};

// An SDL window with a current OpenGL context: 3.3 core on desktops, ES 3.0 where only that
// exists (or only the one `WindowOptions::api` names). Logs the context it got, with the
// driver's version and renderer strings. Pumps the platform events once per frame in the
// WindowEvents slot, hands each to the listeners of detail::SdlEvents, keeps engine::Screen at the
// drawable size and asks the Engine to quit when the window is closed. One window per process.
class Window {
public:
    // Null (with the reason in `*error`) when there is no display, no context of the kind asked
    // for, or a window is open already.
    static std::unique_ptr<Window> Open(Engine& engine, const WindowOptions& options,
                                        std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool offscreen() const { return isOffscreen; }
    // True on an OpenGL ES context: shaders then take "#version 300 es".
    bool isGles() const { return gles; }
    // The context as the driver names it: "<GL_VERSION>, <GL_RENDERER>".
    const std::string& contextName() const { return driverContextName; }
    glm::ivec2 drawableSize() const;
    // True when swapping waits for the display's refresh, which then paces the frames.
    bool vsync() const;
    // Asks for a new size in screen points; the Screen follows when the platform confirms it.
    void Resize(int width, int height);
    void SwapBuffers();

private:
    // `askedFor` names the kind of context that was asked for, for the log.
    Window(Engine& engine, SDL_Window* window, void* context, bool offscreen, bool gles,
           const char* askedFor);
    void PumpEvents();

    Engine& engine;
    SDL_Window* window;
    void* context;  // SDL_GLContext
    bool isOffscreen;
    bool gles;
    std::string driverContextName;
    std::uint64_t pumpHook = 0;
};

}  // namespace engine
