/*
 * Plays generated tones through the loopback output and measures the rendered mix, so volume,
 * pitch, distance, direction and lifetime are checked on the sound itself. A test makes a source,
 * starts it and calls Listen, which yields left and right channels to take levels and frequencies
 * from. Playback advances as samples are rendered, not with the wall clock, so render lengths
 * decide where in a clip a test stands. Step runs an engine frame, which carries moved objects and
 * the listener volume into the output. Most level checks are ratios to a reference measured in the
 * same test, so they don't depend on the absolute loudness of a tone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestScene.h"

using engine::AudioClip;
using engine::AudioListener;
using engine::AudioOutput;
using engine::AudioSource;

namespace {

class LoopbackPlaybackTest : public audiotest::LoopbackScene {};

TEST_F(LoopbackPlaybackTest, APlayingToneIsHeardAndAStoppedOneIsSilent) {
    // An assertion rather than an expectation, because the measurements below mean nothing on
    // another output.
    ASSERT_EQ(audio().ActiveOutput(), AudioOutput::Loopback);
    AudioSource& source = Source(Tone(440.0, 2.0));
    // Having a clip is not enough to sound; the source stays silent until Play.
    EXPECT_LT(Listen(0.05).Level(), 1e-6);

    source.Play();
    EXPECT_TRUE(source.isPlaying());
    const Heard heard = Listen(0.1);
    EXPECT_GT(heard.Level(), 0.1);
    EXPECT_NEAR(audiotest::Rms(heard.left), audiotest::Rms(heard.right), 1e-4);
    EXPECT_NEAR(heard.Hertz(), 440.0, 10.0);

    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_LT(Listen(0.05).Level(), 1e-6);
}

TEST_F(LoopbackPlaybackTest, PitchScalesTheFrequency) {
    for (const float pitch : {1.0f, 2.0f, 0.5f, 1.5f}) {
        SCOPED_TRACE(pitch);
        AudioSource& source = Source(Tone(440.0, 2.0));
        source.SetPitch(pitch);
        source.Play();
        // The tolerance is 2% of the expected tone: at pitch 2 that is 880 Hz give or take 17.6.
        // At that pitch the 2 s clip lasts only 1 s, which still has to cover the settling frames
        // and the 0.25 s measured.
        EXPECT_NEAR(Listen(0.25).Hertz(), 440.0 * pitch, 440.0 * pitch * 0.02);
        // Sources from earlier passes stay in the scene, so each must be stopped or its tone would
        // mix into the next measurement.
        source.Stop();
    }
}

TEST_F(LoopbackPlaybackTest, VolumeScalesTheAmplitude) {
    AudioSource& source = Source(Tone(440.0, 2.0));
    source.Play();
    const double full = Listen(0.1).Level();
    ASSERT_GT(full, 0.1);
    for (const float volume : {0.5f, 0.25f, 0.0f}) {
        SCOPED_TRACE(volume);
        source.SetVolume(volume);  // on the sound that plays
        // Dividing by the full level makes the expected value the volume itself, so 0.25 must give
        // a quarter of the amplitude.
        EXPECT_NEAR(Listen(0.1).Level() / full, volume, 0.01);
    }
    source.SetVolume(0.5f);
    source.Play();  // and on a fresh start
    EXPECT_NEAR(Listen(0.1).Level() / full, 0.5, 0.01);
}

TEST_F(LoopbackPlaybackTest, TheListenerVolumeScalesEverythingByTheEndOfTheFrame) {
    AudioSource& source = Source(Tone(440.0, 3.0));
    source.Play();
    const double full = Listen(0.1).Level();
    AudioListener::volume = 0.0f;
    // The static volume is assigned without any call into the audio service, so a frame has to run
    // before the change is measured.
    Step();
    EXPECT_LT(Listen(0.1).Level(), 1e-6);
    AudioListener::volume = 0.5f;
    Step();
    EXPECT_NEAR(Listen(0.1).Level() / full, 0.5, 0.01);
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(LoopbackPlaybackTest, ALoopingClipPlaysOnPastItsEndAndAPlainOneStops) {
    AudioSource& plain = Source(Tone(440.0, 0.1));
    AudioSource& looping = Source(Tone(660.0, 0.1));
    looping.SetLoop(true);
    plain.Play();
    looping.Play();
    // Three times the length of either clip: the plain one is long over, while the looping one has
    // wrapped around.
    audio().RenderSamples(static_cast<int>(0.3 * kRate));
    EXPECT_FALSE(plain.isPlaying());
    EXPECT_TRUE(looping.isPlaying());
    // Only the looping tone is left in the mix.
    const Heard heard = Listen(0.1, 0);
    EXPECT_GT(heard.Level(), 0.1);
    EXPECT_NEAR(heard.Hertz(), 660.0, 15.0);

    // The renders so far add up to 0.4 s, four passes of the 0.1 s clip. At most one pass can
    // remain, and 0.11 s outlasts it.
    looping.SetLoop(false);  // it now ends with its current pass
    audio().RenderSamples(static_cast<int>(0.11 * kRate));
    EXPECT_FALSE(looping.isPlaying());
}

struct DistanceCase {
    float distance;
    double level;  // relative to the level inside minDistance
};

TEST_F(LoopbackPlaybackTest, LinearRolloffRunsFromFullAtMinDistanceToSilentAtMaxDistance) {
    // Between the distances 2 and 10 the level is (10 - distance) / (10 - 2): 6 gives 4 / 8 = 0.5
    // and 8 gives 2 / 8 = 0.25. Beyond 10 it stays at 0 instead of going negative.
    const std::vector<DistanceCase> cases = {
        {2.0f, 1.0}, {6.0f, 0.5}, {8.0f, 0.25}, {10.0f, 0.0}, {40.0f, 0.0},
    };
    const auto levelAt = [&](float distance, float blend) {
        // The source sits straight along z from the listener at the origin, so only distance
        // changes the level and panning stays out of it.
        AudioSource& source = Source(Tone(440.0, 2.0), glm::vec3(0.0f, 0.0f, distance));
        source.SetSpatialBlend(blend);
        source.SetMinDistance(2.0f);
        source.SetMaxDistance(10.0f);
        source.Play();
        const double level = Listen(0.1).Level();
        source.Stop();
        return level;
    };
    // Distance 1 lies inside the minimum of 2, so this is the unattenuated reference for the
    // ratios below.
    const double near = levelAt(1.0f, 1.0f);
    ASSERT_GT(near, 0.1);
    for (const DistanceCase& c : cases) {
        SCOPED_TRACE(c.distance);
        EXPECT_NEAR(levelAt(c.distance, 1.0f) / near, c.level, 0.01);
    }
    // A 2D sound ignores distance, and a half-3D one keeps half of its level out of range.
    EXPECT_GT(levelAt(40.0f, 0.0f), 0.1);
    // At 40 the 3D share is silent and the 2D share is untouched: 0.5 * 1 + 0.5 * 0 = 0.5 of the
    // near level.
    EXPECT_NEAR(levelAt(40.0f, 0.5f) / levelAt(1.0f, 0.5f), 0.5, 0.01);
}

// The expected ratio also selects the check: above 1 it is a lower bound, below 1 an upper bound,
// and exactly 1 means equal within 0.02.
struct PanCase {
    const char* name;
    float listenerYaw;
    float blend;
    float spread;
    double rightOverLeft;  // > 1: louder on the right
};

TEST_F(LoopbackPlaybackTest, ThreeDSoundsComeFromTheirDirectionAsTheListenerFacesIt) {
    const std::vector<PanCase> cases = {
        {"3D, on the right", 0.0f, 1.0f, 0.0f, 10.0},
        {"listener turned round: on its left", 180.0f, 1.0f, 0.0f, 0.1},
        {"listener facing it: centred", 90.0f, 1.0f, 0.0f, 1.0},
        {"2D: centred", 0.0f, 0.0f, 0.0f, 1.0},
        {"spread all around: centred", 0.0f, 1.0f, 360.0f, 1.0},
    };
    for (const PanCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The source is always at +x, so turning the listener is what changes the side: yaw 0 has
        // it on the right, 180 on the left, 90 straight ahead. No Step follows, so the new facing
        // must count without a frame in between.
        listener->transform.SetEulerAngles(glm::vec3(0.0f, c.listenerYaw, 0.0f));
        AudioSource& source = Source(Tone(440.0, 2.0), glm::vec3(5.0f, 0.0f, 0.0f));
        source.SetSpatialBlend(c.blend);
        source.SetSpread(c.spread);
        source.SetMaxDistance(100.0f);
        source.Play();
        const Heard heard = Listen(0.1);
        const double ratio = audiotest::Rms(heard.right) / audiotest::Rms(heard.left);
        if (c.rightOverLeft > 1.0) {
            EXPECT_GT(ratio, c.rightOverLeft);
        } else if (c.rightOverLeft < 1.0) {
            EXPECT_LT(ratio, c.rightOverLeft);
        } else {
            EXPECT_NEAR(ratio, 1.0, 0.02);
        }
        source.Stop();
    }
    // A spread between the two is heard on both sides, still louder on its own.
    listener->transform.SetEulerAngles(glm::vec3(0.0f));
    AudioSource& wide = Source(Tone(440.0, 2.0), glm::vec3(5.0f, 0.0f, 0.0f));
    wide.SetSpatialBlend(1.0f);
    wide.SetSpread(120.0f);
    wide.SetMaxDistance(100.0f);
    wide.Play();
    const Heard heard = Listen(0.1);
    EXPECT_GT(audiotest::Rms(heard.right), 1.2 * audiotest::Rms(heard.left));
    // Guards the other half of the claim: a hard-panned sound would pass the ratio check above
    // with nothing on the left.
    EXPECT_GT(audiotest::Rms(heard.left), 0.01);
}

TEST_F(LoopbackPlaybackTest, ASourceFollowsItsObjectEachFrame) {
    AudioSource& source = Source(Tone(440.0, 2.0), glm::vec3(5.0f, 0.0f, 0.0f));
    source.SetSpatialBlend(1.0f);
    source.SetMaxDistance(100.0f);
    source.Play();
    Heard heard = Listen(0.05);
    EXPECT_GT(audiotest::Rms(heard.right), 10.0 * audiotest::Rms(heard.left));
    source.object().transform.SetPosition(glm::vec3(-5.0f, 0.0f, 0.0f));
    // Moving the transform alone is not what is tested; the frame run here hands the new position
    // to the playing sound.
    Step();
    heard = Listen(0.05);
    EXPECT_GT(audiotest::Rms(heard.left), 10.0 * audiotest::Rms(heard.right));
}

TEST_F(LoopbackPlaybackTest, AnApproachingSourceIsShiftedUpByItsDopplerLevel) {
    constexpr float speed = 40.0f;  // towards the listener
    // Moves a source towards the listener for 20 frames and returns the frequency heard, with the
    // Doppler level as the only variable.
    const auto heardHertz = [&](float dopplerLevel) {
        AudioSource& source = Source(Tone(440.0, 2.0), glm::vec3(0.0f, 0.0f, 100.0f));
        source.SetSpatialBlend(1.0f);
        // The whole path lies within 100 units, far inside this minimum distance, so the level
        // does not change as the source approaches.
        source.SetMinDistance(1000.0f);
        source.SetMaxDistance(2000.0f);
        source.SetDopplerLevel(dopplerLevel);
        source.Play();
        std::vector<double> left;
        for (int frame = 0; frame < 20; ++frame) {
            // Each frame moves the object by speed * dt and then renders dt worth of audio, so
            // simulated and audible time keep pace. Rendering a different length would leave the
            // movement out of step with the sound.
            source.object().transform.Translate(glm::vec3(0.0f, 0.0f, -speed * dt), false);
            Step();
            const std::vector<float> mix =
                audio().RenderSamples(static_cast<int>(std::lround(dt * kRate)));
            const auto channel = audiotest::ChannelOf(std::span<const float>(mix), 2, 0);
            if (frame >= 4) {  // once the velocity is known and the change has ramped in
                left.insert(left.end(), channel.begin(), channel.end());
            }
        }
        source.Stop();
        return audiotest::ToneHertz(left, kRate);
    };
    constexpr double speedOfSound = 343.3;
    EXPECT_NEAR(heardHertz(0.0f), 440.0, 5.0);
    // A source closing in at 40 raises the tone to 440 * 343.3 / 303.3, about 498 Hz. At level 0
    // the same movement must leave it at 440.
    EXPECT_NEAR(heardHertz(1.0f), 440.0 * speedOfSound / (speedOfSound - speed), 6.0);
}

TEST_F(LoopbackPlaybackTest, DestroyingOrDeactivatingTheObjectSilencesItsSound) {
    AudioSource& kept = Source(Tone(440.0, 3.0));
    kept.Play();
    // Deactivation must silence the sound at once, as no Step runs before the checks.
    kept.object().SetActive(false);
    EXPECT_FALSE(kept.isPlaying());
    EXPECT_LT(Listen(0.05).Level(), 1e-6);

    AudioSource& doomed = Source(Tone(440.0, 3.0));
    doomed.Play();
    doomed.PlayOneShot(Tone(660.0, 3.0));
    EXPECT_GT(Listen(0.05).Level(), 0.1);
    // Both the clip and the one-shot must go with the object. The doomed reference must not be
    // used after the next Step, which is why only the mix is checked.
    engine.Destroy(&doomed.object());
    Step();
    EXPECT_LT(Listen(0.05).Level(), 1e-6);
}

TEST_F(LoopbackPlaybackTest, PausedSoundsHoldTheirPlaceAndPitchZeroHoldsWhilePlaying) {
    // The clip's 0.1 s are spent in pieces: 0.06 before the pause, 0.03 after it, and the last
    // 0.01 once the pitch is back at 1. The two 0.5 s listens in between are longer than the whole
    // clip, so it would have ended if either hold let it advance.
    AudioSource& source = Source(Tone(440.0, 0.1));
    source.Play();
    audio().RenderSamples(static_cast<int>(0.06 * kRate));
    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_LT(Listen(0.5).Level(), 1e-6);
    source.UnPause();
    EXPECT_TRUE(source.isPlaying());
    audio().RenderSamples(static_cast<int>(0.03 * kRate));
    EXPECT_TRUE(source.isPlaying());  // it did not start over: 0.01 s are left
    source.SetPitch(0.0f);
    EXPECT_LT(Listen(0.5).Level(), 1e-3);
    EXPECT_TRUE(source.isPlaying());
    source.SetPitch(1.0f);
    // 0.02 s is more than the 0.01 s left, so the clip must end here.
    audio().RenderSamples(static_cast<int>(0.02 * kRate));
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(LoopbackPlaybackTest, OneShotsPlayOverTheClipAndEndOnTheirOwn) {
    AudioSource& source = Source(Tone(440.0, 3.0));
    source.SetLoop(true);  // the clip's, never a one-shot's
    const AudioClip shot = Tone(880.0, 0.1);
    source.PlayOneShot(shot, 0.5f);
    EXPECT_TRUE(source.isPlaying());
    // Taken from the one-shot alone, as the source's clip has not been started. Both tones are
    // generated alike, so the level can be compared with the clip's below.
    const double half = Listen(0.05).Level();
    audio().RenderSamples(static_cast<int>(0.1 * kRate));
    EXPECT_FALSE(source.isPlaying());

    source.Play();
    const double full = Listen(0.05).Level();
    EXPECT_NEAR(half / full, 0.5, 0.01);
    source.PlayOneShot(shot);
    source.PlayOneShot(shot);  // both overlap the clip
    // Both shots start at the same point of the output and add up in phase to twice the clip's
    // amplitude. With the 440 Hz clip mixed in, the RMS is about sqrt(1 + 4) = 2.24 times the
    // clip's own, just over the bound.
    EXPECT_GT(Listen(0.02).Level(), 2.0 * full);
    // One call ends the clip and the overlapping one-shots together.
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_LT(Listen(0.05).Level(), 1e-6);
}

TEST_F(LoopbackPlaybackTest, AFinishedOneShotLetsGoOfItsClip) {
    AudioSource& source = Source(Tone(440.0, 1.0));
    // A weak pointer watches the clip data without keeping it alive. The inner scope drops the
    // test's own handle, so whatever still holds the data afterwards is the engine.
    std::weak_ptr<const engine::detail::ClipData> watched;
    {
        const AudioClip shot = Tone(880.0, 0.05);
        watched = shot.shared();
        source.PlayOneShot(shot);
    }
    EXPECT_FALSE(watched.expired());  // held while it plays
    audio().RenderSamples(static_cast<int>(0.1 * kRate));
    // Rendering takes the 0.05 s shot past its end; this frame gives the engine its chance to
    // release the clip.
    Step();
    EXPECT_TRUE(watched.expired());
}

TEST_F(LoopbackPlaybackTest, ANewClipStopsTheOldOneAndACopyPlaysNothing) {
    AudioSource& source = Source(Tone(440.0, 2.0));
    source.SetVolume(0.5f);
    source.SetLoop(true);
    source.Play();
    source.SetClip(Tone(660.0, 2.0));
    EXPECT_FALSE(source.isPlaying());

    // The source is playing when it is copied, which shows that the copy takes the clip and
    // settings but not the playback.
    source.Play();
    engine::Object& copy = engine.Instantiate(source.object());
    auto* copied = copy.GetComponent<AudioSource>();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->clip() == source.clip());
    EXPECT_EQ(copied->volume(), 0.5f);
    EXPECT_TRUE(copied->loop());
    EXPECT_FALSE(copied->isPlaying());
    source.Stop();
    // With the original stopped, anything still heard would come from the copy.
    EXPECT_LT(Listen(0.05).Level(), 1e-6);
}

TEST_F(LoopbackPlaybackTest, AnInactiveSourceRefusesToPlayWithALogLine) {
    AudioSource& source = Source(Tone(440.0, 1.0));
    source.object().name = "Speaker";
    // Disables only the component; its object stays active.
    source.SetEnabled(false);
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(log.ContainsError("the audio source on \"Speaker\" cannot play"));
    EXPECT_LT(Listen(0.05).Level(), 1e-6);

    source.SetEnabled(true);
    source.SetClip(AudioClip());
    source.Play();  // no clip: nothing, quietly
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(LoopbackPlaybackTest, OutOfRangeSettingsArePulledIntoRange) {
    AudioSource& source = Source(Tone(440.0, 1.0));
    source.SetVolume(1.5f);
    EXPECT_EQ(source.volume(), 1.0f);
    // NaN compares false with everything, so an ordinary clamp would let it through. It must come
    // out as 0.
    source.SetVolume(std::nanf(""));
    EXPECT_EQ(source.volume(), 0.0f);
    source.SetPitch(-1.0f);
    EXPECT_EQ(source.pitch(), 0.0f);
    // Pitch runs from 0 to 3, so the -1 above stops at 0 and 9 stops at 3.
    source.SetPitch(9.0f);
    EXPECT_EQ(source.pitch(), 3.0f);
    source.SetSpatialBlend(2.0f);
    EXPECT_EQ(source.spatialBlend(), 1.0f);
    source.SetSpread(400.0f);
    EXPECT_EQ(source.spread(), 360.0f);
    source.SetDopplerLevel(-2.0f);
    EXPECT_EQ(source.dopplerLevel(), 0.0f);
    source.SetMinDistance(-1.0f);
    EXPECT_EQ(source.minDistance(), 0.0f);
}

TEST_F(LoopbackPlaybackTest, ChoosingAnotherOutputStopsWhatPlays) {
    AudioSource& source = Source(Tone(440.0, 1.0));
    source.Play();
    audio().SetOutput(AudioOutput::Silent);
    EXPECT_FALSE(source.isPlaying());
    // A source can still be started on the silent output and reports that it plays, though no
    // samples can be rendered: RenderSamples returns an empty buffer and logs an error.
    source.Play();
    EXPECT_EQ(audio().ActiveOutput(), AudioOutput::Silent);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_TRUE(audio().RenderSamples(100).empty());
    EXPECT_TRUE(log.ContainsError("RenderSamples needs the loopback audio output"));
}

}  // namespace
