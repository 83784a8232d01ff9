#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "game/audio/GameAudioClip.h"

namespace engine {
class AudioSource;
class Object;
}  // namespace engine

// A fixed set of sound sources under one parent object, handed out in order. The sources at
// positions below nextUsable() are in use; once all are, the last one is handed out again, so a
// new sound replaces what it played. The pool holds Refs only: its objects belong to the audio
// manager's hierarchy and live as long as it does.
class AudioPool {
public:
    // Makes the audio manager first if there is none, and hangs the pool's parent object,
    // named `name`, under it. At least one source is made.
    AudioPool(int maxSources, float volume, std::string name = "AudioPool");

    // Whether `paused` has any effect.
    bool pausable = true;
    // Whether the recycling step returns finished sources to the pool.
    bool autoRemoveStopped = true;

    const std::vector<engine::Ref<engine::AudioSource>>& audioPool() const { return sources; }
    int nextUsable() const { return inUse; }
    engine::Object* audioParent() const;

    bool positional() const { return _positional; }
    // Not positional: the parent hangs under the listener and the sources play as plain stereo
    // (3D blend 0); positional: under the audio manager at 3D blend 0.8.
    void SetPositional(bool value);
    // Every source is full up to 10 units and silent from `maxDistance` on.
    void SetRange(float maxDistance);
    void SetVolume(float value);

    bool paused() const { return _paused; }
    // Pausing holds every source at pitch 0, keeping the pitches it had for the resume.
    // A pool that is not pausable ignores it.
    void SetPaused(bool value);

    // Null only when the sources are gone (the audio manager was destroyed).
    engine::AudioSource* GetNext();
    engine::AudioSource* PlayClip(const GameAudioClip& clip, const glm::vec3& position);
    // Plays `clip` at the origin with volume clip.volumeMulti x `volumeScale`.
    engine::AudioSource* PlayScaled(const GameAudioClip& clip, float volumeScale);

    // Run by the pool's owner each frame: sources that stopped playing are deactivated and
    // moved behind the ones still in use.
    void RecycleStopped();

private:
    engine::Ref<engine::Object> parent;
    std::vector<engine::Ref<engine::AudioSource>> sources;
    std::vector<float> prePausePitches;
    int inUse = 0;
    bool _positional = true;
    bool _paused = false;
};
