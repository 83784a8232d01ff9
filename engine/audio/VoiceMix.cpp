#include "engine/audio/detail/VoiceMix.h"

#include <glm/gtc/constants.hpp>

namespace engine::detail {
namespace {

// OpenAL Soft spreads a source of radius R seen at distance D over 2*asin(R/D) when D > R, and
// over 2*pi - pi*D/R when nearer; this inverts that for a wanted width in radians.
float DistanceForWidth(float width) {
    constexpr float pi = glm::pi<float>();
    if (width <= 1e-4f) {
        return kVoiceRadius * 1e4f;
    }
    if (width <= pi) {
        return kVoiceRadius / glm::sin(width * 0.5f);
    }
    return kVoiceRadius * (2.0f * pi - width) / pi;
}

// World (left-handed, +z ahead) into the listener's OpenAL axes.
glm::vec3 IntoListenerSpace(const glm::quat& listenerRotation, const glm::vec3& world) {
    glm::vec3 local = glm::inverse(listenerRotation) * world;
    local.z = -local.z;
    return local;
}

}  // namespace

float LinearRolloff(float distance, float minDistance, float maxDistance) {
    if (distance <= minDistance) {
        return 1.0f;
    }
    if (distance >= maxDistance) {
        return 0.0f;
    }
    return 1.0f - (distance - minDistance) / (maxDistance - minDistance);
}

VoiceMix MixVoice(const SourceSettings& settings, float volumeScale, bool loop,
                  const glm::vec3& position, const glm::vec3& velocity,
                  const ListenerPlacement& listener) {
    const float blend = settings.spatialBlend;
    const glm::vec3 offset = IntoListenerSpace(listener.rotation, position - listener.position);
    const float distance = glm::length(offset);
    const float rolloff = LinearRolloff(distance, settings.minDistance, settings.maxDistance);

    VoiceMix mix;
    mix.gain = settings.volume * volumeScale * ((1.0f - blend) + blend * rolloff);
    mix.pitch = settings.pitch;
    mix.loop = loop;
    if (distance > 1e-5f) {
        const float width = glm::radians(blend * settings.spread + (1.0f - blend) * 360.0f);
        mix.position = offset / distance * DistanceForWidth(width);
    }
    mix.velocity =
        settings.dopplerLevel * IntoListenerSpace(listener.rotation, velocity - listener.velocity);
    return mix;
}

}  // namespace engine::detail
