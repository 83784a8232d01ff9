/*
 * Keeps a source's clip and settings and turns each change or playback request into a call on the
 * engine's AudioService, which runs the voices. Setters store the new value first and then report
 * it through Changed, which passes only the source. Play and PlayOneShot may bring the service
 * into being; the other calls go through ExistingService and do nothing when there is none.
 */
#include "engine/audio/AudioSource.h"

#include <limits>

#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

// NaN lands on the lower bound.
float InRange(float value, float low, float high) {
    // Testing value >= low first is what catches NaN, since every comparison with it is false;
    // asking value < low instead would let it through. InRange(5, 0, 3) gives 3.
    return value >= low ? (value <= high ? value : high) : low;
}

// Services are only made for sounds that play; the rest has nothing to act on before that.
AudioService* ExistingService() {
    // HasCurrent comes first so that Current is reached only when there is an engine, and
    // HasService keeps the lookup below from making a service.
    if (!Engine::HasCurrent() || !Engine::Current().HasService<AudioService>()) {
        return nullptr;
    }
    return &Engine::Current().Service<AudioService>();
}

}  // namespace

void AudioSource::SetClip(AudioClip clip) {
    // Setting the same clip again must not cut off the sound that is playing it.
    if (clip == currentClip) {
        return;
    }
    currentClip = std::move(clip);
    if (AudioService* service = ExistingService()) {
        service->Stop(*this, false);
    }
}

void AudioSource::SetVolume(float value) {
    settings.volume = InRange(value, 0.0f, 1.0f);
    Changed();
}

void AudioSource::SetPitch(float value) {
    settings.pitch = InRange(value, 0.0f, 3.0f);
    Changed();
}

void AudioSource::SetLoop(bool value) {
    settings.loop = value;
    Changed();
}

void AudioSource::SetSpatialBlend(float value) {
    settings.spatialBlend = InRange(value, 0.0f, 1.0f);
    Changed();
}

void AudioSource::SetSpread(float degrees) {
    settings.spread = InRange(degrees, 0.0f, 360.0f);
    Changed();
}

void AudioSource::SetDopplerLevel(float value) {
    settings.dopplerLevel = InRange(value, 0.0f, 5.0f);
    Changed();
}

void AudioSource::SetMinDistance(float value) {
    // Infinity becomes the largest float. The two distances are not compared here: with a minimum
    // of 10 and a maximum of 5, LinearRolloff tests the minimum first, so the sound is full up to
    // 10 and silent beyond.
    settings.minDistance = InRange(value, 0.0f, std::numeric_limits<float>::max());
    Changed();
}

void AudioSource::SetMaxDistance(float value) {
    settings.maxDistance = InRange(value, 0.0f, std::numeric_limits<float>::max());
    Changed();
}

void AudioSource::Play() {
    // CanPlay runs first, so a disabled source is logged even when it has no clip.
    if (CanPlay() && currentClip) {
        Engine::Current().Service<AudioService>().Play(*this);
    }
}

void AudioSource::Stop() {
    if (AudioService* service = ExistingService()) {
        service->Stop(*this, true);
    }
}

void AudioSource::Pause() {
    if (AudioService* service = ExistingService()) {
        service->Pause(*this, true);
    }
}

void AudioSource::UnPause() {
    if (AudioService* service = ExistingService()) {
        service->Pause(*this, false);
    }
}

bool AudioSource::isPlaying() const {
    AudioService* service = ExistingService();
    return service != nullptr && service->IsPlaying(*this);
}

void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
    if (CanPlay() && clip) {
        Engine::Current().Service<AudioService>().PlayOneShot(*this, clip,
                                                              InRange(volumeScale, 0.0f, 1e6f));
    }
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    if (AudioService* service = ExistingService()) {
        service->Release(*this);
    }
}

bool AudioSource::CanPlay() const {
    if (isActiveAndEnabled()) {
        return true;
    }
    Log::Error("the audio source on \"" + object().name +
               "\" cannot play while it is disabled or its object is inactive; enable and "
               "activate it first");
    return false;
}

void AudioSource::Changed() {
    // Without a service nothing is playing, and the stored settings wait for the first Play.
    if (AudioService* service = ExistingService()) {
        service->SettingsChanged(*this);
    }
}

void AudioSource::Describe(ComponentType<AudioSource>& type) {
    type.Setter("clip", &AudioSource::SetClip)
        .Setter("volume", &AudioSource::SetVolume)
        .Setter("pitch", &AudioSource::SetPitch)
        .Setter("loop", &AudioSource::SetLoop)
        .Setter("spatialBlend", &AudioSource::SetSpatialBlend)
        .Setter("spread", &AudioSource::SetSpread)
        .Setter("dopplerLevel", &AudioSource::SetDopplerLevel)
        .Setter("minDistance", &AudioSource::SetMinDistance)
        .Setter("maxDistance", &AudioSource::SetMaxDistance);
    type.Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause);
}

}  // namespace engine
