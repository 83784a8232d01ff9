/*
 * Checks the level clock's static readings against the controller that LevelController::instance
 * refers to. Time since the start is the controller's levelTime less what is left, while the
 * normalised time divides that by the length in the level's settings. The fixture sets these
 * values directly, so the first test needs no frames to pass; the second covers a missing
 * controller, a zero length and a destroyed controller.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Object.h"
#include "game/shift/LevelController.h"
#include "support/EngineFixture.h"

namespace {

class LevelControllerClockTest : public testsupport::EngineTest {
protected:
    LevelController& Live(float levelLength, float levelTime, float timeLeft) {
        LevelController::toLoadLevelSettings = std::make_shared<LevelSettings>(
            GameMode::learnMenu, "Soups", 0, std::vector<std::shared_ptr<Catagory>>{}, levelLength,
            5);
        auto* controller = engine.CreateObject("LevelController").AddComponent<LevelController>();
        // Set after the component is added, because creation starts the clock from the level's
        // length and would overwrite earlier values.
        controller->levelTime = levelTime;
        controller->_timeLeft = timeLeft;
        // Controllers of earlier rows are not destroyed, so the static readings must be pointed at
        // the newest one.
        LevelController::instance = engine::Ref(controller);
        return *controller;
    }
};

TEST_F(LevelControllerClockTest, TheClockReadsTheLiveController) {
    // In the third row 30 - 20 gives 10 seconds since the start, and 10 / 200 gives 0.05; dividing
    // by the restarted 30 would give 0.33.
    struct Case {
        float levelLength, levelTime, timeLeft;
        float sinceStart, normalized;
    };
    // The last two are a clock restarted for one question: normalised over the level's length.
    const Case cases[] = {
        {200.0f, 200.0f, 200.0f, 0.0f, 0.0f},
        {200.0f, 200.0f, 50.0f, 150.0f, 0.75f},
        {200.0f, 30.0f, 20.0f, 10.0f, 0.05f},
        {200.0f, 30.0f, 0.0f, 30.0f, 0.15f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeLeft);
        Live(c.levelLength, c.levelTime, c.timeLeft);
        EXPECT_FLOAT_EQ(LevelController::timeLeft(), c.timeLeft);
        EXPECT_FLOAT_EQ(LevelController::timeSinceStart(), c.sinceStart);
        EXPECT_FLOAT_EQ(LevelController::normalizedLevelTime(), c.normalized);
    }
}

TEST_F(LevelControllerClockTest, WithoutALiveControllerOrALengthTheClockReadsZero) {
    EXPECT_EQ(LevelController::timeLeft(), 0.0f);
    EXPECT_EQ(LevelController::normalizedLevelTime(), 0.0f);
    EXPECT_EQ(LevelController::tip(), 0.0f);

    // Six seconds have passed in a level of length 0: the elapsed time is still read, but the
    // share is 0, not a division by zero.
    LevelController& controller = Live(0.0f, 10.0f, 4.0f);
    EXPECT_FLOAT_EQ(LevelController::timeSinceStart(), 6.0f);
    EXPECT_EQ(LevelController::normalizedLevelTime(), 0.0f);

    engine.Destroy(&controller.object());
    Step();
    EXPECT_EQ(LevelController::timeLeft(), 0.0f);
    EXPECT_EQ(LevelController::timeSinceStart(), 0.0f);
}

}  // namespace
