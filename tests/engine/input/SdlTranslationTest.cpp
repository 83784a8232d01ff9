/*
 * Feeds hand-made SDL events straight to the translator, without an Engine, and compares the
 * optional InputEvent that comes back; nullopt means the event is dropped. The coordinate tests
 * cover the flip from SDL's y-down to y-up screen pixels and the scaling from window to screen.
 * The translator remembers which fingers are down, so the order of the events within a test
 * matters.
 */
#include <SDL.h>

#include <optional>

#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "engine/input/detail/SdlInput.h"

namespace {

using engine::InputEvent;
using engine::InputEventType;
using engine::Key;
using inputtest::FingerEvent;
using inputtest::KeyEvent;
using inputtest::MouseButtonEvent;
using inputtest::MouseMotionEvent;

class SdlTranslationTest : public ::testing::Test {
protected:
    // The default window of 0x0 stands for an unknown size, in which case mouse points are taken
    // as screen pixels.
    std::optional<InputEvent> Translate(const SDL_Event& event, glm::vec2 window = {0, 0},
                                        glm::vec2 screen = {1080, 1920}) {
        return translator.Translate(event, window, screen);
    }

    // GoogleTest builds a new fixture for each test, so every test starts with no finger known.
    engine::detail::SdlInputTranslator translator;
};

TEST_F(SdlTranslationTest, FingersAreFlippedToBottomLeftScreenPixels) {
    // x is 0.25 * 540 = 135 and y is (1 - 0.75) * 960 = 240. The down has to come first, because a
    // motion or up of an unknown finger yields nothing.
    EXPECT_EQ(Translate(FingerEvent(SDL_FINGERDOWN, 1, 0.25f, 0.75f), {}, {540, 960}),
              InputEvent::Finger(InputEventType::FingerDown, 0, {135.0f, 240.0f}));
    EXPECT_EQ(Translate(FingerEvent(SDL_FINGERMOTION, 1, 0.0f, 1.0f), {}, {540, 960}),
              InputEvent::Finger(InputEventType::FingerMove, 0, {0.0f, 0.0f}));
    EXPECT_EQ(Translate(FingerEvent(SDL_FINGERUP, 1, 1.0f, 0.0f), {}, {540, 960}),
              InputEvent::Finger(InputEventType::FingerUp, 0, {540.0f, 960.0f}));
}

// A mouse position is taken at the centre of its point, then flipped and scaled. Here the scale is
// 2: x is (100 + 0.5) * 2 = 201 and y is (960 - 200.5) * 2 = 1519.
TEST_F(SdlTranslationTest, MouseIsScaledFromWindowPointsToScreenPixels) {
    // A window of 540x960 points drawn at 1080x1920 pixels.
    EXPECT_EQ(Translate(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 100, 200), {540, 960}),
              InputEvent::Mouse(InputEventType::MouseDown, {201.0f, 1519.0f}));
    EXPECT_EQ(Translate(MouseMotionEvent(539, 959), {540, 960}),
              InputEvent::Mouse(InputEventType::MouseMove, {1079.0f, 1.0f}));
    // Same sizes, or no window known: pixel for pixel.
    EXPECT_EQ(Translate(MouseButtonEvent(SDL_MOUSEBUTTONUP, 0, 0)),
              InputEvent::Mouse(InputEventType::MouseUp, {0.5f, 1919.5f}));
    EXPECT_EQ(Translate(MouseMotionEvent(0, 0), {1080, 1920}),
              InputEvent::Mouse(InputEventType::MouseMove, {0.5f, 1919.5f}));
}

// SDL marks the mouse events it makes up from touches with SDL_TOUCH_MOUSEID. Letting them through
// would report one touch both as a finger and as a mouse.
TEST_F(SdlTranslationTest, OnlyThePrimaryButtonOfARealMouseCounts) {
    EXPECT_EQ(Translate(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_TOUCH_MOUSEID)),
              std::nullopt);
    EXPECT_EQ(Translate(MouseButtonEvent(SDL_MOUSEBUTTONUP, 1, 1, SDL_TOUCH_MOUSEID)),
              std::nullopt);
    EXPECT_EQ(Translate(MouseMotionEvent(1, 1, SDL_TOUCH_MOUSEID)), std::nullopt);
    EXPECT_EQ(Translate(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 1, 1, 0, SDL_BUTTON_RIGHT)),
              std::nullopt);
    EXPECT_NE(Translate(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 1, 1, 2)), std::nullopt);
}

