#include "engine/platform/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/platform/detail/SdlEvents.h"
#include "engine/render/Screen.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

bool windowOpen = false;

bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// Desktop Linux without a display server: said at once, before SDL's own drivers complain.
bool NoDisplayServer() {
#if defined(__linux__) && !defined(__ANDROID__)
    return !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && !IsSet("SDL_VIDEODRIVER");
#else
    return false;
#endif
}

struct ContextKind {
    int profile;
    int major;
    int minor;
    const char* name;
    bool gles;
};

// Desktop GL first; phones (and drivers without it) get ES with the same shaders.
constexpr ContextKind contextKinds[] = {
    {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, "OpenGL 3.3 core", false},
    {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, "OpenGL ES 3.0", true},
};

std::span<const ContextKind> KindsFor(GlApi api) {
    switch (api) {
        case GlApi::Core:
            return std::span(contextKinds).first(1);
        case GlApi::Es:
            return std::span(contextKinds).last(1);
        case GlApi::Auto:
            break;
    }
    return contextKinds;
}

// "A or B", for the message when none of them could be made.
std::string KindNames(GlApi api) {
    std::string names;
    for (const ContextKind& kind : KindsFor(api)) {
        names += (names.empty() ? "" : " or ") + std::string(kind.name);
    }
    return names;
}

std::string GlString(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? text : "?";
}

void Fail(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
}

// The design size scaled down until it fits the display with a margin for window borders.
glm::ivec2 FittingSize() {
    SDL_Rect usable{0, 0, Screen::designWidth, Screen::designHeight};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        return {Screen::designWidth / 2, Screen::designHeight / 2};
    }
    const float scale = std::min({1.0f, 0.9f * static_cast<float>(usable.w) / Screen::designWidth,
                                  0.9f * static_cast<float>(usable.h) / Screen::designHeight});
    return {std::max(1, static_cast<int>(std::lround(Screen::designWidth * scale))),
            std::max(1, static_cast<int>(std::lround(Screen::designHeight * scale)))};
}

// The video system, once started, stays up with its GL driver loaded for the rest of the
// process: SDL would unload the driver with the last window, and Mesa leaks a little every
// time it is unloaded (tests open many windows). It restarts only to switch drivers.
bool videoStarted = false;
bool videoOffscreen = false;

bool StartVideo(bool offscreen, std::string* error) {
    if (videoStarted && videoOffscreen == offscreen) {
        return true;
    }
    if (videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted = false;
    }
    // Ctrl+C and SIGTERM belong to the frame loop, not to SDL's event queue.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (offscreen) {
        // Without this SDL tries Wayland and X11 first.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    }
    const int started = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (offscreen) {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    if (started != 0) {
        Fail(error, std::string("the video system did not start: ") + SDL_GetError());
        return false;
    }
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    if (!offscreen && (driver == "offscreen" || driver == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        Fail(error, "there is no display to open a window on");
        return false;
    }
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        Fail(error, std::string("the OpenGL library did not load: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    videoStarted = true;
    videoOffscreen = offscreen;
    return true;
}

struct Created {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    const ContextKind* kind = nullptr;
};

// Attributes pick the surface's configuration when the window is made, so every context kind
// gets a window of its own.
Created CreateWindowAndContext(const WindowOptions& options, glm::ivec2 size, std::string& why) {
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!options.offscreen) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    for (const ContextKind& kind : KindsFor(options.api)) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kind.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kind.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kind.minor);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                              SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
        if (window == nullptr) {
            why += std::string(kind.name) + ": " + SDL_GetError() + "; ";
            continue;
        }
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (context == nullptr) {
            why += std::string(kind.name) + ": " + SDL_GetError() + "; ";
            SDL_DestroyWindow(window);
            continue;
        }
        // A driver may hand out another API or an older version than asked for.
        const bool gles = !epoxy_is_desktop_gl();
        if (gles != kind.gles || epoxy_gl_version() < kind.major * 10 + kind.minor) {
            why += std::string(kind.name) + ": the driver gave " + GlString(GL_VERSION) + "; ";
            SDL_GL_DeleteContext(context);
            SDL_DestroyWindow(window);
            continue;
        }
        return {window, context, &kind};
    }
    return {};
}

}  // namespace

std::unique_ptr<Window> Window::Open(Engine& engine, const WindowOptions& options,
                                     std::string* error) {
    if (windowOpen) {
        Fail(error, "a window is open already; the game has one window");
        return nullptr;
    }
    if (!options.offscreen && NoDisplayServer()) {
        Fail(error,
             "there is no display to open a window on (DISPLAY and WAYLAND_DISPLAY are "
             "not set)");
        return nullptr;
    }
    if (!StartVideo(options.offscreen, error)) {
        return nullptr;
    }
    glm::ivec2 size{options.width, options.height};
    if (size.x <= 0 || size.y <= 0) {
        size = options.offscreen ? glm::ivec2(Screen::designWidth, Screen::designHeight)
                                 : FittingSize();
    }
    std::string why;
    const Created created = CreateWindowAndContext(options, size, why);
    if (created.window == nullptr) {
        Fail(error,
             "no " + KindNames(options.api) + " context (" + why.substr(0, why.size() - 2) + ")");
        return nullptr;
    }
    SDL_GL_SetSwapInterval(options.vsync && !options.offscreen ? 1 : 0);
    windowOpen = true;
    return std::unique_ptr<Window>(new Window(engine, created.window, created.context,
                                              options.offscreen, created.kind->gles,
                                              created.kind->name));
}

Window::Window(Engine& engine, SDL_Window* window, void* context, bool offscreen, bool gles,
               const char* askedFor)
    : engine(engine),
      window(window),
      context(context),
      isOffscreen(offscreen),
      gles(gles),
      driverContextName(GlString(GL_VERSION) + ", " + GlString(GL_RENDERER)) {
    Log::Info(std::string("OpenGL context (") + askedFor + " asked for): " + driverContextName);
    const glm::ivec2 size = drawableSize();
    Screen::SetResolution(size.x, size.y);
    pumpHook = engine.AddFrameHook(FrameSlot::WindowEvents, [this] { PumpEvents(); });
}

Window::~Window() {
    engine.RemoveFrameHook(pumpHook);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    SDL_DestroyWindow(window);
    // The video system stays up; the next window must not get this one's events.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    windowOpen = false;
}

glm::ivec2 Window::drawableSize() const {
    glm::ivec2 size{0, 0};
    SDL_GL_GetDrawableSize(window, &size.x, &size.y);
    return size;
}

bool Window::vsync() const {
    return SDL_GL_GetSwapInterval() != 0;
}

void Window::Resize(int width, int height) {
    SDL_SetWindowSize(window, width, height);
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(window);
}

void Window::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            engine.RequestQuit();
        } else if (event.type == SDL_WINDOWEVENT &&
                   event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            const glm::ivec2 size = drawableSize();
            Screen::SetResolution(size.x, size.y);
        }
        if (engine.HasService<detail::SdlEvents>()) {
            engine.Service<detail::SdlEvents>().Dispatch(event);
        }
    }
}

}  // namespace engine
