/*
 * Checks the pointer helpers against scripted input: positions are divided by the current
 * resolution, and a finger's speed comes from its live touch, found by finger id. Input given
 * before a Step becomes readable in it.
 */
#include <gtest/gtest.h>

#include "TouchScene.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "game/common/Extentions.h"
#include "game/common/HelperFunctions.h"

namespace {

using touchtest::TouchScene;

using PointerPositionTest = TouchScene;

TEST_F(PointerPositionTest, NormalizedPositionsAreOverTheCurrentScreenSize) {
    engine::Screen::SetResolution(540, 960);
    engine::Touch touch;
    touch.position = {135, 720};
    EXPECT_EQ(Extentions::NormalizedPosition(touch), glm::vec2(0.25f, 0.75f));

    MouseMove({54, 96});
    Step();
    EXPECT_EQ(HelperFunctions::MouseNormalizedPosition(), glm::vec2(0.1f, 0.1f));
}

TEST_F(PointerPositionTest, CurrentVelReadsTheFingersLiveTouchNotTheRecordGiven) {
    Down(2, {100, 100});
    Down(5, {500, 500});
    Step();
    const engine::Touch pressed = engine::Input::GetTouch(0);
    ASSERT_EQ(pressed.fingerId, 2);
    EXPECT_EQ(Extentions::CurrentVel(pressed), glm::vec2(0.0f));

    Move(2, {130, 60});
    Move(5, {400, 500});
    Step(1, 0.25f);
    // pressed is still the copy taken at the press, yet the speed is current: (30, -40) pixels in
    // 0.25 s give (120, -160) per second.
    const glm::vec2 speed = Extentions::CurrentVel(pressed);
    EXPECT_NEAR(speed.x, 120.0f, 1e-3f);
    EXPECT_NEAR(speed.y, -160.0f, 1e-3f);

    Up(2, {130, 60});
    Step();
    Step();  // finger 2 is gone
    EXPECT_EQ(Extentions::CurrentVel(pressed), glm::vec2(0.0f));
}

}  // namespace
