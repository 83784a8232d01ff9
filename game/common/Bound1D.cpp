/*
 * Interval arithmetic on one axis: building, resizing, comparing, mapping, converting between
 * spaces and splitting. Most methods work on copies and return new values; SetWidth, SetCenter and
 * Include change the interval itself. Overlap tests are strict, so intervals that share only an
 * end count as apart, and Delta and SplitBounds follow the same rule.
 */
#include "game/common/Bound1D.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/core/Object.h"
#include "engine/util/Log.h"
#include "engine/util/Random.h"
#include "game/common/GameMath.h"

namespace {

// Shortest text that reads back as the same float, e.g. "1.5" rather than "1.500000".
std::string FloatText(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    // std::to_chars writes no terminating zero, so the end pointer it returns sets the length.
    return std::string(buffer, result.ptr);
}

}  // namespace

Bound1D::Bound1D(std::span<const Bound1D> bounds) {
    if (bounds.empty()) {
        return;
    }
    // Starting from the first interval and not from (0, 0) keeps zero out of the result: [3, 4]
    // and [6, 8] give [3, 8].
    min = bounds.front().min;
    max = bounds.front().max;
    for (const Bound1D& b : bounds.subspan(1)) {
        min = std::min(min, b.min);
        max = std::max(max, b.max);
    }
}

Bound1D Bound1D::PosWidth(float pos, float width) {
    return Bound1D(pos - width / 2.0f, pos + width / 2.0f);
}

void Bound1D::SetWidth(float value) {
    // Read before either end changes, because center() is computed from both.
    const float c = center();
    min = c - value / 2.0f;
    max = c + value / 2.0f;
}

void Bound1D::SetCenter(float value) {
    const float w = width();
    min = value - w / 2.0f;
    max = value + w / 2.0f;
}

Bound1D Bound1D::Intersection(Bound1D b) const {
    const float lo = std::max(min, b.min);
    const float hi = std::min(max, b.max);
    // Touching intervals pass here too: [0, 2] and [2, 4] give [2, 2], although Intersects denies
    // an overlap.
    if (lo <= hi) {
        return Bound1D(lo, hi);
    }
    // For [0, 2] and [6, 10] the centres are 1 and 8, so both ends become 4.5.
    const float mid = (center() + b.center()) * 0.5f;
    return Bound1D(mid, mid);
}

Bound1D Bound1D::NormalisedIntersection(Bound1D b) const {
    const float w = width();
    // Within [10, 20], the interval [12, 25] becomes [0.2, 1.5]; the part beyond the end stays
    // above 1.
    return Bound1D((b.min - min) / w, (b.max - min) / w);
}

float Bound1D::NormalizedPos(float pos) const {
    return GameMath::Map(pos, min, max, 0.0f, 1.0f);
}

float Bound1D::FromNormalizedPos(float normalized) const {
    return GameMath::Map(normalized, 0.0f, 1.0f, min, max);
}

float Bound1D::Delta(float toPoint) const {
    if (toPoint > max) {
        return toPoint - max;
    }
    if (toPoint < min) {
        return toPoint - min;
    }
    return 0.0f;
}

float Bound1D::Delta(Bound1D b) const {
    if (Intersects(b)) {
        return 0.0f;
    }
    // Equality belongs here because touching ends do not intersect; the gap is then 0. For [0, 2]
    // and [5, 6] it is 3.
    if (b.min >= max) {
        return b.min - max;
    }
    return min - b.max;
}

float Bound1D::ClampInBound(float num) const {
    if (num < min) {
        return min;
    }
    if (num > max) {
        return max;
    }
    return num;
}

bool Bound1D::Intersects(float p) const {
    return min < p && p < max;
}

bool Bound1D::Intersects(Bound1D b) const {
    return b.max > min && b.min < max;
}

bool Bound1D::Encapsulates(Bound1D b) const {
    return b.min > min && b.max < max;
}

Bound1D Bound1D::Include(float pos) {
    // std::min/std::max return their first argument when the comparison fails, so NaN is ignored.
    min = std::min(min, pos);
    max = std::max(max, pos);
    return *this;
}

Bound1D Bound1D::FromLocalSpace(const engine::Object& parent) const {
    // Each end is transformed on its own and not sorted afterwards, so a parent that mirrors x
    // returns min above max.
    return Bound1D(parent.transform.TransformPoint({min, 0.0f, 0.0f}).x,
                   parent.transform.TransformPoint({max, 0.0f, 0.0f}).x);
}

Bound1D Bound1D::FromWorldSpace(const engine::Object& basedOn) const {
    return Bound1D(basedOn.transform.InverseTransformPoint({min, 0.0f, 0.0f}).x,
                   basedOn.transform.InverseTransformPoint({max, 0.0f, 0.0f}).x);
}

float Bound1D::RandomPoint() const {
    return engine::Random::Range(min, max);
}

void Bound1D::Debug() const {
    engine::Log::Info(FloatText(min) + ", " + FloatText(max));
}

std::vector<float> Bound1D::SplitEvenly(int n) const {
    std::vector<float> points;
    if (n <= 0) {
        return points;
    }
    // Handled apart because the step below divides by n - 1.
    if (n == 1) {
        points.push_back(center());
        return points;
    }
    points.reserve(static_cast<std::size_t>(n));
    // The points enclose n - 1 gaps: five points over [0, 10] are 2.5 apart, at 0, 2.5, 5, 7.5 and
    // 10.
    const float step = (max - min) / static_cast<float>(n - 1);
    for (int i = 0; i < n; ++i) {
        points.push_back(min + static_cast<float>(i) * step);
    }
    return points;
}

std::vector<Bound1D> Bound1D::SplitBounds(std::span<const Bound1D> cuts) const {
    // Each cut works on what earlier cuts left. Cutting [2, 4] from [0, 10] leaves [0, 2] and [4,
    // 10]; a further cut of [3, 6] misses the first and trims the second to [6, 10].
    std::vector<Bound1D> pieces{*this};
    for (const Bound1D& cut : cuts) {
        // Only the pieces that exist before this cut: remainders it appends are already clear of
        // it, and walking backwards keeps the indices valid while the list grows.
        for (std::size_t i = pieces.size(); i-- > 0;) {
            // A copy, since the slot is overwritten and push_back may move the list's storage
            // while the old ends are still needed.
            const Bound1D piece = pieces[i];
            if (!(cut.min < piece.max && cut.max > piece.min)) {
                continue;
            }
            if (cut.min < piece.min) {
                // The cut covers the left end; if it covers all, the piece becomes empty (min >=
                // max).
                pieces[i] = Bound1D(cut.max, piece.max);
            } else if (cut.max <= piece.max) {
                // A cut that starts exactly at the left end also lands here: [0, 4] out of [0, 10]
                // leaves the zero-width [0, 0] in place and appends [4, 10].
                pieces[i] = Bound1D(piece.min, cut.min);
                pieces.push_back(Bound1D(cut.max, piece.max));
            } else {
                // The cut starts inside the piece and runs past its right end: only the left
                // part is left.
                pieces[i] = Bound1D(piece.min, cut.min);
            }
        }
    }
    return pieces;
}
