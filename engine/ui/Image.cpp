#include "engine/ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>

#include "engine/core/Object.h"
#include "engine/pictures/Picture.h"
#include "engine/ui/GraphicMesh.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

// The picture's sprite rectangle in pixels; an empty one means the whole texture.
PixelRect SpriteRect(const Picture& picture) {
    if (picture.rect.width > 0.0f && picture.rect.height > 0.0f) {
        return picture.rect;
    }
    return {0.0f, 0.0f, static_cast<float>(picture.width), static_cast<float>(picture.height)};
}

// Texture coordinates of the sprite's bottom-left and top-right corners; (0, 0) is the
// texture's bottom-left corner, while the sprite rectangle counts from the top-left.
std::pair<glm::vec2, glm::vec2> SpriteUv(const Picture& picture) {
    const PixelRect r = SpriteRect(picture);
    const auto w = static_cast<float>(picture.width);
    const auto h = static_cast<float>(picture.height);
    return {{r.x / w, 1.0f - (r.y + r.height) / h}, {(r.x + r.width) / w, 1.0f - r.y / h}};
}

Rect FitAspect(const Rect& r, float aspect) {
    if (r.width <= 0.0f || r.height <= 0.0f || aspect <= 0.0f) {
        return r;
    }
    if (r.width / r.height > aspect) {
        const float width = r.height * aspect;
        return {r.x + (r.width - width) * 0.5f, r.y, width, r.height};
    }
    const float height = r.width / aspect;
    return {r.x, r.y + (r.height - height) * 0.5f, r.width, height};
}

float WrapDegrees(float degrees) {
    const float r = std::fmod(degrees, 360.0f);
    return r < 0.0f ? r + 360.0f : r;
}

// The point of the square [-1, 1]² boundary in the direction `degrees` (0 = right, 90 = up).
glm::vec2 SquareBoundary(float degrees) {
    const float radians = glm::radians(degrees);
    glm::vec2 direction(std::cos(radians), std::sin(radians));
    // cos(90°) comes out as a hair off zero; the edge midpoints must be exact.
    for (int i = 0; i < 2; ++i) {
        direction[i] = std::abs(direction[i]) < 1e-6f ? 0.0f : direction[i];
    }
    return direction / std::max(std::abs(direction.x), std::abs(direction.y));
}

void AddRadialFill(GraphicMesh& mesh, const Rect& r, glm::vec2 uvMin, glm::vec2 uvMax,
                   glm::u8vec4 colour, float amount, FillOrigin origin, bool clockwise) {
    constexpr std::array<float, 4> originDegrees = {-90.0f, 0.0f, 90.0f, 180.0f};
    const float start = originDegrees[static_cast<std::size_t>(origin)];
    const float sweep = amount * 360.0f;
    const float turn = clockwise ? -1.0f : 1.0f;

    // The wedge's outline on the square: its start, the corners it passes, its end.
    struct Corner {
        float along;
        glm::vec2 point;
    };
    std::array<Corner, 4> passed{};
    std::size_t passedCount = 0;
    constexpr std::array<std::pair<float, glm::vec2>, 4> corners = {{
        {45.0f, {1.0f, 1.0f}},
        {135.0f, {-1.0f, 1.0f}},
        {225.0f, {-1.0f, -1.0f}},
        {315.0f, {1.0f, -1.0f}},
    }};
    for (const auto& [degrees, point] : corners) {
        const float along = WrapDegrees((degrees - start) * turn);
        if (along > 0.0f && along < sweep) {
            std::size_t i = passedCount++;
            for (; i > 0 && passed[i - 1].along > along; --i) {
                passed[i] = passed[i - 1];
            }
            passed[i] = {along, point};
        }
    }

    const auto vertex = [&](glm::vec2 unit) {
        const glm::vec2 t = (unit + 1.0f) * 0.5f;
        return mesh.AddVertex(r.min() + r.size() * t, glm::mix(uvMin, uvMax, t), colour);
    };
    const std::uint32_t centre = vertex({0.0f, 0.0f});
    std::uint32_t previous = vertex(SquareBoundary(start));
    for (std::size_t i = 0; i < passedCount; ++i) {
        const std::uint32_t next = vertex(passed[i].point);
        mesh.AddTriangle(centre, previous, next);
        previous = next;
    }
    mesh.AddTriangle(centre, previous, vertex(SquareBoundary(start + turn * sweep)));
}

}  // namespace

void Image::PopulateMesh(GraphicMesh& mesh) {
    const Picture* shown = picture.get();
    if (shown != nullptr && !shown->Valid()) {
        if (!reportedBadInput) {
            reportedBadInput = true;
            Log::Error("Image '" + object().name +
                       "': its picture has no valid pixels; drawing the plain colour instead");
        }
        shown = nullptr;
    }
    if (type == ImageType::Filled && !std::isfinite(fillAmount)) {
        if (!reportedBadInput) {
            reportedBadInput = true;
            Log::Error("Image '" + object().name + "': fillAmount " + std::to_string(fillAmount) +
                       " is not a number; nothing is drawn until it is");
        }
        return;
    }

    Rect r = mesh.rect();
    glm::vec2 uvMin(0.0f);
    glm::vec2 uvMax(1.0f);
    if (shown != nullptr) {
        std::tie(uvMin, uvMax) = SpriteUv(*shown);
        if (preserveAspect) {
            const PixelRect sprite = SpriteRect(*shown);
            r = FitAspect(r, sprite.width / sprite.height);
        }
        mesh.SetTexture(picture);
    }
    const glm::u8vec4 tinted = VertexColour();
    const float amount = type == ImageType::Filled ? std::clamp(fillAmount, 0.0f, 1.0f) : 1.0f;
    if (amount <= 0.0f) {
        return;
    }
    if (amount >= 1.0f) {
        mesh.AddQuad(r, uvMin, uvMax, tinted);
        return;
    }
    AddRadialFill(mesh, r, uvMin, uvMax, tinted, amount, fillOrigin, fillClockwise);
}

}  // namespace engine
