// Voices on OpenAL Soft: a real output device, or the loopback device (ALC_SOFT_loopback) whose
// mix is read back by the caller. Every voice is an OpenAL source placed relative to the
// listener with the distance model off; VoiceMix has already worked out gain and placement.
// Not done here: streaming (clips are uploaded whole), effects, HRTF choice on real devices.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <unordered_map>

#include "engine/audio/detail/AudioBackend.h"
#include "engine/util/Log.h"

namespace engine::detail {
namespace {

// Takes over the device and context it is given and closes both at the end. Voices share ownership
// of their clip while buffers only watch it, so a buffer can go once nobody holds the clip any
// more. Voices playing the same clip share one upload.
class OpenAlBackend final : public AudioBackend {
public:
    OpenAlBackend(ALCdevice* device, ALCcontext* context, LPALCRENDERSAMPLESSOFT render)
        : device(device), context(context), render(render) {
        MakeCurrent();
        // A voice's distance encodes how wide it sounds, not how far away it is: VoiceMix puts the
        // narrowest sounds at 10000 radii. Any attenuation by OpenAL would fade those out and
        // count roll-off twice.
        alDistanceModel(AL_NONE);
    }

    ~OpenAlBackend() override {
        MakeCurrent();
        // Sources go before buffers, because OpenAL refuses to delete a buffer that is still
        // attached to a source.
        for (const auto& [source, clip] : voices) {
            alDeleteSources(1, &source);
        }
        for (const auto& [id, buffer] : buffers) {
            alDeleteBuffers(1, &buffer.name);
        }
        // The context must stop being current before it is destroyed, and must be gone before its
        // device closes.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
    }

    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    VoiceId CreateVoice() override {
        MakeCurrent();
        // Clears any error left by an earlier call, so the check below speaks for alGenSources
        // alone.
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR || source == 0) {
            return 0;
        }
        // Positions are offsets from the listener, which is how VoiceMix delivers them; the
        // listener itself is never moved here.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        // Must be the same radius that DistanceForWidth scales by. For a width of 180 degrees it
        // gives a distance of exactly one radius, and OpenAL turns that back into 180 degrees only
        // with this value.
        alSourcef(source, AL_SOURCE_RADIUS, kVoiceRadius);
        voices.emplace(source, nullptr);
        return source;
    }

    void DestroyVoice(VoiceId voice) override {
        MakeCurrent();
        alSourceStop(voice);
        alSourcei(voice, AL_BUFFER, 0);
        alDeleteSources(1, &voice);
        // Drops this voice's share of the clip; if it was the last one, the next Advance deletes
        // the buffer.
        voices.erase(voice);
    }

    void Start(VoiceId voice, const std::shared_ptr<const ClipData>& clip, const VoiceMix& mix,
               bool held) override {
        MakeCurrent();
        // OpenAL does not let the buffer of a playing or paused source be changed, so the voice is
        // stopped first.
        alSourceStop(voice);
        const ALuint buffer = BufferFor(clip);
        alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
        // The previous clip is let go only after the new buffer is attached, so the old buffer
        // keeps its guard as long as it is in use. A failed upload leaves null here, which also
        // keeps Hold from playing the voice.
        voices[voice] = buffer != 0 ? clip : nullptr;
        // Comes before alSourcePlay so that the first samples already have the right gain, pitch
        // and place.
        Apply(voice, mix);
        // Stopped -> initial, so a held voice begins at the start when it is let go.
        alSourceRewind(voice);
        if (buffer != 0 && !held) {
            alSourcePlay(voice);
        }
    }

    void Stop(VoiceId voice) override {
        MakeCurrent();
        alSourceStop(voice);
    }

    void Hold(VoiceId voice, bool held) override {
        MakeCurrent();
        // Each request acts only on a state it fits, so repeating it changes nothing and a voice
        // that has stopped is not started again. AL_INITIAL is the state in which Start leaves a
        // held voice.
        const ALint state = StateOf(voice);
        if (held && state == AL_PLAYING) {
            alSourcePause(voice);
        } else if (!held && (state == AL_PAUSED || state == AL_INITIAL) && voices[voice]) {
            alSourcePlay(voice);
        }
    }

    void Apply(VoiceId voice, const VoiceMix& mix) override {
        MakeCurrent();
        alSourcef(voice, AL_GAIN, mix.gain);
        alSourcef(voice, AL_PITCH, mix.pitch);
        alSourcei(voice, AL_LOOPING, mix.loop ? AL_TRUE : AL_FALSE);
        alSource3f(voice, AL_POSITION, mix.position.x, mix.position.y, mix.position.z);
        alSource3f(voice, AL_VELOCITY, mix.velocity.x, mix.velocity.y, mix.velocity.z);
    }

    bool Finished(VoiceId voice) override {
        MakeCurrent();
        const ALint state = StateOf(voice);
        // A paused voice is not finished, and a looping one does not leave AL_PLAYING by itself.
        return state != AL_PLAYING && state != AL_PAUSED;
    }

    void SetListenerGain(float gain) override {
        MakeCurrent();
        alListenerf(AL_GAIN, gain);
    }

