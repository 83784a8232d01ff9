#include <gtest/gtest.h>

#include <memory>

#include "AudioManagerScene.h"
#include "engine/core/Time.h"
#include "game/audio/BGMusic.h"
#include "game/shift/LevelController.h"

using namespace gameaudiotest;

namespace {

class BGMusicTest : public AudioManagerScene {
protected:
    static constexpr float step = 0.05f;
    static constexpr float levelLength = 100.0f;

    BGMusicTest() {
        LevelController::currentLevelSettings = std::make_shared<LevelSettings>(
            GameMode::learnMenu, "Soups", 0, std::vector<std::shared_ptr<Catagory>>{}, levelLength,
            5);
        // Never woken: a clock the test sets by hand, without the controller's own steps.
        engine::Object& holder = engine.CreateObject("LevelController");
        holder.SetActive(false);
        controller = holder.AddComponent<LevelController>();
        controller->levelTime = controller->_timeLeft = levelLength;
        LevelController::instance = engine::Ref(controller);
        LevelController::inGame = true;
    }

    void StartMusic() { engine.CreateObject("Music").AddComponent<BGMusic>(); }
    BackgroundMusic& Music() { return AudioManager::instance->backgroundAudio; }

    LevelController* controller = nullptr;
};

TEST_F(BGMusicTest, TheRestaurantSceneMakesTheManagerAndStartsTheMusicFromTheTop) {
    ASSERT_FALSE(AudioManager::instance);
    StartMusic();
    ASSERT_TRUE(AudioManager::instance);
    EXPECT_TRUE(Music().audioSource->isPlaying());
    EXPECT_FLOAT_EQ(Music().currentVolume(), 0.5f);

    Step(10, step);
    Music().targetPitch = 0.0f;
    StartMusic();  // the next restaurant scene
    EXPECT_EQ(Music().targetPitch, 1.0f);
    EXPECT_FLOAT_EQ(Music().currentVolume(), 0.5f);
}

TEST_F(BGMusicTest, ThePitchTargetRisesWithTheShiftsTime) {
    StartMusic();
    struct Case {
        float timeLeft;
        float levelTime;
        float targetPitch;
    };
    const Case cases[] = {
        {100.0f, 100.0f, 1.0f}, {50.0f, 100.0f, 1.75f}, {0.0f, 100.0f, 2.5f},
        {0.0f, 140.0f, 2.5f},    // a clock longer than the level is held at the end
        {120.0f, 100.0f, 1.0f},  // and one that reads before the start at the beginning
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeLeft);
        controller->levelTime = c.levelTime;
        controller->_timeLeft = c.timeLeft;
        Step();
        EXPECT_FLOAT_EQ(Music().targetPitch, c.targetPitch);
    }
}

TEST_F(BGMusicTest, AfterTheShiftTheMusicWindsDownInHalfASecondOfRealTimeWhilePaused) {
    StartMusic();
    controller->_timeLeft = 0.0f;
    Step(40, step);  // two seconds: the pitch has climbed to the end's 2.5
    engine::AudioSource& source = *Music().audioSource;
    ASSERT_NEAR(source.pitch(), 2.5f, 1e-4f);

    LevelController::inGame = false;
    engine::Time::SetTimeScale(0.0f);  // the end screen pauses the game
    Step(1, step);                     // the music may glide before it hears of the end
    ASSERT_EQ(Music().targetPitch, 0.0f);
    const float endPitch = source.pitch();
    Step(5, step);
    EXPECT_NEAR(source.pitch(), endPitch - 1.25f, 1e-4f);
    Step(5, step);
    EXPECT_NEAR(source.pitch(), 0.0f, 1e-4f);
}

TEST_F(BGMusicTest, WithoutALiveShiftTheMusicPlaysAtNormalPitch) {
    engine.Destroy(&controller->object());
    StartMusic();
    Step(3, step);
    EXPECT_EQ(Music().targetPitch, 1.0f);
}

}  // namespace
