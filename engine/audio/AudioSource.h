#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/detail/VoiceMix.h"
#include "engine/core/Component.h"

namespace engine {

template <class T>
class ComponentType;

// Plays clips from its object's world position, which it follows every frame. Settings take
// effect at once, on what is playing too; out-of-range values are pulled into range. Roll-off
// is always linear: full up to minDistance, silent from maxDistance on. A copy (Instantiate)
// has the settings and clip but plays nothing. Disabling the source or deactivating its object
// stops it; destroying it frees its voices.
class AudioSource : public Component {
public:
    // What documents may set on it, call and wire.
    static void Describe(ComponentType<AudioSource>& type);

    const AudioClip& clip() const { return currentClip; }
    // Another clip stops what Play started (one-shots go on).
    void SetClip(AudioClip clip);

    float volume() const { return settings.volume; }
    void SetVolume(float value);  // 0 to 1
    // 0 to 3, 1 = as recorded; 0 holds the sound where it is, still counted as playing.
    float pitch() const { return settings.pitch; }
    void SetPitch(float value);
    bool loop() const { return settings.loop; }
    void SetLoop(bool value);
    // 0 = 2D (heard as is: no roll-off, no direction), 1 = 3D; values between mix the two.
    float spatialBlend() const { return settings.spatialBlend; }
    void SetSpatialBlend(float value);
    // 0 to 360 degrees over which a 3D mono sound is spread: 0 comes from one direction, 360
    // from all around. Stereo clips keep their own channels.
    float spread() const { return settings.spread; }
    void SetSpread(float degrees);
    // 0 to 5; 0 = no Doppler shift.
    float dopplerLevel() const { return settings.dopplerLevel; }
    void SetDopplerLevel(float value);
    float minDistance() const { return settings.minDistance; }
    void SetMinDistance(float value);  // 0 or more
    float maxDistance() const { return settings.maxDistance; }
    void SetMaxDistance(float value);  // 0 or more

    // Plays the clip from its start (again, if it was playing or paused). A source that is
    // disabled or on an inactive object refuses (logged); with no clip, nothing happens.
    void Play();
    // Stops the clip and every one-shot.
    void Stop();
    // Holds the clip and every one-shot where they are; UnPause lets them go on.
    void Pause();
    void UnPause();
    // The clip or a one-shot is playing (not paused, not run to its end).
    bool isPlaying() const;
    // Plays `clip` once over whatever plays, at volume x volumeScale, with this source's other
    // settings; any number may overlap. It never loops.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioService;

    bool CanPlay() const;
    void Changed();

    AudioClip currentClip;
    detail::SourceSettings settings;
};

}  // namespace engine
