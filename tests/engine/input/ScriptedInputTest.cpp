/*
 * Plays short input scripts into a running Engine and checks what the polling calls of Input
 * report frame by frame. Each test loads a script, advances time with Step and then reads touches,
 * mouse or keys, so the number and length of the steps decide which script lines are due. The
 * later tests change the screen resolution before playing, to check how design coordinates map to
 * screen pixels.
 */
#include <gtest/gtest.h>

#include <string>

#include "InputTestSupport.h"
#include "engine/core/Time.h"
#include "engine/render/Screen.h"

namespace {

using engine::Input;
using engine::Key;
using engine::Touch;
using engine::TouchPhase;

class ScriptedInputTest : public inputtest::InputTest {};

TEST_F(ScriptedInputTest, AnActionLandsInTheFirstFrameThatReachesItsTime) {
    // Five steps of 0.02f add up to a little under 0.1.
    inputtest::PlayScript("0.1 key space\n0.2 key escape");
    // Zero means not seen yet, as frames count from 1; a second Space frame would therefore trip
    // the check inside the loop.
    int spaceFrame = 0;
    int escapeFrame = 0;
    for (int frame = 1; frame <= 12; ++frame) {
        Step(1, 0.02f);
        if (Input::GetKeyDown(Key::Space)) {
            EXPECT_EQ(spaceFrame, 0) << "down in two frames";
            spaceFrame = frame;
        }
        if (Input::GetKeyDown(Key::Escape)) {
            escapeFrame = frame;
        }
    }
    // The sum of five steps falls just short of 0.1, so an exact comparison would give frame 6
    // here.
    EXPECT_EQ(spaceFrame, 5);
    EXPECT_EQ(escapeFrame, 10);
}

TEST_F(ScriptedInputTest, TimesAreUnscaledSoAPausedGameStillGetsInput) {
    // With a scale of zero the scaled time stands still. Two steps reach 0.04, short of 0.05, and
    // the third reaches 0.06.
    engine::Time::SetTimeScale(0.0f);
    inputtest::PlayScript("0.05 key back");
    Step(2, 0.02f);
    EXPECT_FALSE(Input::GetKeyDown(Key::Back));
    Step(1, 0.02f);
    EXPECT_TRUE(Input::GetKeyDown(Key::Back));
}

TEST_F(ScriptedInputTest, ATapIsDownInOneFrameAndUpInTheNext) {
    inputtest::PlayScript("0 tap 540 960");
    Step();
    EXPECT_EQ(OnlyTouch(), (Touch{0, {540.0f, 960.0f}, {0.0f, 0.0f}, dt, TouchPhase::Began}));
    Step();
    EXPECT_EQ(OnlyTouch().phase, TouchPhase::Ended);
    Step();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(ScriptedInputTest, AClickIsDownInOneFrameAndUpInTheNext) {
    inputtest::PlayScript("0 click 100 200");
    Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(100.0f, 200.0f));
    Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(ScriptedInputTest, AHeldFingerMovesWithDeltaAndTime) {
    // The move gives a delta of 150 - 100 = 50 and 130 - 100 = 30. The up line has no coordinates,
    // so the ended touch keeps its last position with a zero delta.
    inputtest::PlayScript("0.1 down 3 100 100\n0.2 move 3 150 130\n0.3 up 3");
    Step(1, 0.1f);
    EXPECT_EQ(OnlyTouch().phase, TouchPhase::Began);
    Step(1, 0.1f);
    EXPECT_EQ(OnlyTouch(), (Touch{3, {150.0f, 130.0f}, {50.0f, 30.0f}, 0.1f, TouchPhase::Moved}));
    Step(1, 0.1f);
    EXPECT_EQ(OnlyTouch(), (Touch{3, {150.0f, 130.0f}, {0.0f, 0.0f}, 0.1f, TouchPhase::Ended}));
}

TEST_F(ScriptedInputTest, DesignPixelsAreScaledToTheScreen) {
    engine::Screen::SetResolution(540, 960);
    inputtest::PlayScript("0 tap 540 960\n0 click 1080 0");
    Step();
    EXPECT_EQ(OnlyTouch().position, glm::vec2(270.0f, 480.0f));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(540.0f, 0.0f));
}

// One window size with a design point and where it should land. For 1920x1080 the scale is
// min(1920/1080, 1080/1920) = 0.5625, the design is 607.5 wide, and each side band is (1920 -
// 607.5) / 2 = 656.25.
struct FitCase {
    const char* name;
    int width;
    int height;
    glm::vec2 design;
    glm::vec2 screen;
};

// The design screen scaled by the smaller ratio and centred: a landscape window has bands left
// and right, a narrow one above and below.
const FitCase fitCases[] = {
    {"SameShapeCentre", 540, 960, {540, 960}, {270, 480}},
    {"LandscapeCentre", 1920, 1080, {540, 960}, {960, 540}},
    {"LandscapeBottomLeft", 1920, 1080, {0, 0}, {656.25f, 0}},
    {"LandscapeTopRight", 1920, 1080, {1080, 1920}, {1263.75f, 1080}},
    {"NarrowBottomLeft", 540, 1920, {0, 0}, {0, 480}},
    {"NarrowTopRight", 540, 1920, {1080, 1920}, {540, 1440}},
};

class ScriptedInputFitTest : public inputtest::InputTest,
                             public ::testing::WithParamInterface<FitCase> {};

TEST_P(ScriptedInputFitTest, DesignPixelsLandWhereTheFittedDesignScreenShowsThem) {
    const FitCase& c = GetParam();
    engine::Screen::SetResolution(c.width, c.height);
    // Both lines are due at time 0, so a single Step delivers the touch and the click. to_string
    // writes floats with six decimals, such as 540.000000.
    inputtest::PlayScript("0 tap " + std::to_string(c.design.x) + " " + std::to_string(c.design.y) +
                          "\n0 click " + std::to_string(c.design.x) + " " +
                          std::to_string(c.design.y));
    Step();
    const glm::vec2 touch = OnlyTouch().position;
    EXPECT_NEAR(touch.x, c.screen.x, 1e-3f);
    EXPECT_NEAR(touch.y, c.screen.y, 1e-3f);
    EXPECT_NEAR(Input::mousePosition().x, c.screen.x, 1e-3f);
    EXPECT_NEAR(Input::mousePosition().y, c.screen.y, 1e-3f);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Screens, ScriptedInputFitTest, ::testing::ValuesIn(fitCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
