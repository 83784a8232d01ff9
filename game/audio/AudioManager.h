#pragma once

#include "engine/audio/AudioListener.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/ProcessState.h"
#include "game/audio/BackgroundMusic.h"
#include "game/audio/EndScreenAudio.h"
#include "game/audio/SFXAudio.h"

namespace engine {
template <class T>
class ComponentType;
}  // namespace engine

// The one audio object of the process, made from the "Audio/AudioManager" template and kept
// across scene loads. It carries the listener on its child "listner", follows the main camera
// and owns the three players, whose clips the template sets.
class AudioManager : public engine::Component {
public:
    // What documents may set on it and call.
    static void Describe(engine::ComponentType<AudioManager>& type);

    static constexpr const char* listenerName = "listner";
    static constexpr float listenerZ = -1.5f;

    static engine::Ref<AudioManager> instance;
    static engine::Ref<engine::AudioListener> listner;
    static float sfxVolume;

    SFXAudio sfxAudio;
    EndScreenAudio endScreenAudio;
    BackgroundMusic backgroundAudio;

    // Makes the manager from its template if there is none.
    static void Intialize();

    static float masterVolume() { return _masterVolume; }
    // Also the global volume of everything heard.
    static void SetMasterVolume(float value);
    static float musicVolume() { return _musicVolume; }
    static void SetMusicVolume(float value) { _musicVolume = value; }
    static bool muted() { return _muted; }
    // Muted: master volume 0; otherwise 1.
    static void SetMuted(bool value);

protected:
    void Awake() override;
    void Update() override;

private:
    static float _masterVolume;
    static float _musicVolume;
    static bool _muted;
    static engine::ProcessStateReset processReset;
};
