/*
 * Keeps one audio manager for the process and the volume settings that go with it. Intialize makes
 * the manager from its template, and Awake then builds the listener child and starts the three
 * players. Each Update moves the manager to the main camera, corrects the listener's depth and
 * then updates the effects and the background music. The volumes and the mute flag are static, so
 * they can be read and set without a manager.
 */
#include "game/audio/AudioManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/render/Camera.h"
#include "engine/util/Log.h"
#include "game/common/GameResources.h"

engine::Ref<AudioManager> AudioManager::instance;
engine::Ref<engine::AudioListener> AudioManager::listner;
float AudioManager::sfxVolume = 1.0f;
float AudioManager::_masterVolume = 1.0f;
float AudioManager::_musicVolume = 1.0f;
bool AudioManager::_muted = false;

// Puts back the same values the definitions above start with, so a new static needs its starting
// value in both places.
engine::ProcessStateReset AudioManager::processReset([] {
    instance.Reset();
    listner.Reset();
    sfxVolume = 1.0f;
    _masterVolume = 1.0f;
    _musicVolume = 1.0f;
    _muted = false;
});

void AudioManager::Intialize() {
    if (instance) {
        return;
    }
    engine::Object* made = GameResources::GetAudioManager();  // logs a missing template
    if (made == nullptr) {
        return;
    }
    // Set here as well as in Awake: inside a scene build Awake runs only when the build ends.
    instance = engine::Ref(made->GetComponent<AudioManager>());
    if (!instance) {
        engine::Log::Error("the template \"" + std::string(GameResources::audioManagerPath) +
                           "\" has no AudioManager on its root; the game runs silent");
        // The object is of no use without the component. The instance stays empty, so a later
        // Intialize tries the template again.
        engine::Engine::Current().Destroy(made);
    }
}

void AudioManager::SetMasterVolume(float value) {
    _masterVolume = value;
    engine::AudioListener::volume = value;
}

// The earlier level isn't remembered: with a master volume of 0.4, muting and unmuting gives 1.
void AudioManager::SetMuted(bool value) {
    _muted = value;
    SetMasterVolume(value ? 0.0f : 1.0f);
}

// The instance is set first because the AudioPool constructor calls Intialize, which must find
// this manager and not make a second one. The listener exists before the players start, since a
// non-positional pool hangs itself under it.
void AudioManager::Awake() {
    instance = engine::Ref(this);
    SetMuted(false);
    engine::Engine& engine = engine::Engine::Current();
    engine.DontDestroyOnLoad(object());
    engine::Object& listenerObject = engine.CreateChild(object(), listenerName);
    listner = engine::Ref(listenerObject.AddComponent<engine::AudioListener>());
    object().transform.SetPosition(glm::vec3(0.0f));
    sfxAudio.Intialize();
    endScreenAudio.Intialize();
    backgroundAudio.Intialize();
}

void AudioManager::Update() {
    if (engine::Camera* camera = engine::Camera::main()) {
        object().transform.SetPosition(camera->object().transform.position());
    }
    if (engine::AudioListener* listener = listner.Get()) {
        glm::vec3 heardFrom = listener->object().transform.position();
        // The listener moves with its parent, so its depth has to be set again after each move.
        // Directly under a camera at (4, 2, -10) it ends at (4, 2, -1.5).
        heardFrom.z = listenerZ;
        listener->object().transform.SetPosition(heardFrom);
    }
    sfxAudio.AudioUpdate();
    backgroundAudio.AudioUpdate();
}

void AudioManager::Describe(engine::ComponentType<AudioManager>& type) {
    type.Struct("sfxAudio", &AudioManager::sfxAudio, &SFXAudio::Describe)
        .Struct("endScreenAudio", &AudioManager::endScreenAudio, &EndScreenAudio::Describe)
        .Struct("backgroundAudio", &AudioManager::backgroundAudio, &BackgroundMusic::Describe);
}
