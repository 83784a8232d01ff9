#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"

// Small clip builders shared by the animation tests.
namespace animtest {

using engine::AnimationClip;

inline glm::quat Turn(float degrees, glm::vec3 axis = {0, 1, 0}) {
    return glm::angleAxis(glm::radians(degrees), axis);
}

// A track that holds one local position and/or rotation for the whole clip.
inline AnimationClip::Track Still(std::string path, std::optional<glm::vec3> position,
                                  std::optional<glm::quat> rotation = std::nullopt) {
    AnimationClip::Track track{std::move(path), std::nullopt, {}};
    if (position) {
        track.position = AnimationClip::PositionCurves::Linear({{0.0f, *position}});
    }
    if (rotation) {
        track.rotation = {{0.0f, *rotation}};
    }
    return track;
}

// A track that moves in a straight line from `from` to `to` over `length` seconds.
inline AnimationClip::Track Line(std::string path, float length, glm::vec3 from, glm::vec3 to) {
    return {
        std::move(path), AnimationClip::PositionCurves::Linear({{0.0f, from}, {length, to}}), {}};
}

// A root track walking `distance` along +z while turning `degrees` about +y over `length`.
inline AnimationClip::Track Walk(float length, float distance, float degrees = 0.0f) {
    AnimationClip::Track track = Line("", length, glm::vec3(0.0f), {0, 0, distance});
    track.rotation = {{0.0f, Turn(0)}, {length, Turn(degrees)}};
    return track;
}

inline std::shared_ptr<AnimationClip> Clip(std::string name, float length, bool loop,
                                           std::vector<AnimationClip::Track> tracks) {
    auto clip = std::make_shared<AnimationClip>(std::move(name), length, loop);
    for (auto& track : tracks) {
        clip->AddTrack(std::move(track));
    }
    return clip;
}

}  // namespace animtest
