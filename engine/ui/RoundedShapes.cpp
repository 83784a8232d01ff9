#include "engine/ui/RoundedShapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/pictures/Picture.h"

namespace engine {
namespace {

// A clear pixel round each shape keeps its antialiased edge inside its slices, and a gap
// between the slices keeps filtering from mixing neighbours.
constexpr int inset = 1;
constexpr int middle = 4;
constexpr int gap = 4;
constexpr int shapeSize = 2 * (RoundedShapes::radius + inset) + middle;
constexpr int shadowSize = shapeSize + 2 * RoundedShapes::shadowReach;

// Signed distance from a pixel centre to a rounded rectangle (negative inside).
float RoundedDistance(glm::vec2 p, glm::vec2 centre, glm::vec2 halfSize, float radius) {
    const glm::vec2 q = glm::abs(p - centre) - (halfSize - radius);
    return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Coverage(float distance) {
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

struct Sheet {
    int width;
    int height;
    std::vector<std::uint8_t> rgba;

    // Fills the size x size square at (x, y) (from the top-left) with white of alpha alpha(d),
    // d the distance to the shape centred in the square, `margin` pixels in from its edges.
    template <class Alpha>
    void Draw(int x, int y, int size, int margin, Alpha alpha) {
        const glm::vec2 centre(static_cast<float>(size) * 0.5f);
        const glm::vec2 halfSize(static_cast<float>(size) * 0.5f - static_cast<float>(margin));
        for (int row = 0; row < size; ++row) {
            for (int column = 0; column < size; ++column) {
                const glm::vec2 p(static_cast<float>(column) + 0.5f,
                                  static_cast<float>(row) + 0.5f);
                const float d = RoundedDistance(p, centre, halfSize, RoundedShapes::radius);
                const auto i = (static_cast<std::size_t>(y + row) * width + (x + column)) * 4;
                rgba[i + 3] = static_cast<std::uint8_t>(std::lround(alpha(d) * 255.0f));
            }
        }
    }
};

PictureSlices Slices(int x, int y, int size, float border) {
    return {{static_cast<float>(x), static_cast<float>(y), static_cast<float>(size),
             static_cast<float>(size)},
            glm::vec4(border)};
}

RoundedShapes Make() {
    const int outlinedX = gap + shapeSize + gap;
    const int shadowX = outlinedX + shapeSize + gap;
    Sheet sheet{shadowX + shadowSize + gap, gap + shadowSize + gap, {}};
    // White everywhere, also where clear, so filtering never darkens an edge.
    sheet.rgba.assign(static_cast<std::size_t>(sheet.width * sheet.height * 4), 255);
    for (std::size_t i = 3; i < sheet.rgba.size(); i += 4) {
        sheet.rgba[i] = 0;
    }

    sheet.Draw(gap, gap, shapeSize, inset, Coverage);
    sheet.Draw(outlinedX, gap, shapeSize, inset, [](float d) {
        return Coverage(d) - Coverage(d + static_cast<float>(RoundedShapes::outlineWidth));
    });
    // A Gaussian blur of the edge: erfc of the distance; at the reach it has faded to nothing.
    const float sigma = static_cast<float>(RoundedShapes::shadowReach) / 3.0f;
    sheet.Draw(shadowX, gap, shadowSize, inset + RoundedShapes::shadowReach,
               [sigma](float d) { return 0.5f * std::erfc(d / (sigma * std::sqrt(2.0f))); });

    RoundedShapes shapes;
    const float border = RoundedShapes::radius + inset;
    shapes.filled = Slices(gap, gap, shapeSize, border);
    shapes.outlined = Slices(outlinedX, gap, shapeSize, border);
    shapes.shadow = Slices(shadowX, gap, shadowSize, border + RoundedShapes::shadowReach);
    shapes.picture =
        std::make_shared<const Picture>(sheet.width, sheet.height, std::move(sheet.rgba));
    return shapes;
}

}  // namespace

const RoundedShapes& RoundedShapes::Shared() {
    static const RoundedShapes shapes = Make();
    return shapes;
}

void MakeRounded(Image& image, float radius, RoundedStyle style) {
    const RoundedShapes& shapes = RoundedShapes::Shared();
    image.picture = shapes.picture;
    image.type = ImageType::Sliced;
    image.slices = style == RoundedStyle::Outlined ? shapes.outlined : shapes.filled;
    image.borderScale = radius / static_cast<float>(RoundedShapes::radius);
}

void AddRoundedShadow(Image& image, glm::vec2 offset, glm::vec4 colour) {
    const RoundedShapes& shapes = RoundedShapes::Shared();
    image.shadow.slices = shapes.shadow;
    image.shadow.reach = static_cast<float>(RoundedShapes::shadowReach);
    image.shadow.offset = offset;
    image.shadow.colour = colour;
}

}  // namespace engine
