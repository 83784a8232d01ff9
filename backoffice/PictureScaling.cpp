/*
 * Works out picture sizes and resamples RGBA pixels, four bytes each. Resample shrinks the width
 * first and then the height, with the weights Spans computes once per axis, and keeps colours
 * multiplied by alpha between the two passes. FitInside supplies a size that suits Resample, while
 * FlattenOnWhite stands apart and removes transparency.
 */
#include "backoffice/PictureScaling.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace backoffice {
namespace {

// How much of each source pixel falls under one target pixel along one axis.
struct Span {
    int first = 0;
    std::vector<float> weights;  // of source pixels first, first + 1, ...; they sum to 1
};

// Each target pixel covers source / target source pixels, and a weight is the share of that
// stretch one source pixel fills. For 3 to 2 the scale is 1.5: target 0 covers 0 to 1.5, giving
// weights 2/3 and 1/3 from pixel 0, and target 1 gives 1/3 and 2/3 from pixel 1.
std::vector<Span> Spans(int source, int target) {
    std::vector<Span> spans(static_cast<std::size_t>(target));
    const double scale = static_cast<double>(source) / target;
    for (int t = 0; t < target; ++t) {
        const double begin = t * scale;
        const double end = (t + 1) * scale;
        Span& span = spans[static_cast<std::size_t>(t)];
        span.first = static_cast<int>(std::floor(begin));
        // `end` is exclusive, hence the - 1. The min keeps a rounding error in the last `end` from
        // reaching past the source.
        const int last = std::min(source - 1, static_cast<int>(std::ceil(end)) - 1);
        for (int s = span.first; s <= last; ++s) {
            const double covered = std::min<double>(end, s + 1) - std::max<double>(begin, s);
            span.weights.push_back(static_cast<float>(covered / scale));
        }
    }
    return spans;
}

// Rounds to nearest; the clamp catches sums that float error pushes just past 0 or 255, which
// would wrap in the cast.
std::uint8_t ToByte(float value) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0l, 255l));
}

}  // namespace

PictureSize FitInside(PictureSize picture, PictureSize box) {
    const double scale = std::min({1.0, static_cast<double>(box.width) / picture.width,
                                   static_cast<double>(box.height) / picture.height});
    const auto side = [&](int length, int limit) {
        return std::clamp(static_cast<int>(std::lround(length * scale)), 1, limit);
    };
    return {side(picture.width, std::min(box.width, picture.width)),
            side(picture.height, std::min(box.height, picture.height))};
}

engine::Picture Resample(const engine::Picture& picture, PictureSize size) {
    // An unchanged size skips the float passes, which would zero the colour of fully transparent
    // pixels.
    if (size.width == picture.width && size.height == picture.height) {
        return picture;
    }
    const std::vector<Span> columns = Spans(picture.width, size.width);
    const std::vector<Span> rows = Spans(picture.height, size.height);

    // Horizontal pass into premultiplied floats, one row of the source at a time.
    const std::size_t stride = static_cast<std::size_t>(size.width) * 4;
    // Already the target's width but still the source's height; the second pass shrinks the rows.
    std::vector<float> narrow(stride * static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* source =
            picture.pixels.data() + static_cast<std::size_t>(y) * picture.width * 4;
        float* out = narrow.data() + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < size.width; ++x) {
            const Span& span = columns[static_cast<std::size_t>(x)];
            float sum[4] = {0, 0, 0, 0};
            for (std::size_t i = 0; i < span.weights.size(); ++i) {
                const std::uint8_t* p = source + (span.first + i) * 4;
                const float alpha = p[3] / 255.0f;
                const float w = span.weights[i];
                // Colours are weighted by coverage and alpha, alpha by coverage alone, so the
                // second pass can divide it out again.
                sum[0] += w * p[0] * alpha;
                sum[1] += w * p[1] * alpha;
                sum[2] += w * p[2] * alpha;
                sum[3] += w * p[3];
            }
            std::copy(sum, sum + 4, out + static_cast<std::size_t>(x) * 4);
        }
    }

    std::vector<std::uint8_t> pixels(stride * static_cast<std::size_t>(size.height));
    for (int y = 0; y < size.height; ++y) {
        const Span& span = rows[static_cast<std::size_t>(y)];
        for (std::size_t x = 0; x < stride; x += 4) {
            float sum[4] = {0, 0, 0, 0};
            for (std::size_t i = 0; i < span.weights.size(); ++i) {
                const float* p = narrow.data() + (span.first + i) * stride + x;
                for (int c = 0; c < 4; ++c) {
                    sum[c] += span.weights[i] * p[c];
                }
            }
            std::uint8_t* out = pixels.data() + static_cast<std::size_t>(y) * stride + x;
            // Undoes the premultiplying. Opaque red averaged evenly with a transparent pixel sums
            // to 127.5 in both red and alpha; 127.5 / 0.5 gives red 255 with alpha 128, not a
            // darker red. With zero alpha there is nothing to divide by, so the colour becomes 0.
            const float alpha = sum[3] / 255.0f;
            for (int c = 0; c < 3; ++c) {
                out[c] = alpha > 0.0f ? ToByte(sum[c] / alpha) : 0;
            }
            out[3] = ToByte(sum[3]);
        }
    }
    return engine::Picture(size.width, size.height, std::move(pixels));
}

engine::Picture FlattenOnWhite(const engine::Picture& picture) {
    std::vector<std::uint8_t> pixels = picture.pixels;
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        const float alpha = pixels[i + 3] / 255.0f;
        for (std::size_t c = 0; c < 3; ++c) {
            // Black with alpha 51 is 0.2 opaque, so it becomes 255 * 0.8 = 204, a light grey.
            pixels[i + c] = ToByte(pixels[i + c] * alpha + 255.0f * (1.0f - alpha));
        }
        pixels[i + 3] = 255;
    }
    return engine::Picture(picture.width, picture.height, std::move(pixels));
}

}  // namespace backoffice
