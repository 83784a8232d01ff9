/*
 * Translates SDL events into the engine's input events and wraps the few SDL calls the input code
 * needs. EventWindowSize supplies the window size that Translate uses to scale mouse positions,
 * while fingers go through SmallId to get a compact id. The translator remembers which fingers are
 * down, so it has to see their events in order. The wrappers that query the display or text entry
 * check that SDL video is running first.
 */
#include "engine/input/detail/SdlInput.h"

#include <SDL.h>

#include <algorithm>

namespace engine::detail {
namespace {

// Window coordinates name pixels by their top-left corner; the centre is what was pointed at.
glm::vec2 WindowToScreen(int x, int y, glm::vec2 windowSize, glm::vec2 screenSize) {
    // An unknown window size falls back to the screen's, which makes the scale 1 and avoids
    // dividing by zero.
    const glm::vec2 window = windowSize.x > 0.0f && windowSize.y > 0.0f ? windowSize : screenSize;
    // For a 540x960 window on a 1080x1920 screen the scale is 2, so window point (10, 20) becomes
    // x = 10.5 * 2 = 21 and y = 1920 - 20.5 * 2 = 1879.
    const glm::vec2 scale = screenSize / window;
    return {(static_cast<float>(x) + 0.5f) * scale.x,
            screenSize.y - (static_cast<float>(y) + 0.5f) * scale.y};
}

std::optional<Key> KeyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_AC_BACK:
            return Key::Back;
        case SDLK_TAB:
            return Key::Tab;
        // Return and the keypad's Enter become one key, so callers need not tell them apart.
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        default:
            return std::nullopt;
    }
}

}  // namespace

// A finger is known by device and id together, since ids from two touch devices may coincide. It
// keeps its small id until its release, which still returns that id so the caller can report it.
std::optional<int> SdlInputTranslator::SmallId(std::int64_t device, std::int64_t id, bool down,
                                               bool up) {
    const auto it = std::ranges::find_if(
        fingers, [&](const Finger& f) { return f.device == device && f.id == id; });
    if (it != fingers.end()) {
        // Copied first, because the erase invalidates the iterator.
        const int small = it->small;
        if (up) {
            fingers.erase(it);
        }
        return small;
    }
    if (!down) {
        return std::nullopt;  // it went down before we listened
    }
    // Takes the first gap: with 0 and 2 in use, the new finger gets 1.
    int small = 0;
    while (std::ranges::find(fingers, small, &Finger::small) != fingers.end()) {
        ++small;
    }
    fingers.push_back({device, id, small});
    return small;
}

std::optional<InputEvent> SdlInputTranslator::Translate(const SDL_Event& event,
                                                        glm::vec2 windowSize,
                                                        glm::vec2 screenSize) {
    switch (event.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = event.tfinger;
            const std::optional<int> finger =
                SmallId(f.touchId, f.fingerId, f.type == SDL_FINGERDOWN, f.type == SDL_FINGERUP);
            if (!finger) {
                return std::nullopt;
            }
            const InputEventType type = f.type == SDL_FINGERDOWN ? InputEventType::FingerDown
                                        : f.type == SDL_FINGERUP ? InputEventType::FingerUp
                                                                 : InputEventType::FingerMove;
            // Finger positions are fractions of the window, so the window size plays no part: y =
            // 0.25 on a 1920 pixel high screen gives 0.75 * 1920 = 1440.
            return InputEvent::Finger(type, *finger,
                                      {f.x * screenSize.x, (1.0f - f.y) * screenSize.y});
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& b = event.button;
            // A mouse event made from a touch would report the same contact twice, once as a
            // finger and once as a click.
            if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) {
                return std::nullopt;
            }
            return InputEvent::Mouse(
                b.type == SDL_MOUSEBUTTONDOWN ? InputEventType::MouseDown : InputEventType::MouseUp,
                WindowToScreen(b.x, b.y, windowSize, screenSize));
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) {
                return std::nullopt;
            }
            return InputEvent::Mouse(
                InputEventType::MouseMove,
                WindowToScreen(event.motion.x, event.motion.y, windowSize, screenSize));
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_BACKSPACE) {
                return InputEvent::EraseKey();  // held down, it keeps erasing
            }
            // Backspace is handled before this check so that its repeats get through; for the
            // other keys just the initial press counts.
            if (event.key.repeat != 0) {
                return std::nullopt;
            }
            if (const std::optional<Key> key = KeyOf(event.key.keysym.sym)) {
                return InputEvent::KeyPress(*key, (event.key.keysym.mod & KMOD_SHIFT) != 0);
            }
            return std::nullopt;
        case SDL_TEXTINPUT:
            // SDL sends this event only while its text input is on, which WantTextInput controls.
            return InputEvent::Typed(event.text.text);
        default:
            return std::nullopt;
    }
}

// Only the mouse events need a size, as their positions are in window coordinates. Zero makes
// Translate use the screen size instead.
glm::vec2 EventWindowSize(const SDL_Event& event) {
    Uint32 windowId = 0;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            windowId = event.button.windowID;
            break;
        case SDL_MOUSEMOTION:
            windowId = event.motion.windowID;
            break;
        default:
            return glm::vec2(0.0f);
    }
    // The window may already be gone when its event is handled, and then the lookup gives null.
    SDL_Window* window = SDL_WasInit(SDL_INIT_VIDEO) != 0 ? SDL_GetWindowFromID(windowId) : nullptr;
    if (window == nullptr) {
        return glm::vec2(0.0f);
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

void SwitchOffPointerEmulation() {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

// Does nothing when SDL is already in the wanted state, so it can be called every frame without
// restarting text entry.
void WantTextInput(bool on) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || (SDL_IsTextInputActive() == SDL_TRUE) == on) {
        return;
    }
    if (on) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

float DisplayDpi() {
    float dpi = 0.0f;
    // SDL returns nonzero on failure; the value asked for is the diagonal DPI.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) != 0) {
        return 0.0f;
    }
    return dpi;
}

int DisplayRefreshRate() {
    SDL_DisplayMode mode{};
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetCurrentDisplayMode(0, &mode) != 0) {
        return 0;
    }
    // SDL also uses 0 for a rate it does not know, so callers have one value to check.
    return mode.refresh_rate;
}

}  // namespace engine::detail
