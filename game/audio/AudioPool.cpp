/*
 * Plays clips through a fixed set of audio sources that are made once and used again. The sources
 * lie under one holder object, and the first inUse entries of the list are handed out while the
 * rest are idle. GetNext moves that border up and RecycleStopped moves it down, swapping entries
 * so that the two groups stay unbroken. Sources are held by reference and tested before use, since
 * their objects can be gone.
 */
#include "game/audio/AudioPool.h"

#include <utility>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/util/Log.h"
#include "game/audio/AudioManager.h"

using engine::AudioSource;
using engine::Object;

namespace {

constexpr float positionalBlend = 0.8f;
constexpr float sourceSpread = 60.0f;
constexpr float fullVolumeDistance = 10.0f;

Object* ManagerObject() {
    AudioManager* manager = AudioManager::instance.Get();
    return manager != nullptr ? &manager->object() : nullptr;
}

}  // namespace

AudioPool::AudioPool(int maxSources, float volume, std::string name) {
    // Has to come before ManagerObject, which gives null until a manager exists.
    AudioManager::Intialize();
    engine::Engine& engine = engine::Engine::Current();
    Object* manager = ManagerObject();
    // Without a manager (logged by Intialize) the pool still plays, from a root of its own.
    Object& holder = manager != nullptr ? engine.CreateChild(*manager, std::move(name))
                                        : engine.CreateObject(std::move(name));
    holder.transform.SetLocalPosition(glm::vec3(0.0f));
    parent = engine::Ref(&holder);

    if (maxSources < 1) {
        engine::Log::Error("an audio pool needs at least one source, not " +
                           std::to_string(maxSources) + "; making one");
        // GetNext falls back on the last source, so the list must never be empty.
        maxSources = 1;
    }
    for (int i = 0; i < maxSources; ++i) {
        Object& sourceObject = engine.CreateChild(holder, "AudioSource");
        // Idle sources stay inactive until GetNext hands them out.
        sourceObject.SetActive(false);
        sourceObject.transform.SetLocalPosition(glm::vec3(0.0f));
        auto* source = sourceObject.AddComponent<AudioSource>();
        source->SetSpatialBlend(positionalBlend);
        source->SetSpread(sourceSpread);
        source->SetDopplerLevel(0.0f);
        sources.emplace_back(source);
    }
    SetVolume(volume);
}

engine::Object* AudioPool::audioParent() const {
    return parent.Get();
}

// A positional pool hangs under the manager and any other under the listener, or under the manager
// if there is no listener. With neither, the holder stays where it is and only the blend changes.
void AudioPool::SetPositional(bool value) {
    _positional = value;
    Object* newParent = ManagerObject();
    if (engine::AudioListener* listener = AudioManager::listner.Get(); !value && listener) {
        newParent = &listener->object();
    }
    if (Object* holder = parent.Get(); holder != nullptr && newParent != nullptr) {
        holder->SetParent(newParent, false);
    }
    for (const auto& source : sources) {
        if (AudioSource* s = source.Get()) {
            s->SetSpatialBlend(value ? positionalBlend : 0.0f);
        }
    }
}

void AudioPool::SetRange(float maxDistance) {
    for (const auto& source : sources) {
        if (AudioSource* s = source.Get()) {
            s->SetMinDistance(fullVolumeDistance);
            s->SetMaxDistance(maxDistance);
        }
    }
}

void AudioPool::SetVolume(float value) {
    for (const auto& source : sources) {
        if (AudioSource* s = source.Get()) {
            s->SetVolume(value);
        }
    }
}

// Pausing sets each pitch to 0 and remembers the old one. The early return matters: a second pause
// in a row would save the zeros, and resuming would then restore them.
void AudioPool::SetPaused(bool value) {
    if (!pausable || value == _paused) {
        return;
    }
    if (value) {
        prePausePitches.clear();
        for (const auto& source : sources) {
            AudioSource* s = source.Get();
            // A lost source still gets an entry, because resuming matches pitches to sources by
            // index.
            prePausePitches.push_back(s != nullptr ? s->pitch() : 1.0f);
            if (s != nullptr) {
                s->SetPitch(0.0f);
            }
        }
    } else {
        for (std::size_t i = 0; i < sources.size() && i < prePausePitches.size(); ++i) {
            if (AudioSource* s = sources[i].Get()) {
                s->SetPitch(prePausePitches[i]);
            }
        }
    }
    _paused = value;
}

// When all sources are in use, the last one is handed out again and its clip gives way: in a pool
// of three, a fourth call returns the third source. The result is null if the chosen source is
// gone.
AudioSource* AudioPool::GetNext() {
    if (inUse < static_cast<int>(sources.size())) {
        AudioSource* source = sources[static_cast<std::size_t>(inUse)].Get();
        ++inUse;
        if (source != nullptr) {
            source->object().SetActive(true);
        }
        return source;
    }
    return sources.back().Get();
}

AudioSource* AudioPool::PlayClip(const GameAudioClip& clip, const glm::vec3& position) {
    AudioSource* source = GetNext();
    if (source == nullptr) {
        engine::Log::Error("audio pool \"" + std::string(parent ? parent->name : "?") +
                           "\" has lost its sources; \"" + clip.clip.name() + "\" is not played");
        return nullptr;
    }
    source->SetClip(clip.clip);
    source->Play();
    source->object().transform.SetPosition(position);
    return source;
}

AudioSource* AudioPool::PlayScaled(const GameAudioClip& clip, float volumeScale) {
    AudioSource* source = PlayClip(clip, glm::vec3(0.0f));
    if (source != nullptr) {
        // Replaces the volume SetVolume gave this source: a clip multiplier of 0.5 and a scale of
        // 0.8 give 0.4.
        source->SetVolume(clip.volumeMulti * volumeScale);
    }
    return source;
}

void AudioPool::RecycleStopped() {
    if (!autoRemoveStopped) {
        return;
    }
    // Going from the back, the entry swapped into slot i has already been looked at and is
    // playing, so none is missed. With A stopped, B playing and C stopped, C drops off first, B
    // stays, then A changes places with B. That leaves B, A, C with inUse at 1. A lost source
    // counts as stopped.
    for (int i = inUse - 1; i >= 0; --i) {
        auto& source = sources[static_cast<std::size_t>(i)];
        AudioSource* s = source.Get();
        if (s != nullptr && s->isPlaying()) {
            continue;
        }
        if (s != nullptr) {
            s->object().SetActive(false);
        }
        std::swap(source, sources[static_cast<std::size_t>(inUse - 1)]);
        --inUse;
    }
}
