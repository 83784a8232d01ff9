/*
 * Feeds SDL events to the input service and checks what the static Input queries report after each
 * frame. Sent events wait until Step runs a frame, and changes that would hide one another, such
 * as a press and its release, are spread over successive frames. Positions are expected in pixels
 * of a 1080 by 1920 screen with y pointing up, while SDL counts y from the top. One test queues
 * engine events directly, and the last builds an engine of its own.
 */
#include <SDL.h>

#include <vector>

#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "engine/render/Screen.h"
#include "engine/util/Log.h"

namespace {

using engine::Input;
using engine::Key;
using engine::Touch;
using engine::TouchPhase;
using inputtest::FingerEvent;
using inputtest::KeyEvent;
using inputtest::MouseButtonEvent;
using inputtest::MouseMotionEvent;

// Adds nothing to the shared fixture; a class of its own gives these tests their suite name.
class InputFrameTest : public inputtest::InputTest {};

TEST_F(InputFrameTest, ATouchBeginsMovesStandsStillEndsAndIsGone) {
    inputtest::Send(FingerEvent(SDL_FINGERDOWN, 7001, 0.5f, 0.5f));
    EXPECT_EQ(Input::touchCount(), 0);  // not before the frame
    Step();
    EXPECT_EQ(OnlyTouch(), (Touch{0, {540.0f, 960.0f}, {0.0f, 0.0f}, dt, TouchPhase::Began}));

    inputtest::Send(FingerEvent(SDL_FINGERMOTION, 7001, 0.6f, 0.5f));
    // Both motions fall into one frame and count as one move to the last position. That is 0.75 *
    // 1080 = 810 and, with y flipped, (1 - 0.25) * 1920 = 1440. The delta is measured from the
    // previous frame's 540, 960, so it is 270, 480.
    inputtest::Send(FingerEvent(SDL_FINGERMOTION, 7001, 0.75f, 0.25f));
    Step(1, 0.05f);
    EXPECT_EQ(OnlyTouch(),
              (Touch{0, {810.0f, 1440.0f}, {270.0f, 480.0f}, 0.05f, TouchPhase::Moved}));

    Step();
    EXPECT_EQ(OnlyTouch(), (Touch{0, {810.0f, 1440.0f}, {0.0f, 0.0f}, dt, TouchPhase::Stationary}));

    inputtest::Send(FingerEvent(SDL_FINGERUP, 7001, 0.75f, 0.25f));
    Step();
    // The ended touch is still listed for one frame so that callers can see the release; it is
    // gone in the next.
    EXPECT_EQ(OnlyTouch().phase, TouchPhase::Ended);
    Step();
    EXPECT_EQ(Input::touchCount(), 0);
}

// A whole tap arrives before one frame. The first frame reports just the press at its own
// position, 270, 480; motion and release wait for the second. That one ends at 540, 960 with the
// full delta, so code that polls once a frame misses neither phase.
TEST_F(InputFrameTest, ATapBetweenTwoFramesIsBeganThenEnded) {
    inputtest::Send(FingerEvent(SDL_FINGERDOWN, 5, 0.25f, 0.75f));
    inputtest::Send(FingerEvent(SDL_FINGERMOTION, 5, 0.5f, 0.75f));
    inputtest::Send(FingerEvent(SDL_FINGERUP, 5, 0.5f, 0.5f));
    Step();
    EXPECT_EQ(OnlyTouch(), (Touch{0, {270.0f, 480.0f}, {0.0f, 0.0f}, dt, TouchPhase::Began}));
    Step();
    EXPECT_EQ(OnlyTouch(), (Touch{0, {540.0f, 960.0f}, {270.0f, 480.0f}, dt, TouchPhase::Ended}));
    Step();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputFrameTest, TwoFingersAreTrackedApartInTheOrderTheyWentDown) {
    // SDL's finger ids are arbitrary numbers. They are mapped to small ids by the order of the
    // presses, so 9000 becomes 0 and 4000 becomes 1 although it is the lower number.
    inputtest::Send(FingerEvent(SDL_FINGERDOWN, 9000, 0.1f, 0.5f));
    inputtest::Send(FingerEvent(SDL_FINGERDOWN, 4000, 0.9f, 0.5f));
    Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);

    inputtest::Send(FingerEvent(SDL_FINGERMOTION, 4000, 0.8f, 0.5f));
    inputtest::Send(FingerEvent(SDL_FINGERUP, 9000, 0.1f, 0.5f));
    Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    // The finger went from 0.9 to 0.8 of the width, which is -0.1 * 1080 = -108. These fractions
    // are not exact in binary, hence the float comparison.
    EXPECT_FLOAT_EQ(Input::GetTouch(1).deltaPosition.x, -108.0f);

    // The lifted finger's id is free again for the next finger.
    inputtest::Send(FingerEvent(SDL_FINGERDOWN, 12345, 0.5f, 0.5f));
    Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0),
              (Touch{1, {864.0f, 960.0f}, {0.0f, 0.0f}, dt, TouchPhase::Stationary}));
    // The new finger takes the free id 0 but is listed after the older touch. Index and fingerId
    // may therefore differ, and callers must not use one for the other.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
}

TEST_F(InputFrameTest, APressWhoseReleaseWasLostIsCancelledBeforeTheNewOneBegins) {
    // Queues the engine's own event, with finger id and pixel position as given, and so skips the
    // mapping from SDL ids and fractions.
    input.Queue(engine::InputEvent::Finger(engine::InputEventType::FingerDown, 3, {10, 10}));
    Step();
    input.Queue(engine::InputEvent::Finger(engine::InputEventType::FingerDown, 3, {20, 20}));
    Step();
    // The second press has to wait: this frame closes the old touch at its old position, 10, 10,
    // and the next one begins the new touch with a zero delta.
    EXPECT_EQ(OnlyTouch().phase, TouchPhase::Canceled);
    EXPECT_EQ(OnlyTouch().position, glm::vec2(10, 10));
    Step();
    EXPECT_EQ(OnlyTouch(), (Touch{3, {20.0f, 20.0f}, {0.0f, 0.0f}, dt, TouchPhase::Began}));
}

