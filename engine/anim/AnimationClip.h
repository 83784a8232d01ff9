#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/util/AnimationCurve.h"

namespace engine {

// A keyframed motion of a hierarchy of named parts, with an optional root track.
//
// Times handed to a clip are seconds of play since it started, without any wrapping: a looping
// clip wraps them into [0, length], one that does not loop holds its last pose from `length` on.
class AnimationClip {
public:
    struct PositionKey {
        float time = 0.0f;
        glm::vec3 value{0.0f};
    };
    struct RotationKey {
        float time = 0.0f;
        glm::quat value{1.0f, 0.0f, 0.0f, 0.0f};
    };

    // A local position as one engine curve per axis.
    struct PositionCurves {
        AnimationCurve x;
        AnimationCurve y;
        AnimationCurve z;

        // Straight lines from key to key, held beyond the first and the last.
        static PositionCurves Linear(std::vector<PositionKey> keys);
        glm::vec3 Evaluate(float time) const;
    };

    struct Track {
        // Names below the animated object joined by "/" ("Body/Neck/Head"); empty for the
        // object itself. Ignored on the root track.
        std::string path;
        // Without it the track leaves the local position alone.
        std::optional<PositionCurves> position;
        // Slerped from key to key, held beyond the ends; none leaves the local rotation alone.
        std::vector<RotationKey> rotation;

        glm::quat RotationAt(float time) const;
    };

    // A placement relative to another one: move by `position`, then turn by `rotation`.
    struct Placement {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    // A length that is negative or not finite is logged and taken as 0: a single pose.
    AnimationClip(std::string name, float length, bool loop);

    const std::string& name() const { return clipName; }
    float length() const { return clipLength; }

    // Rotation keys are sorted by time and normalised here, so sampling can rely on both.
    void AddTrack(Track track);
    const std::vector<Track>& tracks() const { return trackList; }

    // The character's placement over the clip, relative to where it stood when the clip began.
    void SetRootMotion(Track track);

    // Seconds into the clip after `playTime` seconds of play.
    float LocalTime(double playTime) const;
    // Plays so far: 0.5 halfway through the first, 2.25 a quarter into the third. A clip that
    // holds keeps counting past 1; a single pose has always played through.
    double NormalizedTime(double playTime) const;
    // How the root moved between two play times, in the root's own frame at `from`. Several
    // loops in one step add up.
    Placement RootDelta(double from, double to) const;

private:
    Placement RootAt(float localTime) const;

    std::string clipName;
    float clipLength;
    bool looping;
    std::vector<Track> trackList;
    std::optional<Track> root;
};

}  // namespace engine
