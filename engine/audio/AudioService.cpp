/*
 * Plays clips for audio sources by keeping a list of voices and passing their changes on to a
 * backend, which is opened at first need and replaced through SetOutput. Calls from sources act on
 * the voices at once; two frame hooks do the rest, one clearing out ended voices, the other moving
 * voices and listener along with their objects. A voice that is not Stopped has a nonzero id in an
 * open backend, and several methods call the backend unchecked on the strength of that.
 */
#include "engine/audio/AudioService.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/detail/AudioBackend.h"
#include "engine/core/Object.h"
#include "engine/util/Log.h"

namespace engine {

static_assert(AudioService::kLoopbackFrequency == detail::kLoopbackFrequency);

class AudioService::Impl {
public:
    enum class State { Stopped, Playing, Paused };

    // One clip playing on a source: its main clip, or one of its one-shots.
    struct Voice {
        Ref<AudioSource> source;
        bool oneShot = false;
        float volumeScale = 1.0f;
        State state = State::Stopped;
        bool held = false;  // as the backend was last told
        // 0 means the backend has given this voice nothing to play on: before the first Start,
        // after a failed one, or after Close.
        detail::VoiceId id = 0;
        // The source's velocity from its movement between frames, for the Doppler shift. A
        // voice's first frame has none, so moving a source right after Play is no jump.
        bool followed = false;
        glm::vec3 lastPosition{0.0f};
        glm::vec3 velocity{0.0f};
    };

    explicit Impl(Engine& engine) : engine(engine) {}

    ~Impl() { Close(); }

    // ---- output --------------------------------------------------------------------------

    detail::AudioBackend& Backend() {
        if (!backend) {
            Open();
        }
        return *backend;
    }

    // The last step fills in the silent backend, so callers get one whatever fails. A device that
    // did not open is not tried again until Close has dropped the silent one.
    void Open() {
        active = AudioOutput::Silent;
        if (requested == AudioOutput::Device) {
            backend = detail::OpenDeviceBackend(deviceName);
            if (backend) {
                active = AudioOutput::Device;
            } else {
                Log::Info("no audio output device; running silent");
            }
        } else if (requested == AudioOutput::Loopback) {
            std::string error;
            backend = detail::OpenLoopbackBackend(&error);
            if (backend) {
                active = AudioOutput::Loopback;
            } else {
                Log::Error("the loopback audio output is not available (" + error +
                           "); running silent");
            }
        }
        if (!backend) {
            backend = detail::MakeSilentBackend();
        }
        // The new backend gets the volume now, because FollowObjects sets it only once a frame and
        // a sound may start before that.
        backend->SetListenerGain(ListenerGain());
    }

    // Ids belong to the backend that gave them, so they are cleared before it goes. One-shots are
    // forgotten, as nothing could start them again; main voices stay, stopped, and get a fresh id
    // at the next Play.
    void Close() {
        if (!backend) {
            return;
        }
        std::erase_if(voices, [](const Voice& v) { return v.oneShot; });
        for (Voice& v : voices) {
            v.id = 0;
            v.state = State::Stopped;
        }
        backend.reset();
    }

    // ---- voices --------------------------------------------------------------------------

    static bool Belongs(const Voice& voice, const AudioSource& source) {
        return voice.source.Id() == source.HandleOf();
    }

    Voice* MainVoice(const AudioSource& source) {
        const auto it = std::find_if(voices.begin(), voices.end(), [&](const Voice& v) {
            return !v.oneShot && Belongs(v, source);
        });
        return it != voices.end() ? &*it : nullptr;
    }

    template <class Fn>
    void ForEachVoice(const AudioSource& source, Fn&& fn) {
        for (Voice& v : voices) {
            if (Belongs(v, source)) {
                fn(v);
            }
        }
    }

    // Keeps an id the voice already has. When the backend has none to give, the voice stays
    // Stopped with id 0, which PlayOneShot checks for and a later Play tries again.
    void Start(Voice& voice, AudioSource& source, const AudioClip& clip) {
        if (voice.id == 0) {
            voice.id = Backend().CreateVoice();
            if (voice.id == 0) {
                Log::Error("no free voice for the sound \"" + clip.name() + "\" on \"" +
                           source.object().name + "\"; too many sounds play at once");
                return;
            }
        }
        voice.state = State::Playing;
        voice.held = source.settings.pitch <= 0.0f;
        voice.followed = false;
        voice.velocity = glm::vec3(0.0f);
        // MixOf reads the stored listener, so it is brought up to date first; the listener may
        // have moved or changed since the last frame.
        PlaceListener(0.0f);
        backend->Start(voice.id, clip.shared(), MixOf(voice, source), voice.held);
    }

    void Play(AudioSource& source) {
        Voice* voice = MainVoice(source);
        if (voice == nullptr) {
            voice = &voices.emplace_back();
            voice->source = Ref<AudioSource>(&source);
        }
        Start(*voice, source, source.clip());
    }

