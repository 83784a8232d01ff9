#pragma once

#include <span>
#include <vector>

namespace engine {
class Object;
}

// A closed interval on one axis, used for layout (rows, columns, scroll areas). A plain value:
// min > max is allowed and nothing is normalised behind the caller's back.
struct Bound1D {
    float min = 0.0f;
    float max = 0.0f;

    Bound1D() = default;
    Bound1D(float min, float max) : min(min), max(max) {}
    // The smallest interval holding all `bounds` (min of mins, max of maxes); (0, 0) when empty.
    explicit Bound1D(std::span<const Bound1D> bounds);

    // The interval of `width` centred on `pos`.
    static Bound1D PosWidth(float pos, float width);

    float width() const { return max - min; }
    // Keeps the centre.
    void SetWidth(float value);
    float center() const { return min + (max - min) * 0.5f; }
    // Keeps the width.
    void SetCenter(float value);

    // The overlap when the intervals overlap or touch. When they are apart, the zero-width interval
    // at the midpoint between the two centres, so a caller always gets a usable position.
    Bound1D Intersection(Bound1D b) const;
    // `b` expressed in this interval's 0..1 coordinates, not clamped. A zero-width interval divides
    // by zero and gives infinities or NaN.
    Bound1D NormalisedIntersection(Bound1D b) const;

    // 0..1 position of `pos` within the interval, clamped (see GameMath::Map).
    float NormalizedPos(float pos) const;
    // The point at 0..1 position `normalized`, clamped to the interval.
    float FromNormalizedPos(float normalized) const;

    // How far `toPoint` lies outside: 0 inside, positive above max, negative below min.
    float Delta(float toPoint) const;
    // The gap to `b`: 0 when they overlap, otherwise the positive distance between the near ends.
    float Delta(Bound1D b) const;

    // `num` held within [min, max]. Safe for min > max (then below min gives min, else above max
    // gives max), unlike std::clamp, whose behaviour is undefined there.
    float ClampInBound(float num) const;

    // Strictly inside: the ends do not count.
    bool Intersects(float p) const;
    // Overlap of positive length; intervals that only touch do not intersect.
    bool Intersects(Bound1D b) const;
    // `b` strictly inside, sharing no end.
    bool Encapsulates(Bound1D b) const;

    // Widens this interval in place to hold `pos` and returns a copy of the result (a copy rather
    // than a reference, so chaining on a temporary cannot dangle). A NaN `pos` changes nothing.
    Bound1D Include(float pos);

    // The ends read as x of the points (x, 0, 0) in `parent`'s local space, as world x.
    Bound1D FromLocalSpace(const engine::Object& parent) const;
    // The ends read as world points (x, 0, 0), as x in `basedOn`'s local space.
    Bound1D FromWorldSpace(const engine::Object& basedOn) const;

    // A uniform point in [min, max] from engine::Random.
    float RandomPoint() const;
    // Writes "min, max" to the log.
    void Debug() const;

    // `n` evenly spaced points from min to max; the centre when n == 1, none when n <= 0.
    std::vector<float> SplitEvenly(int n) const;
    // The pieces left after cutting each of `cuts` out of this interval, in order. Pieces keep
    // their places, right remainders are appended in creation order, and empty or zero-width
    // pieces are kept so callers can rely on positions.
    std::vector<Bound1D> SplitBounds(std::span<const Bound1D> cuts) const;

    bool operator==(const Bound1D&) const = default;
};