// A held key repeats only for Backspace; repeats of Tab and Escape are dropped. Shift is looked
// for among the modifier bits, so Num Lock beside it changes nothing. The letter key gives no
// event of its own, while a text event does.
TEST_F(SdlTranslationTest, KeysTextAndErasing) {
    struct Case {
        SDL_Event event;
        std::optional<InputEvent> expected;
    };
    const Case cases[] = {
        {KeyEvent(SDLK_ESCAPE), InputEvent::KeyPress(Key::Escape)},
        {KeyEvent(SDLK_SPACE), InputEvent::KeyPress(Key::Space)},
        {KeyEvent(SDLK_AC_BACK), InputEvent::KeyPress(Key::Back)},
        {KeyEvent(SDLK_TAB), InputEvent::KeyPress(Key::Tab)},
        {KeyEvent(SDLK_TAB, false, KMOD_LSHIFT), InputEvent::KeyPress(Key::Tab, true)},
        {KeyEvent(SDLK_TAB, false, KMOD_RSHIFT | KMOD_NUM), InputEvent::KeyPress(Key::Tab, true)},
        {KeyEvent(SDLK_TAB, false, KMOD_CTRL), InputEvent::KeyPress(Key::Tab)},
        {KeyEvent(SDLK_TAB, true), std::nullopt},
        {KeyEvent(SDLK_RETURN), InputEvent::KeyPress(Key::Enter)},
        {KeyEvent(SDLK_KP_ENTER), InputEvent::KeyPress(Key::Enter)},
        {KeyEvent(SDLK_ESCAPE, true), std::nullopt},
        {KeyEvent(SDLK_a), std::nullopt},
        {KeyEvent(SDLK_BACKSPACE), InputEvent::EraseKey()},
        {KeyEvent(SDLK_BACKSPACE, true), InputEvent::EraseKey()},
        {inputtest::TextEvent("Привіт"), InputEvent::Typed("Привіт")},
    };
    for (const Case& c : cases) {
        // The event is a union, so the key code is read only when the type says it is a key event.
        SCOPED_TRACE(c.event.type == SDL_KEYDOWN ? SDL_GetKeyName(c.event.key.keysym.sym) : "text");
        EXPECT_EQ(Translate(c.event), c.expected);
    }
    SDL_Event windowEvent{};
    windowEvent.type = SDL_WINDOWEVENT;
    EXPECT_EQ(Translate(windowEvent), std::nullopt);
}

TEST_F(SdlTranslationTest, LargeFingerIdsBecomeTheLowestFreeSmallIds) {
    // Returns the small id given to the finger, or -1 when the event was dropped.
    auto fingerOf = [&](Uint32 type, SDL_FingerID id, SDL_TouchID device = 7) {
        const auto e = Translate(FingerEvent(type, id, 0.5f, 0.5f, device));
        return e ? e->finger : -1;
    };
    EXPECT_EQ(fingerOf(SDL_FINGERDOWN, 1'000'000'123), 0);
    EXPECT_EQ(fingerOf(SDL_FINGERDOWN, 55), 1);
    EXPECT_EQ(fingerOf(SDL_FINGERDOWN, 55, 8), 2);  // another device, another finger
    EXPECT_EQ(fingerOf(SDL_FINGERMOTION, 55), 1);
    // The up event still carries id 0 and then frees it, so finger 77 gets 0 next although 1 and 2
    // are still in use.
    EXPECT_EQ(fingerOf(SDL_FINGERUP, 1'000'000'123), 0);
    EXPECT_EQ(fingerOf(SDL_FINGERDOWN, 77), 0);
    // Fingers that went down before anyone listened are not known.
    EXPECT_EQ(fingerOf(SDL_FINGERMOTION, 999), -1);
    EXPECT_EQ(fingerOf(SDL_FINGERUP, 999), -1);
    // This finger was already lifted, and its old id now belongs to finger 77, so a second up must
    // not end that touch.
    EXPECT_EQ(fingerOf(SDL_FINGERUP, 1'000'000'123), -1);
}

}  // namespace
