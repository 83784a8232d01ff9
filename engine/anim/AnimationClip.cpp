/*
 * Samples part poses and root movement at a given number of seconds of play. Keys are put in order
 * when a track is built or added, so sampling only has to find the right segment. LocalTime maps
 * play time into the clip, and its result is what tracks are sampled at. RootDelta samples the
 * root track at two such times and joins the placements with Compose, Inverse and Power.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/util/Log.h"

namespace engine {
namespace {

using Placement = AnimationClip::Placement;

// Applies `then` in the frame `first` ends in, so swapping the arguments gives another result.
// Normalising keeps rounding errors from growing through the repeated products in Power.
Placement Compose(const Placement& first, const Placement& then) {
    return {first.position + first.rotation * then.position,
            glm::normalize(first.rotation * then.rotation)};
}

// The offset is turned back as well as negated, because Compose turns the second position by the
// first rotation; composing `p` with this result gives no movement.
Placement Inverse(const Placement& p) {
    const glm::quat back = glm::inverse(p.rotation);
    return {back * -p.position, back};
}

// By squaring, so a tiny looping clip played fast costs a few steps, not one per loop.
Placement Power(Placement p, double times) {
    // Going back n times is going forward n times by the inverse, and the unsigned count below
    // cannot hold a negative number.
    if (times < 0.0) {
        p = Inverse(p);
        times = -times;
    }
    // Starts as no movement, which is also the result for 0 times.
    Placement result;
    for (auto n = static_cast<unsigned long long>(times); n != 0; n >>= 1) {
        // For 5 times, binary 101, this takes p and p^4 and skips p^2. Powers of one placement
        // commute, so the order of these factors does not matter.
        if ((n & 1u) != 0) {
            result = Compose(result, p);
        }
        p = Compose(p, p);
    }
    return result;
}

}  // namespace

AnimationClip::PositionCurves AnimationClip::PositionCurves::Linear(std::vector<PositionKey> keys) {
    // Stable, so keys that share a time keep their given order: the first ends the segment before,
    // the second begins the one after.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const PositionKey& a, const PositionKey& b) { return a.time < b.time; });
    PositionCurves curves;
    AnimationCurve* axes[3] = {&curves.x, &curves.y, &curves.z};
    for (int axis = 0; axis < 3; ++axis) {
        // Both ends of a segment take its slope as tangent, which makes the Hermite a line.
        auto slope = [&](std::size_t i) {
            // Keys at the same time would divide by zero, so they get slope 0. From 1 at 0 s to
            // 1.1 at 0.5 s the slope is 0.2.
            const float span = keys[i + 1].time - keys[i].time;
            return span > 0.0f ? (keys[i + 1].value[axis] - keys[i].value[axis]) / span : 0.0f;
        };
        std::vector<AnimationCurve::Key> axisKeys;
        axisKeys.reserve(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            axisKeys.push_back({keys[i].time, keys[i].value[axis], i > 0 ? slope(i - 1) : 0.0f,
                                i + 1 < keys.size() ? slope(i) : 0.0f});
        }
        *axes[axis] = AnimationCurve(std::move(axisKeys));
    }
    return curves;
}

glm::vec3 AnimationClip::PositionCurves::Evaluate(float time) const {
    return {x.Evaluate(time), y.Evaluate(time), z.Evaluate(time)};
}

glm::quat AnimationClip::Track::RotationAt(float time) const {
    // No turn, which RootAt relies on for a root track that only has positions.
    if (rotation.empty()) {
        return {1.0f, 0.0f, 0.0f, 0.0f};
    }
    // Finds the first key later than `time`. At a key's exact time that key is therefore the start
    // of the segment, and of several keys at one time the last one counts.
    auto next = std::upper_bound(rotation.begin(), rotation.end(), time,
                                 [](float t, const RotationKey& k) { return t < k.time; });
    if (next == rotation.begin()) {
        return rotation.front().value;
    }
    if (next == rotation.end()) {
        return rotation.back().value;
    }
    const RotationKey& a = *(next - 1);
    const float span = next->time - a.time;
    // With keys at 0 and 0.5 s, a time of 0.125 s gives a quarter of the way.
    return span > 0.0f ? glm::slerp(a.value, next->value, (time - a.time) / span) : next->value;
}

AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : clipName(std::move(name)), clipLength(length), looping(loop) {
    // The finite test is needed for NaN, which is not less than 0 and would pass the second test.
    if (!std::isfinite(length) || length < 0.0f) {
        Log::Error("animation clip \"" + clipName + "\" has length " + std::to_string(length) +
                   "; it plays as a single pose");
        clipLength = 0.0f;
    }
}

namespace {

void PrepareRotationKeys(const std::string& clip, AnimationClip::Track& track) {
    std::stable_sort(track.rotation.begin(), track.rotation.end(),
                     [](const AnimationClip::RotationKey& a, const AnimationClip::RotationKey& b) {
                         return a.time < b.time;
                     });
    for (auto& key : track.rotation) {
        const float size = glm::length(key.value);
        // A quaternion of almost no length has no direction to keep, and dividing by it would
        // spread huge or NaN values into the pose.
        if (!std::isfinite(size) || size < 1e-6f) {
            Log::Error("animation clip \"" + clip + "\" has a rotation key at " +
                       std::to_string(key.time) + " s on \"" + track.path +
                       "\" that is no rotation; it holds no turn there");
            key.value = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        } else {
            key.value /= size;
        }
    }
}

}  // namespace

void AnimationClip::AddTrack(Track track) {
    PrepareRotationKeys(clipName, track);
    trackList.push_back(std::move(track));
}

void AnimationClip::SetRootMotion(Track track) {
    PrepareRotationKeys(clipName, track);
    root = std::move(track);
}

float AnimationClip::LocalTime(double playTime) const {
    // Also keeps the division by length below away from zero.
    if (clipLength <= 0.0f) {
        return 0.0f;
    }
    const double length = clipLength;
    if (!looping) {
        return static_cast<float>(std::clamp(playTime, 0.0, length));
    }
    // Floor, not truncation, so times before the start wrap too: with length 1, -0.25 becomes
    // 0.75. A whole number of loops lands on 0, not on the end.
    const double offset = playTime - std::floor(playTime / length) * length;
    // Rounding in the subtraction can land slightly outside the clip, so the result is brought
    // back in.
    return static_cast<float>(std::clamp(offset, 0.0, length));
}

double AnimationClip::NormalizedTime(double playTime) const {
    return clipLength > 0.0f ? playTime / clipLength : 1.0;
}

// Reads `root` without a test; RootDelta returns early when there is none.
Placement AnimationClip::RootAt(float localTime) const {
    return {root->position ? root->position->Evaluate(localTime) : glm::vec3(0.0f),
            root->RotationAt(localTime)};
}

Placement AnimationClip::RootDelta(double from, double to) const {
    if (!root) {
        return {};
    }
    const Placement start = RootAt(LocalTime(from));
    const Placement end = RootAt(LocalTime(to));
    if (!looping || clipLength <= 0.0f) {
        return Compose(Inverse(start), end);
    }
    // Each completed loop carries the root from the clip's first placement to its last.
    const double length = clipLength;
    // Counts loop ends passed with the same floor as LocalTime; the two have to agree, or the root
    // would jump by a whole loop at the seam.
    const double loops = std::floor(to / length) - std::floor(from / length);
    if (loops == 0.0) {
        return Compose(Inverse(start), end);
    }
    // With length 1 and a root moving 1.2 along z at an even pace, a step from 0.75 to 1.25 undoes
    // 0.9, adds one loop of 1.2 and then 0.3, which makes 0.6.
    const Placement loop = Compose(RootAt(clipLength), Inverse(RootAt(0.0f)));
    return Compose(Compose(Inverse(start), Power(loop, loops)), end);
}

}  // namespace engine
