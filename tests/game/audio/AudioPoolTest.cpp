/*
 * Drives AudioPool, which lends out a fixed set of AudioSource objects, through making, lending,
 * recycling and pausing. The pool keeps the borrowed sources packed at the front of audioPool(),
 * and nextUsable() is the index where the free ones begin, so the tests read that index to tell
 * the two groups apart. PlayClip and GetNext move it forward, and RecycleStopped moves it back
 * once clips have ended. The clips are generated tones of known length, so the number of steps
 * after which each one ends can be worked out.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "AudioManagerScene.h"

using engine::AudioSource;

namespace {

class AudioPoolTest : public gameaudiotest::AudioManagerScene {
protected:
    // Seconds per frame. Two steps make 0.2 s, which ends a 0.15 s tone but leaves a 1 s tone
    // playing.
    static constexpr float step = 0.1f;

    // Copies out the borrowed part of the pool, the slots below nextUsable(). The order follows
    // the slots, which recycling may change.
    std::vector<AudioSource*> InUse(const AudioPool& pool) {
        std::vector<AudioSource*> sources;
        for (int i = 0; i < pool.nextUsable(); ++i) {
            sources.push_back(pool.audioPool()[static_cast<std::size_t>(i)].Get());
        }
        return sources;
    }
};

TEST_F(AudioPoolTest, SourcesAreMadeInactiveUnderTheParentWithTheirSettings) {
    AudioPool pool(3, 0.25f);
    pool.SetRange(40.0f);
    ASSERT_EQ(pool.audioPool().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        AudioSource& source = SourceAt(pool, i);
        EXPECT_EQ(source.object().parent(), pool.audioParent());
        EXPECT_FALSE(source.object().activeSelf());
        EXPECT_EQ(source.object().transform.localPosition(), glm::vec3(0.0f));
        EXPECT_EQ(source.volume(), 0.25f);
        // The test sets neither the blend nor the minimum distance, so 0.8 and 10 are the pool's
        // own values, while 0.25 and 40 are the ones passed in above.
        EXPECT_EQ(source.spatialBlend(), 0.8f);
        EXPECT_EQ(source.minDistance(), 10.0f);
        EXPECT_EQ(source.maxDistance(), 40.0f);
    }
    EXPECT_EQ(pool.nextUsable(), 0);

    // Turning position off also moves the pool's parent under the listener's object, and it
    // reaches sources that already exist, not just ones made later.
    pool.SetPositional(false);
    EXPECT_EQ(pool.audioParent()->parent(), &AudioManager::listner->object());
    EXPECT_EQ(SourceAt(pool, 2).spatialBlend(), 0.0f);
    pool.SetVolume(0.75f);
    EXPECT_EQ(SourceAt(pool, 1).volume(), 0.75f);
}

TEST_F(AudioPoolTest, APoolOfNoSourcesIsLoggedAndGetsOne) {
    AudioPool pool(0, 1.0f);
    EXPECT_TRUE(log.ContainsError("at least one source"));
    EXPECT_EQ(pool.audioPool().size(), 1u);
    EXPECT_NE(pool.GetNext(), nullptr);
}

TEST_F(AudioPoolTest, GetNextHandsOutInOrderThenTheLastOneAgain) {
    AudioPool pool(3, 1.0f);
    for (std::size_t i = 0; i < 3; ++i) {
        AudioSource* next = pool.GetNext();
        EXPECT_EQ(next, &SourceAt(pool, i));
        EXPECT_TRUE(next->object().activeSelf());
    }
    // With all three lent out, the last slot is handed out again instead of null, and nextUsable()
    // stays at the pool's size, so it remains a valid end for loops over the slots.
    EXPECT_EQ(pool.GetNext(), &SourceAt(pool, 2));
    EXPECT_EQ(pool.GetNext(), &SourceAt(pool, 2));
    EXPECT_EQ(pool.nextUsable(), 3);
}

TEST_F(AudioPoolTest, PlayClipStartsTheClipAtTheGivenPlace) {
    AudioPool pool(2, 1.0f);
    const GameAudioClip clip{Tone(0.5f), 0.5f};
    const glm::vec3 at(1.0f, -2.0f, 3.0f);
    AudioSource* source = pool.PlayClip(clip, at);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clip(), clip.clip);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->object().transform.position(), at);
}

TEST_F(AudioPoolTest, RecyclingDeactivatesFinishedSourcesAndKeepsTheRestPacked) {
    AudioPool pool(4, 1.0f);
    const GameAudioClip shortClip{Tone(0.15f), 0.5f};
    const GameAudioClip longClip{Tone(1.0f), 0.5f};
    for (const GameAudioClip* clip : {&shortClip, &longClip, &shortClip, &longClip}) {
        pool.PlayClip(*clip, glm::vec3(0.0f));
    }
    // The pointers are taken while slot i still holds the i-th clip played. After recycling, a
    // slot number no longer says which source sits there.
    AudioSource* long1 = &SourceAt(pool, 1);
    AudioSource* long2 = &SourceAt(pool, 3);
    AudioSource* short1 = &SourceAt(pool, 0);
    AudioSource* short2 = &SourceAt(pool, 2);

    pool.RecycleStopped();  // all four still play
    EXPECT_EQ(pool.nextUsable(), 4);

    Step(2, step);
    pool.RecycleStopped();
    ASSERT_EQ(pool.nextUsable(), 2);
    const std::vector<AudioSource*> inUse = InUse(pool);
    // Compared as sets because only the packing matters: both long clips must lie in the first two
    // slots, in either order.
    EXPECT_EQ(std::set<AudioSource*>(inUse.begin(), inUse.end()),
              (std::set<AudioSource*>{long1, long2}));
    for (AudioSource* playing : inUse) {
        EXPECT_TRUE(playing->isPlaying());
        EXPECT_TRUE(playing->object().activeSelf());
    }
    for (AudioSource* done : {short1, short2}) {
        EXPECT_FALSE(done->object().activeSelf());
    }
    // A recycled source is handed out next.
    AudioSource* next = pool.GetNext();
    EXPECT_TRUE(next == short1 || next == short2);
    EXPECT_TRUE(next->object().activeSelf());
}

TEST_F(AudioPoolTest, WithoutAutoRemoveFinishedSourcesStayInUse) {
    AudioPool pool(2, 1.0f);
    pool.autoRemoveStopped = false;
    pool.PlayClip({Tone(0.15f), 0.5f}, glm::vec3(0.0f));
    Step(3, step);
    pool.RecycleStopped();
    EXPECT_EQ(pool.nextUsable(), 1);
    EXPECT_TRUE(SourceAt(pool, 0).object().activeSelf());
}

TEST_F(AudioPoolTest, PausingHoldsEveryPitchAtZeroAndResumingRestoresThem) {
    AudioPool pool(3, 1.0f);
    const float pitches[] = {1.0f, 1.5f, 0.7f};
    for (std::size_t i = 0; i < 3; ++i) {
        // Only slot 0 will play, yet all three get a pitch of their own, because pausing must zero
        // and restore the idle sources too.
        SourceAt(pool, i).SetPitch(pitches[i]);
    }
    pool.PlayClip({Tone(0.25f), 0.5f}, glm::vec3(0.0f));

    pool.SetPaused(true);
    pool.SetPaused(true);  // a second pause must not save the zeros
    EXPECT_TRUE(pool.paused());
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(SourceAt(pool, i).pitch(), 0.0f);
    }
    Step(5, step);  // held: the clip would have ended by now
    EXPECT_TRUE(SourceAt(pool, 0).isPlaying());

    pool.SetPaused(false);
    EXPECT_FALSE(pool.paused());
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(SourceAt(pool, i).pitch(), pitches[i]);
    }
    // The 0.5 s spent paused did not count, so the 0.25 s tone ends only now, within these 0.3 s
    // at its restored pitch of 1.
    Step(3, step);
    EXPECT_FALSE(SourceAt(pool, 0).isPlaying());
}

TEST_F(AudioPoolTest, ANonPausablePoolIgnoresPausing) {
    AudioPool pool(2, 1.0f);
    pool.pausable = false;
    SourceAt(pool, 1).SetPitch(1.25f);
    pool.SetPaused(true);
    EXPECT_FALSE(pool.paused());
    EXPECT_EQ(SourceAt(pool, 0).pitch(), 1.0f);
    EXPECT_EQ(SourceAt(pool, 1).pitch(), 1.25f);
}

}  // namespace