TEST_F(InputFrameTest, MouseButtonGoesDownIsHeldAndGoesUp) {
    inputtest::Send(MouseMotionEvent(10, 20));
    Step();
    // The mouse position is the centre of its pixel: 10 + 0.5 across, and 1920 - 20 - 0.5 = 1899.5
    // up from the bottom.
    EXPECT_EQ(Input::mousePosition(), glm::vec2(10.5f, 1899.5f));
    EXPECT_FALSE(Input::GetMouseButton(0));

    // Pressed and released between two frames: down in one, up in the next.
    inputtest::Send(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 100, 200));
    inputtest::Send(MouseMotionEvent(300, 200));
    inputtest::Send(MouseButtonEvent(SDL_MOUSEBUTTONUP, 300, 200));
    Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(1));
    // Still the place of the press, not 300: the motion that followed the press is held back
    // together with the release, so a click is seen where it happened.
    EXPECT_EQ(Input::mousePosition(), glm::vec2(100.5f, 1719.5f));
    Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(300.5f, 1719.5f));
    Step();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));

    inputtest::Send(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 5, 5));
    // The press shows as down in the first of these three frames only; by the third the button is
    // merely held.
    Step(3);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    inputtest::Send(MouseButtonEvent(SDL_MOUSEBUTTONUP, 5, 5));
    Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
}

TEST_F(InputFrameTest, KeysAreDownForOneFrameOnly) {
    inputtest::Send(KeyEvent(SDLK_ESCAPE));
    inputtest::Send(KeyEvent(SDLK_AC_BACK));
    Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    EXPECT_TRUE(Input::GetKeyDown(Key::Back));
    EXPECT_FALSE(Input::GetKeyDown(Key::Space));
    inputtest::Send(KeyEvent(SDLK_ESCAPE, true));  // held: the platform repeats it
    Step();
    // A repeat event sent by the platform for a held key must not count as a new press.
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
    EXPECT_FALSE(Input::GetKeyDown(Key::Back));
    inputtest::Send(KeyEvent(SDLK_SPACE));
    Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
}

// SDL can make mouse events out of touches and marks them with SDL_TOUCH_MOUSEID. They have to be
// dropped, or one tap would count both as a touch and as a click. The mouse position also stays
// where it started.
TEST_F(InputFrameTest, MouseEventsMadeUpFromTouchesAreIgnored) {
    inputtest::Send(FingerEvent(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    inputtest::Send(MouseMotionEvent(540, 960, SDL_TOUCH_MOUSEID));
    inputtest::Send(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 540, 960, SDL_TOUCH_MOUSEID));
    Step();
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(0.0f));
}

TEST_F(InputFrameTest, AWindowMadeAfterTheServiceDeliversInTheFrameOfItsEvents) {
    // A stand-in for the window's pump, made after the service as a late window would be.
    std::vector<SDL_Event> pump;
    // The events are sent from inside the frame, in the slot for window events. The service has to
    // take its input after that slot has run, whatever the order in which the two were set up;
    // otherwise Space would show up one frame late.
    engine.AddFrameHook(engine::FrameSlot::WindowEvents, [&] {
        for (const SDL_Event& e : pump) {
            inputtest::Send(e);
        }
        // Without this the same events would be sent again in a following frame.
        pump.clear();
    });
    pump = {KeyEvent(SDLK_SPACE)};
    Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    pump = {KeyEvent(SDLK_ESCAPE)};
    Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    EXPECT_FALSE(Input::GetKeyDown(Key::Space));
}

TEST_F(InputFrameTest, ATouchOutOfRangeIsLoggedAndReadsCancelled) {
    engine::LogCapture log;
    const Touch none = Input::GetTouch(0);
    EXPECT_EQ(none.phase, TouchPhase::Canceled);
    // The touch returned carries id -1, which no real finger uses, so a caller that ignores the
    // log can still recognise it.
    EXPECT_EQ(none.fingerId, -1);
    EXPECT_TRUE(log.ContainsError("Input.GetTouch: index 0 is out of range"));
}

TEST_F(InputFrameTest, ScreenFactsFollowTheScreen) {
    // The size is changed first, so that the numbers below must come from the current screen and
    // not from the fixture's defaults.
    engine::Screen::SetResolution(720, 1280);
    EXPECT_EQ(Input::screenWidth(), 720);
    EXPECT_EQ(Input::screenHeight(), 1280);
    // With no display to ask, the safe area is the whole screen.
    EXPECT_EQ(Input::safeArea(), (engine::Rect{0.0f, 0.0f, 720.0f, 1280.0f}));
    EXPECT_EQ(Input::dpi(), 0.0f);  // no display to ask
    EXPECT_EQ(Input::refreshRate(), 60);
}

// Stands outside the fixture because the hints must be set to 1 before the service is created.
// Finding 0 afterwards then proves that creating the service changed them.
TEST(InputServiceTest, SwitchesOffTouchAndMouseEmulation) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
    testsupport::TempDir dir;
    engine::Engine engine(engine::EngineConfig{dir.str(), 0});
    engine.Service<engine::InputService>();
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS), "0");
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_MOUSE_TOUCH_EVENTS), "0");
}

}  // namespace
