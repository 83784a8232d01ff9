#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::detail {

// An AudioSource's settings, kept in range by its setters.
struct SourceSettings {
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    float spatialBlend = 0.0f;  // 0 = 2D, 1 = 3D
    float spread = 0.0f;        // degrees
    float dopplerLevel = 1.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
};

// The listener in world space; with no listener, the origin looking along +z.
struct ListenerPlacement {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 velocity{0.0f};
};

// How one voice sounds this frame, for an OpenAL source played relative to the listener in
// OpenAL's right-handed axes (+x right, +y up, -z ahead) with no distance model: we attenuate
// ourselves. The position's direction pans the sound; its length against kVoiceRadius sets how
// widely it spreads (zero length: all around).
struct VoiceMix {
    float gain = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};  // relative to the listener, already scaled by the Doppler level
};

inline constexpr float kVoiceRadius = 1.0f;

// 1 up to minDistance, 0 from maxDistance on, a straight line between.
float LinearRolloff(float distance, float minDistance, float maxDistance);

// The 3D share (spatialBlend) is attenuated by distance and heard from its direction, spread
// over `spread` degrees; the 2D share is heard unattenuated from all around.
VoiceMix MixVoice(const SourceSettings& settings, float volumeScale, bool loop,
                  const glm::vec3& position, const glm::vec3& velocity,
                  const ListenerPlacement& listener);

}  // namespace engine::detail
