/*
 * Plays the game's real sound content through AudioManager and measures it, where other audio
 * tests use generated tones. One fixture runs with silent output and checks clip lengths, levels
 * and the loop seam from the decoded samples. The derived one renders the mix through a loopback
 * device and measures how loud it is. In both, the constructor picks the output and registers the
 * content before a test asks for the manager, whose clips come from that content.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <span>
#include <vector>

#include "content/Content.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBytes.h"  // tests/engine/audio: Rms, ChannelOf
#include "engine/audio/detail/ClipData.h"
#include "engine/core/Engine.h"
#include "engine/util/Log.h"
#include "game/audio/AudioManager.h"
#include "support/EngineFixture.h"

namespace {

class ShippedSoundsTest : public testsupport::EngineTest {
protected:
    explicit ShippedSoundsTest(engine::AudioOutput output = engine::AudioOutput::Silent) {
        engine.Service<engine::AudioService>().SetOutput(output);
        content::RegisterContent(engine);
    }

    // Makes the manager on request instead of in the constructor, so a test can first check the
    // output or skip itself.
    static AudioManager& Manager() {
        AudioManager::Intialize();
        return *AudioManager::instance;
    }

    engine::LogCapture log;
};

TEST_F(ShippedSoundsTest, EveryClipDecodesWithTheLengthOfItsPart) {
    AudioManager& manager = Manager();
    struct Expected {
        const char* name;
        const GameAudioClip& clip;
        float shortest, longest;
    };
    const Expected cases[] = {
        {"mistake", manager.sfxAudio.mistakeClip, 0.2f, 0.45f},
        {"tip", manager.sfxAudio.cashRecived, 0.45f, 0.8f},
        {"victory", manager.endScreenAudio.victoryClip, 1.5f, 2.5f},
        {"music", manager.backgroundAudio.gameMusicClip, 16.0f, 24.0f},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.name);
        // Fatal, because the length and channel checks below need a clip that exists.
        ASSERT_TRUE(c.clip.clip);
        EXPECT_EQ(c.clip.clip.channels(), 1);
        EXPECT_GE(c.clip.clip.length(), c.shortest);
        EXPECT_LE(c.clip.clip.length(), c.longest);
        EXPECT_GT(c.clip.volumeMulti, 0.0f);
        EXPECT_LE(c.clip.volumeMulti, 1.0f);
    }
    EXPECT_FALSE(log.ContainsError(""));
    // The fade-in starts from half the music's level.
    EXPECT_EQ(manager.backgroundAudio.gameMusicClip.volumeMulti, 0.5f);
}

TEST_F(ShippedSoundsTest, TheTuneLoopsWithoutAClick) {
    AudioManager& manager = Manager();
    const engine::AudioClip& tune = manager.backgroundAudio.gameMusicClip.clip;
    ASSERT_TRUE(tune);
    const std::vector<std::int16_t>& samples = tune.shared()->sound.samples;
    ASSERT_GT(samples.size(), 2u);

    // A click is a jump between neighbours far beyond what the music itself makes.
    std::vector<int> steps;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        // Subtracting two 16-bit samples is done in int, so even the widest jump, from -32768 to
        // 32767, gives 65535 without overflow.
        steps.push_back(std::abs(samples[i] - samples[i - 1]));
    }
    std::sort(steps.begin(), steps.end());
    // The step that about 99.9 percent of the neighbours stay within. With 48000 steps this is
    // index 47952, which leaves only the 47 largest above it, so a few sharp attacks in the music
    // do not loosen the limit.
    const int usualStep = steps[steps.size() * 999 / 1000];
    // When the tune loops, the first sample follows the last, so this pair is the seam and must
    // look like any ordinary step.
    EXPECT_LE(std::abs(samples.front() - samples.back()), usualStep);
    // Nor does it pass through silence: the last notes still ring at the end.
    const std::size_t edge = static_cast<std::size_t>(tune.frequency() / 50);  // 20 ms
    const std::span<const std::int16_t> all(samples);
    const auto head = audiotest::ChannelOf(all.first(edge), 1, 0);
    const auto tail = audiotest::ChannelOf(all.last(edge), 1, 0);
    EXPECT_GT(audiotest::Rms(head), 300.0);
    EXPECT_GT(audiotest::Rms(tail), 300.0);

    manager.backgroundAudio.PlayResturantGameMusic();
    EXPECT_TRUE(manager.backgroundAudio.audioSource->loop());
    // The length is cut to whole seconds and five are added, so a tune of 20.7 s gets 25 steps of
    // one second and is sure to have wrapped around.
    Step(static_cast<int>(tune.length()) + 5, 1.0f);  // past its end
    EXPECT_TRUE(manager.backgroundAudio.audioSource->isPlaying());
}

class HeardSoundsTest : public ShippedSoundsTest {
protected:
    HeardSoundsTest() : ShippedSoundsTest(engine::AudioOutput::Loopback) {}

    // Returns the RMS of the louder of the two channels over the given time, so a sound on one
    // side alone still counts. Each call renders onward, so two calls measure different stretches
    // of the tune.
    double Level(double seconds) {
        auto& audio = engine.Service<engine::AudioService>();
        audio.RenderSamples(1024);  // OpenAL ramps gain changes in first
        const std::vector<float> mix = audio.RenderSamples(
            static_cast<int>(seconds * engine::AudioService::kLoopbackFrequency));
        const std::span<const float> all(mix);
        return std::max(audiotest::Rms(audiotest::ChannelOf(all, 2, 0)),
                        audiotest::Rms(audiotest::ChannelOf(all, 2, 1)));
    }
};

TEST_F(HeardSoundsTest, TheMusicIsHeardWhereverTheCameraIsAndMutingSilencesIt) {
    if (engine.Service<engine::AudioService>().ActiveOutput() != engine::AudioOutput::Loopback) {
        GTEST_SKIP() << "OpenAL has no loopback device here";
    }
    AudioManager& manager = Manager();
    manager.backgroundAudio.PlayResturantGameMusic();
    Step();
    const double near = Level(0.5);
    EXPECT_GT(near, 0.01);

    // Plain stereo: the listener's place changes nothing.
    manager.object().transform.SetPosition(glm::vec3(500.0f, 0.0f, 0.0f));
    Step();
    // The tolerance is wide, a ratio from 0.5 to 1.5, because the two measurements hear different
    // notes. A fall-off over 500 units would have to stay within it to go unnoticed.
    EXPECT_NEAR(Level(0.5) / near, 1.0, 0.5);

    AudioManager::SetMuted(true);
    Step();
    EXPECT_LT(Level(0.2), 1e-6);
    AudioManager::SetMuted(false);
    Step();
    EXPECT_GT(Level(0.2), 0.01);
}

}  // namespace