    void PlayOneShot(AudioSource& source, const AudioClip& clip, float volumeScale) {
        Voice& voice = voices.emplace_back();
        voice.source = Ref<AudioSource>(&source);
        voice.oneShot = true;
        voice.volumeScale = volumeScale;
        Start(voice, source, clip);
        // Start adds no voices, so the last entry is still this one. Without the removal a failed
        // one-shot would linger until the next clean-up.
        if (voice.id == 0) {
            voices.pop_back();
        }
    }

    void StopVoice(Voice& voice) {
        if (voice.state != State::Stopped && backend) {
            backend->Stop(voice.id);
        }
        voice.state = State::Stopped;
    }

    void Stop(const AudioSource& source, bool oneShotsToo) {
        ForEachVoice(source, [&](Voice& v) {
            if (!v.oneShot || oneShotsToo) {
                StopVoice(v);
            }
        });
        // Comes after the loop, since erasing inside it would upset the iteration. Stopped main
        // voices stay while their source exists and keep their id for the next Play.
        DropEndedVoices();
    }

    void Pause(const AudioSource& source, bool paused) {
        ForEachVoice(source, [&](Voice& v) {
            // Catches a voice that ended since the last frame; otherwise it would be marked Paused
            // and, being held, not be seen to finish.
            Refresh(v);
            if (paused && v.state == State::Playing) {
                v.state = State::Paused;
            } else if (!paused && v.state == State::Paused) {
                v.state = State::Playing;
            }
            UpdateHold(v, source);
        });
    }

    // Asks the backend afresh, so the answer does not wait for the next frame. One-shots count,
    // paused voices do not, and a voice standing still at pitch 0 does.
    bool IsPlaying(const AudioSource& source) {
        bool playing = false;
        ForEachVoice(source, [&](Voice& v) {
            Refresh(v);
            playing = playing || v.state == State::Playing;
        });
        return playing;
    }

    // The hold is checked too, because the pitch may have reached or left 0: going from 1 to 0
    // holds a playing voice, while a paused one stays held either way.
    void SettingsChanged(const AudioSource& source) {
        ForEachVoice(source, [&](Voice& v) {
            if (v.state != State::Stopped) {
                backend->Apply(v.id, MixOf(v, source));
                UpdateHold(v, source);
            }
        });
    }

    void Release(const AudioSource& source) {
        std::erase_if(voices, [&](Voice& v) {
            if (!Belongs(v, source)) {
                return false;
            }
            Destroy(v);
            return true;
        });
    }

    // A playing voice that ran to its end has stopped.
    void Refresh(Voice& voice) {
        // A held voice is left out, so one that is paused or at pitch 0 is not taken for ended.
        if (voice.state == State::Playing && !voice.held && backend->Finished(voice.id)) {
            voice.state = State::Stopped;
        }
    }

    // Held while paused, and while the pitch is 0 (OpenAL cannot stand still at pitch 0).
    void UpdateHold(Voice& voice, const AudioSource& source) {
        // The backend hears only of changes. Resuming a voice whose pitch is 0 makes it Playing
        // while held stays true, so no call is made.
        const bool held = voice.state == State::Paused ||
                          (voice.state == State::Playing && source.settings.pitch <= 0.0f);
        if (voice.state != State::Stopped && held != voice.held) {
            backend->Hold(voice.id, held);
        }
        voice.held = held;
    }

    void Destroy(Voice& voice) {
        if (voice.id != 0 && backend) {
            backend->DestroyVoice(voice.id);
        }
        voice.id = 0;
    }

    // One-shots that have stopped, and voices whose source is gone.
    void DropEndedVoices() {
        std::erase_if(voices, [&](Voice& v) {
            // A source whose destroy is pending keeps its voice until the destruction (its
            // OnDisable stops it), in case it is moved out from under a doomed parent.
            const bool gone = (v.oneShot && v.state == State::Stopped) ||
                              detail::ResolveUntilDestroyed(v.source) == nullptr;
            if (gone) {
                Destroy(v);
            }
            return gone;
        });
    }

    // ---- placement -----------------------------------------------------------------------

    detail::VoiceMix MixOf(const Voice& voice, const AudioSource& source) const {
        // A looping one-shot would not end and so would not be dropped, hence the source's loop
        // setting applies to the main voice only.
        const bool loop = !voice.oneShot && source.settings.loop;
        return detail::MixVoice(source.settings, voice.volumeScale, loop,
                                source.object().transform.position(), voice.velocity, listener);
    }

    static float ListenerGain() { return std::clamp(AudioListener::volume, 0.0f, 1.0f); }