    // The frame time is ignored because OpenAL keeps its own; the call serves as a regular sweep
    // for buffers whose clip is gone. An expired clip cannot belong to a voice, since voices hold
    // theirs alive.
    void Advance(float) override {
        MakeCurrent();
        for (auto it = buffers.begin(); it != buffers.end();) {
            if (it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.name);
                // erase returns the next entry, so the iterator moves on by itself only in the
                // other branch.
                it = buffers.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::vector<float> Render(int frames) override {
        // A real device is built without a render function and so ends here.
        if (render == nullptr || frames <= 0) {
            return {};
        }
        // Two floats per frame, matching the stereo format the loopback context is created with:
        // 480 frames need 960 floats.
        std::vector<float> samples(static_cast<std::size_t>(frames) * 2);
        render(device, samples.data(), frames);
        return samples;
    }

private:
    struct Buffer {
        // Weak, so that the cache alone never keeps a clip in memory.
        std::weak_ptr<const ClipData> clip;
        ALuint name = 0;
    };

    // Several engines may each hold an output; OpenAL calls go to the current context.
    void MakeCurrent() const {
        if (alcGetCurrentContext() != context) {
            alcMakeContextCurrent(context);
        }
    }

    static ALint StateOf(VoiceId voice) {
        // Preset so that a failed query reads as stopped.
        ALint state = AL_STOPPED;
        alGetSourcei(voice, AL_SOURCE_STATE, &state);
        return state;
    }

    // The clip's buffer, uploaded on first use; 0 (logged) when the upload fails.
    ALuint BufferFor(const std::shared_ptr<const ClipData>& clip) {
        if (auto it = buffers.find(clip->id); it != buffers.end()) {
            return it->second.name;
        }
        const PcmSound& sound = clip->sound;
        alGetError();
        ALuint name = 0;
        alGenBuffers(1, &name);
        // The size is in bytes over all channels: 48000 stereo frames are 96000 samples, or 192000
        // bytes.
        alBufferData(
            name, sound.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, sound.samples.data(),
            static_cast<ALsizei>(sound.samples.size() * sizeof(std::int16_t)), sound.frequency);
        if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
            Log::Error("sound \"" + clip->name + "\" could not be handed to the audio device (" +
                       alGetString(error) + "); it stays silent");
            // Nothing is cached after a failure, so the next Start with this clip tries the upload
            // again.
            alDeleteBuffers(1, &name);
            return 0;
        }
        buffers.emplace(clip->id, Buffer{clip, name});
        return name;
    }

    ALCdevice* device;
    ALCcontext* context;
    LPALCRENDERSAMPLESSOFT render;
    // Each voice holds the clip whose buffer it has, so that buffer is never deleted under it.
    std::unordered_map<ALuint, std::shared_ptr<const ClipData>> voices;
    // Keyed by clip id. An entry may outlast its clip until the next Advance.
    std::unordered_map<std::uint64_t, Buffer> buffers;
};

template <class Fn>
Fn LoopbackFunction(const char* name) {
    // Gives null for a function this OpenAL does not have, so the result must be tested before it
    // is called.
    return reinterpret_cast<Fn>(alcGetProcAddress(nullptr, name));
}

}  // namespace

std::unique_ptr<AudioBackend> OpenDeviceBackend(const std::string& deviceName) {
    ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (device == nullptr) {
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    // Until a backend is built the device belongs to this function, so each failure after opening
    // has to close it.
    if (context == nullptr) {
        alcCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<OpenAlBackend>(device, context, nullptr);
}

std::unique_ptr<AudioBackend> OpenLoopbackBackend(std::string* error) {
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_FALSE) {
        *error = "this OpenAL has no ALC_SOFT_loopback";
        return nullptr;
    }
    const auto open = LoopbackFunction<LPALCLOOPBACKOPENDEVICESOFT>("alcLoopbackOpenDeviceSOFT");
    const auto supported =
        LoopbackFunction<LPALCISRENDERFORMATSUPPORTEDSOFT>("alcIsRenderFormatSupportedSOFT");
    const auto render = LoopbackFunction<LPALCRENDERSAMPLESSOFT>("alcRenderSamplesSOFT");
    ALCdevice* device = open != nullptr ? open(nullptr) : nullptr;
    // One test covers all three functions and the opening itself. The device may have opened
    // although another function is missing, hence the close below.
    if (device == nullptr || supported == nullptr || render == nullptr) {
        *error = "the loopback device did not open";
        if (device != nullptr) {
            alcCloseDevice(device);
        }
        return nullptr;
    }
    if (supported(device, kLoopbackFrequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) == ALC_FALSE) {
        *error = "the loopback device cannot mix 48 kHz stereo floats";
        alcCloseDevice(device);
        return nullptr;
    }
    // No HRTF and no limiter, so what is rendered is the plain mix.
    const ALCint attributes[] = {ALC_FREQUENCY,
                                 kLoopbackFrequency,
                                 ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 0};
    // The attributes are key and value pairs ended by a 0. Their channel count and sample type
    // must stay in step with Render, which sizes its vector for two floats per frame.
    ALCcontext* context = alcCreateContext(device, attributes);
    if (context == nullptr) {
        *error = "the loopback device refused its format";
        alcCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<OpenAlBackend>(device, context, render);
}

}  // namespace engine::detail
