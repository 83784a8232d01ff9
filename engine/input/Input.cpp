/*
 * Answers input queries from the state of the current InputService, and questions about the screen
 * and display from Screen and the SDL helpers. Nothing is cached here: each query asks its source
 * again, so answers change when that source does.
 */
#include "engine/input/Input.h"

#include <string>

#include "engine/input/InputService.h"
#include "engine/input/detail/SdlInput.h"
#include "engine/render/Screen.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

const InputState& Frame() {
    return InputService::Current().state();
}

}  // namespace

int Input::touchCount() {
    return static_cast<int>(Frame().touches().size());
}

Touch Input::GetTouch(int index) {
    const auto& touches = Frame().touches();
    // The range is tested as int, before the cast below: -1 as a size_t would become a huge index.
    if (index < 0 || index >= static_cast<int>(touches.size())) {
        Log::Error("Input.GetTouch: index " + std::to_string(index) + " is out of range (" +
                   std::to_string(touches.size()) +
                   " touches; read touchCount first); gave a cancelled touch");
        return Touch{-1, glm::vec2(0.0f), glm::vec2(0.0f), 0.0f, TouchPhase::Canceled};
    }
    return touches[static_cast<std::size_t>(index)];
}

// Other buttons are ruled out before the frame state is read, so they read as up without needing a
// service.
bool Input::GetMouseButtonDown(int button) {
    return button == 0 && Frame().mouse().wentDown;
}

bool Input::GetMouseButton(int button) {
    return button == 0 && Frame().mouse().held;
}

bool Input::GetMouseButtonUp(int button) {
    return button == 0 && Frame().mouse().wentUp;
}

glm::vec2 Input::mousePosition() {
    return Frame().mouse().position;
}

bool Input::GetKeyDown(Key key) {
    return Frame().KeyDown(key);
}

int Input::screenWidth() {
    return Screen::width();
}

int Input::screenHeight() {
    return Screen::height();
}

float Input::dpi() {
    return detail::DisplayDpi();
}

Rect Input::safeArea() {
    // SDL 2 does not report display cut-outs, so the whole screen is safe.
    return Rect{0.0f, 0.0f, static_cast<float>(Screen::width()),
                static_cast<float>(Screen::height())};
}

// Zero and negative rates both count as unknown, so callers can divide by the result.
int Input::refreshRate() {
    const int hertz = detail::DisplayRefreshRate();
    return hertz > 0 ? hertz : 60;
}

}  // namespace engine
