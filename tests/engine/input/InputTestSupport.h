/*
 * Builds SDL events by hand, feeds input to a running Engine and prints input values readably when
 * an assertion fails. Input takes one of two routes: Send dispatches a raw SDL event to the
 * listeners, while PlayScript parses script text and gives the result to the input service. Both
 * routes reach for the current Engine, so a fixture must hold one first; the event builders need
 * none and also serve tests that call the translator directly.
 */
#pragma once

#include <SDL.h>

#include <cstdint>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputService.h"
#include "engine/platform/detail/SdlEvents.h"
#include "support/EngineFixture.h"

namespace engine {

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// type it prints. The name is picked by the enum's numeric value, so the table must follow the
// enum's order.
inline void PrintTo(const InputEvent& e, std::ostream* out) {
    static const char* const names[] = {"FingerDown", "FingerMove", "FingerUp",
                                        "MouseDown",  "MouseMove",  "MouseUp",
                                        "KeyDown",    "Text",       "Erase"};
    *out << names[static_cast<int>(e.type)] << "{finger " << e.finger << " at (" << e.position.x
         << ", " << e.position.y << ") key " << static_cast<int>(e.key) << " text \"" << e.text
         << "\"}";
}

inline void PrintTo(const ScriptedInput& s, std::ostream* out) {
    *out << "at " << s.at << " line " << s.line << ' ';
    PrintTo(s.event, out);
}

inline void PrintTo(const Touch& t, std::ostream* out) {
    static const char* const phases[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    *out << "Touch{finger " << t.fingerId << ' ' << phases[static_cast<int>(t.phase)] << " at ("
         << t.position.x << ", " << t.position.y << ") delta (" << t.deltaPosition.x << ", "
         << t.deltaPosition.y << ") dt " << t.deltaTime << '}';
}

}  // namespace engine

namespace inputtest {

// SDL events as the window would hand them over; finger coordinates are SDL's normalized ones
// (0-1, y down), mouse coordinates window points (y down).
inline SDL_Event FingerEvent(Uint32 type, SDL_FingerID finger, float x, float y,
                             SDL_TouchID device = 7) {
    SDL_Event e{};
    e.tfinger.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

inline SDL_Event MouseButtonEvent(Uint32 type, int x, int y, Uint32 which = 0,
                                  Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.button.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

inline SDL_Event MouseMotionEvent(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.motion.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

inline SDL_Event KeyEvent(SDL_Keycode key, bool repeat = false, Uint16 modifiers = KMOD_NONE) {
    SDL_Event e{};
    e.key.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = modifiers;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

inline SDL_Event TextEvent(const std::string& text) {
    SDL_Event e{};
    e.text.type = SDL_TEXTINPUT;
    // string::copy writes no terminator, so the copy stops at 31 bytes and leaves the array's last
    // byte for it. Longer text is cut there, even inside a UTF-8 sequence.
    text.copy(e.text.text, sizeof(e.text.text) - 1);
    return e;
}

// Hands the event to the running Engine's input through the listener list the window feeds.
inline void Send(const SDL_Event& event) {
    engine::Engine::Current().Service<engine::detail::SdlEvents>().Dispatch(event);
}

// Plays the script into the running Engine's input, its times counted from the run's start.
inline void PlayScript(const std::string& scriptText) {
    engine::InputScriptParse parsed = engine::ParseInputScript(scriptText, "test.txt");
    // A failed ASSERT returns from this helper only: the calling test runs on, with no script
    // playing.
    ASSERT_EQ(parsed.error, "");
    engine::InputService::Current().PlayScript(std::move(parsed.script));
}

// A running Engine with its input service.
class InputTest : public testsupport::EngineTest {
protected:
    engine::InputService& input = engine.Service<engine::InputService>();

    // EXPECT is used because a fatal assertion cannot stand in a function that returns a value.
    // With a wrong count the failure is recorded and GetTouch(0) is still called.
    static engine::Touch OnlyTouch() {
        EXPECT_EQ(engine::Input::touchCount(), 1);
        return engine::Input::GetTouch(0);
    }
};

}  // namespace inputtest