    // Where the listener is now; `seconds` since it was last placed (0: no velocity).
    void PlaceListener(float seconds) {
        std::erase_if(listeners, [](const Ref<AudioListener>& l) {
            return detail::ResolveUntilDestroyed(l) == nullptr;
        });
        const AudioListener* heard = listeners.empty() ? nullptr : listeners.back().Get();
        const HandleId heardId = heard != nullptr ? heard->HandleOf() : HandleId{};
        detail::ListenerPlacement placement;
        if (heard != nullptr) {
            placement.position = heard->object().transform.position();
            placement.rotation = heard->object().transform.rotation();
            // Velocity needs the same listener as last time. Otherwise a switch between two that
            // stand 100 units apart would, over 0.02 seconds, look like a speed of 5000.
            if (heardId == lastListener && seconds > 0.0f) {
                placement.velocity = (placement.position - listener.position) / seconds;
            }
        }
        lastListener = heardId;
        listener = placement;
    }

    // ---- frame steps ---------------------------------------------------------------------

    // Input step: time passes for the silent output; finished one-shots and voices whose
    // source is gone leave.
    void AdvanceTime() {
        if (!backend) {
            return;
        }
        // Time moves first, then Refresh finds the voices that ended, then the clean-up drops
        // them. The unscaled step lets silent playback run on while game time is stopped.
        backend->Advance(engine.clock().unscaledDeltaTime);
        for (Voice& v : voices) {
            Refresh(v);
        }
        DropEndedVoices();
    }

    // Render step: every sounding voice follows its source, the listener follows its object.
    void FollowObjects() {
        if (!backend) {
            return;
        }
        const float seconds = engine.clock().unscaledDeltaTime;
        // Placed before the voices, as their mixes are worked out against it.
        PlaceListener(seconds);
        for (Voice& v : voices) {
            const AudioSource* source = v.source.Get();
            // Paused voices are followed too, so their last position is fresh when they resume.
            if (v.state == State::Stopped || source == nullptr) {
                continue;
            }
            const glm::vec3 position = source->object().transform.position();
            // Moving from x = 2 to x = 2.5 in 0.025 seconds gives 20 units a second along x.
            v.velocity = v.followed && seconds > 0.0f ? (position - v.lastPosition) / seconds
                                                      : glm::vec3(0.0f);
            v.followed = true;
            v.lastPosition = position;
            backend->Apply(v.id, MixOf(v, *source));
        }
        backend->SetListenerGain(ListenerGain());
    }

    Engine& engine;
    AudioOutput requested = AudioOutput::Device;
    AudioOutput active = AudioOutput::Silent;
    std::string deviceName;
    std::unique_ptr<detail::AudioBackend> backend;
    std::vector<Voice> voices;
    std::vector<Ref<AudioListener>> listeners;  // enabled ones, in the order they were enabled
    HandleId lastListener;
    detail::ListenerPlacement listener;
};

AudioService::AudioService(Engine& engine) : owner(engine), impl(std::make_unique<Impl>(engine)) {
    clockHook = owner.AddFrameHook(FrameSlot::AudioClock, [this] { impl->AdvanceTime(); });
    followHook = owner.AddFrameHook(FrameSlot::AudioFollow, [this] { impl->FollowObjects(); });
}

AudioService::~AudioService() {
    // The hooks hold the this pointer and use impl, so they go before the members are destroyed.
    owner.RemoveFrameHook(clockHook);
    owner.RemoveFrameHook(followHook);
}

// Ends what is playing. The new output is opened only when something next needs it, such as Play
// or ActiveOutput.
void AudioService::SetOutput(AudioOutput output, std::string deviceName) {
    impl->Close();
    impl->requested = output;
    impl->deviceName = std::move(deviceName);
}

// Opens the backend if need be, so the answer is what was really obtained: Silent when a requested
// device could not be opened.
AudioOutput AudioService::ActiveOutput() {
    impl->Backend();
    return impl->active;
}

std::vector<float> AudioService::RenderSamples(int frames) {
    if (ActiveOutput() != AudioOutput::Loopback) {
        Log::Error("RenderSamples needs the loopback audio output; choose it with SetOutput");
        return {};
    }
    return impl->backend->Render(frames);
}

void AudioService::Play(AudioSource& source) {
    impl->Play(source);
}

void AudioService::PlayOneShot(AudioSource& source, const AudioClip& clip, float volumeScale) {
    impl->PlayOneShot(source, clip, volumeScale);
}

void AudioService::Stop(const AudioSource& source, bool oneShotsToo) {
    impl->Stop(source, oneShotsToo);
}

void AudioService::Pause(const AudioSource& source, bool paused) {
    impl->Pause(source, paused);
}

bool AudioService::IsPlaying(const AudioSource& source) {
    return impl->IsPlaying(source);
}

void AudioService::SettingsChanged(const AudioSource& source) {
    impl->SettingsChanged(source);
}

void AudioService::Release(const AudioSource& source) {
    impl->Release(source);
}

void AudioService::ListenerEnabled(AudioListener& listener, bool enabled) {
    // Taking the listener out before adding it puts it last even if it was listed already: with A,
    // B enabled, enabling A again gives B, A.
    std::erase_if(impl->listeners,
                  [&](const Ref<AudioListener>& l) { return l.Id() == listener.HandleOf(); });
    if (enabled) {
        impl->listeners.emplace_back(&listener);
    }
}

}  // namespace engine
