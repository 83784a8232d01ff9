/*
 * Checks the sounds over time: the two effects that share one source, the victory sound, and the
 * music with its fade, pitch and looping. A test starts a sound, advances the engine by a number
 * of fixed frames and then reads the source or its pool. The expected moments follow from the
 * fixture's tone lengths: 0.3 s for the mistake, 0.5 s for the cash sound and 1 s for the music.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AudioManagerScene.h"
#include "engine/core/Time.h"

using engine::AudioSource;
using namespace gameaudiotest;

namespace {

class AudioPlayersTest : public AudioManagerScene {
protected:
    // The frame counts below assume this length, so changing it moves each checked moment.
    static constexpr float step = 0.05f;

    // Both accessors go through Manager(), so the first use also creates the manager.
    AudioSource& Effect() { return SourceAt(*Manager().sfxAudio.audioPool, 0); }
    AudioSource& Music() { return *Manager().backgroundAudio.audioSource; }
};

TEST_F(AudioPlayersTest, ASecondMistakeWithinTheClipRestartsTheOneEffectSource) {
    AudioManager::sfxVolume = 0.5f;
    SFXAudio& sfx = Manager().sfxAudio;
    sfx.PlayMistakeClip();
    // The clip's factor times the effects volume: 0.4 x 0.5 = 0.2.
    EXPECT_FLOAT_EQ(Effect().volume(), mistakeFactor * 0.5f);
    Step(4, step);  // 0.2 s of 0.3

    sfx.PlayMistakeClip();
    EXPECT_EQ(sfx.audioPool->nextUsable(), 1);
    EXPECT_EQ(Effect().clip(), sfx.mistakeClip.clip);
    Step(4, step);  // 0.4 s after the first: only a restart still plays
    EXPECT_TRUE(Effect().isPlaying());
    EXPECT_EQ(sfx.audioPool->nextUsable(), 1);

    Step(4, step);  // the restarted one has ended and goes back to the pool
    // The restart came at 0.2 s and ends at 0.5 s, and these frames reach 0.6 s.
    EXPECT_FALSE(Effect().isPlaying());
    EXPECT_EQ(sfx.audioPool->nextUsable(), 0);
    EXPECT_FALSE(Effect().object().activeSelf());
}

TEST_F(AudioPlayersTest, ATipCutsTheMistakeOff) {
    SFXAudio& sfx = Manager().sfxAudio;
    sfx.PlayMistakeClip();
    Step(2, step);
    sfx.PlayCashRecived();
    EXPECT_EQ(Effect().clip(), sfx.cashRecived.clip);
    // The bare factor means that the effects volume is 1 here, so a value set by another test must
    // not carry over.
    EXPECT_FLOAT_EQ(Effect().volume(), cashFactor);
    Step(8, step);  // 0.4 s: past the mistake's end, within the tip's
    EXPECT_TRUE(Effect().isPlaying());
}

TEST_F(AudioPlayersTest, TheVictorySoundPlaysAtItsFactorTimesTheEffectsVolume) {
    AudioManager::sfxVolume = 0.8f;
    EndScreenAudio& end = Manager().endScreenAudio;
    end.PlayVictorySound();
    AudioSource& source = SourceAt(*end.audioPool, 0);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.clip(), end.victoryClip.clip);
    EXPECT_FLOAT_EQ(source.volume(), victoryFactor * 0.8f);
}

TEST_F(AudioPlayersTest, TheMusicFadesInFromHalfToFullWithinHalfASecondOfRealTime) {
    // A time scale of 0 must give the same fade, as it runs on real time. The second round reuses
    // the manager with the music already at full volume, so playing has to set it back to half.
    for (const float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE(timeScale);
        engine::Time::SetTimeScale(timeScale);
        BackgroundMusic& music = Manager().backgroundAudio;
        music.PlayResturantGameMusic();
        EXPECT_FLOAT_EQ(music.currentVolume(), 0.5f);
        // The source plays at 0.6 of the current volume: 0.5 x 0.6 = 0.3.
        EXPECT_FLOAT_EQ(Music().volume(), 0.3f);
        EXPECT_EQ(music.targetVolume, 1.0f);
        EXPECT_TRUE(Music().isPlaying());

        // The fade gains 1 per second, or 0.05 a frame: four frames lead from 0.5 to 0.7 and six
        // more to 1.0. The last four check that it stops there.
        Step(4, step);
        EXPECT_NEAR(music.currentVolume(), 0.7f, 1e-4f);
        Step(6, step);
        EXPECT_NEAR(music.currentVolume(), 1.0f, 1e-4f);
        Step(4, step);
        EXPECT_FLOAT_EQ(music.currentVolume(), 1.0f);
        EXPECT_FLOAT_EQ(Music().volume(), 0.6f);
    }
}

TEST_F(AudioPlayersTest, CurrentVolumeIsRelativeToTheMusicVolume) {
    BackgroundMusic& music = Manager().backgroundAudio;
    AudioManager::SetMusicVolume(0.5f);
    // The source gets 1.0 x 0.5 x 0.6 = 0.3, while the current volume still reads 1, without the
    // music volume in it.
    music.SetCurrentVolume(1.0f);
    EXPECT_FLOAT_EQ(Music().volume(), 0.3f);
    EXPECT_FLOAT_EQ(music.currentVolume(), 1.0f);

    AudioManager::SetMusicVolume(0.0f);
    music.SetCurrentVolume(1.0f);
    EXPECT_EQ(Music().volume(), 0.0f);
    // Working the current volume back from the source would be 0 / 0 here, so the result has to be
    // a plain 0.
    EXPECT_EQ(music.currentVolume(), 0.0f);
    Step(3, step);  // no NaN creeps in
    EXPECT_EQ(Music().volume(), 0.0f);
}

TEST_F(AudioPlayersTest, PitchMovesFiveUnitsPerSecondOfRealTimeEvenWhilePaused) {
    BackgroundMusic& music = Manager().backgroundAudio;
    music.PlayResturantGameMusic();
    engine::Time::SetTimeScale(0.0f);
    struct Leg {
        float target;
        int frames;
        float pitch;
    };
    // 0.25 pitch units a frame of 0.05 s.
    const Leg legs[] = {{2.5f, 2, 1.5f}, {2.5f, 4, 2.5f}, {0.0f, 6, 1.0f}, {0.0f, 4, 0.0f}};
    // Each leg goes on from the pitch the last one reached. Starting at 1, two frames give 1.5 and
    // four more 2.5; then six frames down give 1.0 and four more 0.
    for (const Leg& leg : legs) {
        music.targetPitch = leg.target;
        Step(leg.frames, step);
        EXPECT_NEAR(Music().pitch(), leg.pitch, 1e-4f);
    }
}

TEST_F(AudioPlayersTest, TheMusicLoopsAndStartsAgainFromTheTop) {
    BackgroundMusic& music = Manager().backgroundAudio;
    music.PlayResturantGameMusic();
    Step(30, step);  // 1.5 s of a 1 s tune
    EXPECT_TRUE(Music().isPlaying());
    EXPECT_EQ(music.audioPool->nextUsable(), 1);

    // Ten frames are more than enough to bring the pitch from 1 down to 0. Playing again must set
    // the target back to 1, and must reuse the source already taken, which keeps nextUsable at 1.
    music.targetPitch = 0.0f;
    Step(10, step);
    music.PlayResturantGameMusic();
    EXPECT_EQ(music.targetPitch, 1.0f);
    EXPECT_FLOAT_EQ(music.currentVolume(), 0.5f);
    EXPECT_EQ(music.audioPool->nextUsable(), 1);
}

}  // namespace
