/*
 * Drives audio sources on the silent output and checks exactly when they stop playing. The fixture
 * opens its scene with AudioOutput::Silent, and sounds are expected to advance by the frame steps
 * a test takes. One test runs a table of pitch, loop, time scale and pause settings against the
 * last frame that may still play. The others overlap a one-shot with the source's own clip, and
 * request a device that cannot be opened to see playback carry on in silence.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "AudioTestScene.h"
#include "engine/core/Time.h"

using engine::AudioOutput;
using engine::AudioSource;

namespace {

class SilentOutputTest : public audiotest::AudioScene {
protected:
    SilentOutputTest() : AudioScene(AudioOutput::Silent) {}

    static constexpr float kStep = 0.1f;
};

struct TimingCase {
    const char* name;
    float pitch;
    bool loop;
    float timeScale;
    int pauseAfter;        // frames before a pause of 10 frames; -1 = never
    int lastPlayingFrame;  // -1 = never stops within the run
};

// A 0.25 s clip stepped at 0.1 s: it has played 0.2 s after two frames and 0.3 s after three.
TEST_F(SilentOutputTest, PlayingFollowsTheClipLengthInRealTime) {
    // Pitch 2 uses 0.2 s of clip per step, so it is over on the second; pitch 0.5 uses 0.05 s, so
    // it stands at 0.2 s after four steps and reaches 0.25 s on the fifth. With the pause, frame 1
    // plays 0.1 s, frames 2 to 11 add nothing and frame 12 brings it to 0.2 s.
    const std::vector<TimingCase> cases = {
        {"plain", 1.0f, false, 1.0f, -1, 2},
        {"pitch 2 plays twice as fast", 2.0f, false, 1.0f, -1, 1},
        {"pitch 0.5 plays half as fast", 0.5f, false, 1.0f, -1, 4},
        {"game time stopped does not stop sounds", 1.0f, false, 0.0f, -1, 2},
        {"a pause holds the place", 1.0f, false, 1.0f, 1, 12},
        {"looping never ends", 1.0f, true, 1.0f, -1, -1},
        {"pitch 0 stands still but plays", 0.0f, false, 1.0f, -1, -1},
    };
    const engine::AudioClip clip = Tone(440.0, 0.25);
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Time::SetTimeScale(c.timeScale);
        AudioSource& source = Source(clip);
        source.SetPitch(c.pitch);
        source.SetLoop(c.loop);
        source.Play();
        int lastPlaying = -1;
        for (int frame = 1; frame <= 30; ++frame) {
            if (frame == c.pauseAfter + 1) {
                source.Pause();
            }
            if (frame == c.pauseAfter + 11) {
                source.UnPause();
            }
            Step(1, kStep);
            const bool paused =
                c.pauseAfter >= 0 && frame > c.pauseAfter && frame <= c.pauseAfter + 10;
            if (source.isPlaying()) {
                EXPECT_FALSE(paused) << "frame " << frame;
                lastPlaying = frame;
            } else if (!paused) {
                // Silence outside the pause is accepted only past the expected last frame, and not
                // at all in the -1 cases.
                EXPECT_TRUE(c.lastPlayingFrame >= 0 && frame > c.lastPlayingFrame)
                    << "stopped early at frame " << frame;
            }
        }
        EXPECT_EQ(lastPlaying, c.lastPlayingFrame == -1 ? 30 : c.lastPlayingFrame);
        // The looping and pitch 0 sources are still playing here, so each case ends its own sound
        // before the next begins.
        source.Stop();
    }
}

TEST_F(SilentOutputTest, OneShotsKeepTheSourcePlayingUntilTheyEnd) {
    AudioSource& source = Source(Tone(440.0, 0.25));
    // Started before Play, so this also checks that Play does not cut a one-shot off. After three
    // steps (0.3 s) only the 0.45 s one-shot is left; after five (0.5 s) both are over.
    source.PlayOneShot(Tone(880.0, 0.45));
    source.Play();
    Step(3, kStep);  // the clip has ended, the one-shot has not
    EXPECT_TRUE(source.isPlaying());
    Step(2, kStep);
    EXPECT_FALSE(source.isPlaying());
}

TEST(SilentFallbackTest, ADeviceThatCannotOpenRunsSilentAndSaysSoOnce) {
    // Created before the engine so that it is already listening when the fallback message is
    // logged.
    engine::LogCapture log;
    testsupport::TempDir data;
    engine::Engine running(engine::EngineConfig{data.str(), 1u});
    auto& audio = running.Service<engine::AudioService>();
    audio.SetOutput(AudioOutput::Device, "menu-trainer: no such device");
    auto* first = running.CreateObject("a").AddComponent<AudioSource>();
    auto* second = running.CreateObject("b").AddComponent<AudioSource>();
    const engine::AudioClip clip = engine::AudioClip::Decode(
        audiotest::Wav16(audiotest::Sine(440.0, 0.25, 48000), 1, 48000), "tone");
    first->SetClip(clip);
    second->SetClip(clip);
    first->Play();
    second->Play();
    EXPECT_EQ(audio.ActiveOutput(), AudioOutput::Silent);
    const auto said = std::count_if(log.Entries().begin(), log.Entries().end(), [](const auto& e) {
        return e.message == "no audio output device; running silent";
    });
    EXPECT_EQ(said, 1);
    // 0.2 s is short of the 0.25 s clip; the next 0.1 s passes its end.
    running.Frame(0.2f);
    EXPECT_TRUE(first->isPlaying());
    running.Frame(0.1f);
    EXPECT_FALSE(second->isPlaying());
}

}  // namespace
