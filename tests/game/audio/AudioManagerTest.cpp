/*
 * Checks how the audio manager comes into being, what its players set up, and how it follows the
 * camera. Most tests use the scene fixture, which registers a working template; Manager() then
 * calls Intialize and returns the instance. Volumes, the mute flag, the instance and the listener
 * are static, so the tests read them through the class and not through one object. The last two
 * tests run an engine of their own, since they need the template to be absent or to lack its
 * manager.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "AudioManagerScene.h"
#include "engine/audio/AudioListener.h"
#include "engine/render/Camera.h"

using engine::AudioListener;
using engine::AudioSource;
using engine::Object;

namespace {

class AudioManagerTest : public gameaudiotest::AudioManagerScene {
protected:
    // The empty scene gives a test something to load. The audio template is already registered by
    // then, as the base constructor does that before SetUp runs.
    void SetUp() override {
        engine.RegisterScene("Next", [](engine::Engine&) {});
    }
};

TEST_F(AudioManagerTest, CreationMakesTheListenerThenThePlayersInOrder) {
    // Muting before the manager exists leaves a state that creation has to reset. Without this
    // line the unmuted check below would pass on the default value alone.
    AudioManager::SetMuted(true);
    AudioManager& manager = Manager();
    Object& root = manager.object();

    EXPECT_FALSE(AudioManager::muted());  // every process starts unmuted
    EXPECT_EQ(AudioListener::volume, 1.0f);
    // The template is placed at (4, 5, 6), so a zero position proves that creation moves the
    // manager to the origin.
    EXPECT_EQ(root.transform.position(), glm::vec3(0.0f));
    // A persistent root isn't tied to the current scene, so the manager can outlive scene loads.
    const auto kept = engine.Roots(engine::ObjectHome::Persistent);
    EXPECT_NE(std::find(kept.begin(), kept.end(), &root), kept.end());

    // The listener first; the effects pool under the manager; the two plain-stereo pools, made
    // after it, under the listener.
    ASSERT_EQ(root.childCount(), 2u);
    Object& listener = *root.GetChild(0);
    EXPECT_EQ(listener.name, "listner");
    ASSERT_TRUE(AudioManager::listner);
    EXPECT_EQ(&AudioManager::listner->object(), &listener);
    EXPECT_EQ(listener.transform.localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(root.GetChild(1), manager.sfxAudio.audioPool->audioParent());
    ASSERT_EQ(listener.childCount(), 2u);
    EXPECT_EQ(listener.GetChild(0), manager.endScreenAudio.audioPool->audioParent());
    EXPECT_EQ(listener.GetChild(1), manager.backgroundAudio.audioPool->audioParent());
}

TEST_F(AudioManagerTest, EachPlayerSetsUpItsOneSource) {
    AudioManager& manager = Manager();
    // The pool is held by reference, so the rows are valid only while the manager lives.
    struct Expected {
        const char* player;
        const AudioPool& pool;
        float blend, maxDistance, volume;
        bool pausable, autoRemoveStopped, loop, inUse;
    };
    const Expected cases[] = {
        {"effects", *manager.sfxAudio.audioPool, 0.8f, 75.0f, 1.0f, true, true, false, false},
        {"end screen", *manager.endScreenAudio.audioPool, 0.0f, 100000.0f, 1.0f, false, true, false,
         false},
        {"music", *manager.backgroundAudio.audioPool, 0.0f, 100000.0f, 0.6f, false, false, true,
         true},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.player);
        ASSERT_EQ(c.pool.audioPool().size(), 1u);
        const AudioSource& source = SourceAt(c.pool, 0);
        EXPECT_EQ(source.spatialBlend(), c.blend);
        EXPECT_EQ(source.spread(), 60.0f);
        EXPECT_EQ(source.dopplerLevel(), 0.0f);
        EXPECT_EQ(source.minDistance(), 10.0f);
        EXPECT_EQ(source.maxDistance(), c.maxDistance);
        EXPECT_FLOAT_EQ(source.volume(), c.volume);
        EXPECT_EQ(source.loop(), c.loop);
        EXPECT_EQ(c.pool.pausable, c.pausable);
        EXPECT_EQ(c.pool.autoRemoveStopped, c.autoRemoveStopped);
        // With one source, nextUsable is 1 while that source is taken and 0 while it is free, and
        // the object of a free source is inactive. The music takes its source at creation, before
        // anything is played.
        EXPECT_EQ(c.pool.nextUsable(), c.inUse ? 1 : 0);
        EXPECT_EQ(source.object().activeSelf(), c.inUse);
    }
    // The music keeps a pointer to the pool's own source, not to a second one.
    EXPECT_EQ(manager.backgroundAudio.audioSource.Get(),
              &SourceAt(*manager.backgroundAudio.audioPool, 0));
}

TEST_F(AudioManagerTest, ASecondIntializeMakesNothingNewAcrossSceneLoads) {
    AudioManager& first = Manager();
    // Both counts are taken after the first creation, so a rise in either means that a later call
    // built something again.
    const std::size_t objects = engine.LiveObjectCount();
    const int builds = engine.TemplateBuildCount();

    AudioManager::Intialize();
    // The frame after the load lets the scene change happen before Intialize is called once more.
    engine.LoadScene("Next");
    Step();
    AudioManager::Intialize();

    EXPECT_EQ(AudioManager::instance.Get(), &first);
    EXPECT_EQ(engine.LiveObjectCount(), objects);
    EXPECT_EQ(engine.TemplateBuildCount(), builds);
}

TEST_F(AudioManagerTest, APoolMadeFirstMakesTheManagerAndHangsUnderIt) {
    // Manager() isn't called here: constructing a pool has to create the manager by itself.
    AudioPool pool(2, 0.25f, "Crowd");
    ASSERT_TRUE(AudioManager::instance);
    Object* parent = pool.audioParent();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->name, "Crowd");
    EXPECT_EQ(parent->parent(), &AudioManager::instance->object());
    // After the listener and the effects pool.
    EXPECT_EQ(parent->GetSiblingIndex(), 2);
}

TEST_F(AudioManagerTest, VolumeProperties) {
    struct Case {
        const char* name;
        void (*set)();
        float master, listener;
        bool muted;
    };
    // The rows run in order on shared static state. Unmuting gives 1.0 although the volume was 0.3
    // before the mute, so the earlier value isn't brought back. The last row changes the music
    // volume and expects the master and listener volumes to stay at 1.0.
    const Case cases[] = {
        {"master volume", [] { AudioManager::SetMasterVolume(0.3f); }, 0.3f, 0.3f, false},
        {"muted", [] { AudioManager::SetMuted(true); }, 0.0f, 0.0f, true},
        {"unmuted", [] { AudioManager::SetMuted(false); }, 1.0f, 1.0f, false},
        {"music volume is stored only", [] { AudioManager::SetMusicVolume(0.2f); }, 1.0f, 1.0f,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        EXPECT_EQ(AudioManager::masterVolume(), c.master);
        EXPECT_EQ(AudioListener::volume, c.listener);
        EXPECT_EQ(AudioManager::muted(), c.muted);
    }
    EXPECT_EQ(AudioManager::musicVolume(), 0.2f);
}

TEST_F(AudioManagerTest, FollowsTheMainCameraWithTheListenerHeldAtZMinusOneAndAHalf) {
    AudioManager& manager = Manager();
    Step();
    EXPECT_EQ(manager.object().transform.position(), glm::vec3(0.0f));  // no camera: stays
    EXPECT_EQ(AudioManager::listner->object().transform.position(), glm::vec3(0, 0, -1.5f));

    Object& cameraObject = engine.CreateObject("Main Camera");
    cameraObject.AddComponent<engine::Camera>()->isMainCamera = true;
    // The listener is a child of the manager, so its local offset has to change with the camera to
    // keep its world z. With the camera at z -10 the offset is 8.5, and at z 2 it is -3.5.
    for (const glm::vec3 at : {glm::vec3(3.0f, 2.0f, -10.0f), glm::vec3(-7.0f, 4.5f, 2.0f)}) {
        cameraObject.transform.SetPosition(at);
        Step();
        EXPECT_EQ(manager.object().transform.position(), at);
        EXPECT_EQ(AudioManager::listner->object().transform.position(),
                  glm::vec3(at.x, at.y, -1.5f));
    }
}

TEST(AudioManagerContentErrors, AMissingTemplateIsLoggedAndPoolsStillPlay) {
    // Declared before the engine, the log captures errors from its start on, and both the log and
    // the data directory outlive it.
    engine::LogCapture log;
    testsupport::TempDir data;
    engine::Engine running(engine::EngineConfig{data.str(), 1u});
    running.Service<engine::AudioService>().SetOutput(engine::AudioOutput::Silent);

    // The pool asks for a manager, and no template is registered to build one from. It has to make
    // its parent as a root object instead and still hand out a source.
    AudioPool pool(1, 1.0f);
    EXPECT_FALSE(AudioManager::instance);
    EXPECT_TRUE(log.ContainsError("Audio/AudioManager"));
    ASSERT_NE(pool.audioParent(), nullptr);
    EXPECT_EQ(pool.audioParent()->parent(), nullptr);
    EXPECT_NE(pool.GetNext(), nullptr);
}

TEST(AudioManagerContentErrors, ATemplateWithoutTheManagerIsLoggedAndItsCopyRemoved) {
    engine::LogCapture log;
    testsupport::TempDir data;
    engine::Engine running(engine::EngineConfig{data.str(), 1u});
    // The template builds a plain object with no manager on it, so the copy is made first and
    // found unusable afterwards.
    running.RegisterTemplate(std::string(GameResources::audioManagerPath), [](Object&) {});

    AudioManager::Intialize();
    // A frame runs before the roots are counted, so that the removal of the copy has taken effect.
    running.Frame(0.1f);
    EXPECT_FALSE(AudioManager::instance);
    EXPECT_TRUE(log.ContainsError("has no AudioManager"));
    EXPECT_EQ(running.Roots(engine::ObjectHome::Scene).size(), 0u);
}

}  // namespace
