#pragma once

#include <vector>

namespace engine {

// A curve of keys with in and out tangents, evaluated as cubic Hermite segments. An infinite
// tangent holds the left key's value until the next key (a step).
class AnimationCurve {
public:
    enum class WrapMode { Clamp, Loop, PingPong };

    struct Key {
        float time = 0.0f;
        float value = 0.0f;
        float inTangent = 0.0f;
        float outTangent = 0.0f;
    };

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Key> keys);

    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat tangents at both ends: starts and ends slowly.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd,
                                    float valueEnd);

    float Evaluate(float time) const;

    void AddKey(Key key);  // kept sorted by time
    const std::vector<Key>& keys() const { return keyList; }

    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;

private:
    std::vector<Key> keyList;
};

}  // namespace engine
