/*
 * Evaluates a curve through keys by cubic Hermite interpolation. The constructor and AddKey both
 * keep the key list ordered by time, which the binary search in Evaluate depends on. A time before
 * the first key or after the last is first brought into range by Wrap, under the wrap mode of that
 * side, and then looked up like any other time.
 */
#include "engine/util/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Key> keys) : keyList(std::move(keys)) {
    // Stable, so keys that share a time keep the order they were given in; their order decides
    // which value holds at a jump.
    std::stable_sort(keyList.begin(), keyList.end(),
                     [](const Key& a, const Key& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve({{timeStart, value, 0, 0}, {timeEnd, value, 0, 0}});
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd,
                                      float valueEnd) {
    const float span = timeEnd - timeStart;
    // Linear(0, 0, 2, 10) gets slope 5, and both facing tangents carry it, which makes the cubic a
    // straight line. Equal times would divide by zero.
    const float slope = span == 0.0f ? 0.0f : (valueEnd - valueStart) / span;
    return AnimationCurve({{timeStart, valueStart, 0, slope}, {timeEnd, valueEnd, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd,
                                         float valueEnd) {
    return AnimationCurve({{timeStart, valueStart, 0, 0}, {timeEnd, valueEnd, 0, 0}});
}

void AnimationCurve::AddKey(Key key) {
    // Lands after keys of the same time, as the stable sort would place a key given last.
    auto at = std::upper_bound(keyList.begin(), keyList.end(), key.time,
                               [](float t, const Key& k) { return t < k.time; });
    keyList.insert(at, key);
}

namespace {

// Maps t into [start, end] by the wrap mode (t lies outside that range).
float Wrap(float t, float start, float end, AnimationCurve::WrapMode mode) {
    const float length = end - start;
    if (mode == AnimationCurve::WrapMode::Clamp || length <= 0.0f) {
        return std::clamp(t, start, end);
    }
    // fmod keeps the sign of t - start: with keys from 0 to 2, t = -0.5 gives -0.5, shifted to 1.5
    // below.
    float offset = std::fmod(t - start, length);
    if (offset < 0.0f) {
        offset += length;
    }
    if (mode == AnimationCurve::WrapMode::Loop) {
        return start + offset;
    }
    // Ping-pong: odd passes run backwards.
    const float passes = std::floor((t - start) / length);
    // With keys from 0 to 2, t = 2.5 is in pass 1 at offset 0.5, so it reads 1.5. Before the
    // start, pass -1 leaves remainder -1, hence the test against 0 and not 1.
    const bool backwards = static_cast<long long>(passes) % 2 != 0;
    return backwards ? end - offset : start + offset;
}

}  // namespace

float AnimationCurve::Evaluate(float time) const {
    if (keyList.empty()) {
        return 0.0f;
    }
    if (keyList.size() == 1 || std::isnan(time)) {
        return keyList.front().value;
    }
    const float start = keyList.front().time;
    const float end = keyList.back().time;
    if (time < start) {
        time = Wrap(time, start, end, preWrapMode);
    } else if (time > end) {
        time = Wrap(time, start, end, postWrapMode);
    }
    // The first key strictly later than time, so at a time shared by several keys the last of them
    // starts the segment.
    auto next = std::upper_bound(keyList.begin(), keyList.end(), time,
                                 [](float t, const Key& k) { return t < k.time; });
    // Reached at the last key's own time, which is also where clamping puts later times.
    if (next == keyList.end()) {
        return keyList.back().value;
    }
    if (next == keyList.begin()) {
        return keyList.front().value;
    }
    const Key& a = *(next - 1);
    const Key& b = *next;
    const float dt = b.time - a.time;
    if (dt <= 0.0f) {
        return b.value;
    }
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) {
        return a.value;
    }
    const float s = (time - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs from 0 to 1, so each is scaled by dt.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace engine
