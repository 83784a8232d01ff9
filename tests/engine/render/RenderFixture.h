#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/pictures/Picture.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "support/EngineFixture.h"

namespace rendertest {

using Rgba = glm::u8vec4;

inline const Rgba red{255, 0, 0, 255};
inline const Rgba green{0, 255, 0, 255};
inline const Rgba blue{0, 0, 255, 255};
inline const Rgba white{255, 255, 255, 255};

// A picture of `rows` x `columns` colours, rows listed from the top.
inline std::shared_ptr<const engine::Picture> Pixels(const std::vector<std::vector<Rgba>>& rows) {
    std::vector<std::uint8_t> rgba;
    for (const auto& row : rows) {
        for (const Rgba& c : row) {
            rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
        }
    }
    return std::make_shared<const engine::Picture>(static_cast<int>(rows.front().size()),
                                                   static_cast<int>(rows.size()), std::move(rgba));
}

// A pixel of a screenshot, counted from the top-left corner.
inline Rgba At(const engine::Picture& shot, int x, int yFromTop) {
    const auto i = (static_cast<std::size_t>(yFromTop) * shot.width + x) * 4;
    return {shot.pixels[i], shot.pixels[i + 1], shot.pixels[i + 2], shot.pixels[i + 3]};
}

inline Rgba Bytes(glm::vec4 colour) {
    return Rgba(glm::round(glm::clamp(colour, 0.0f, 1.0f) * 255.0f));
}

inline ::testing::AssertionResult Near(Rgba actual, Rgba expected, int tolerance = 3) {
    const glm::ivec4 gap = glm::abs(glm::ivec4(actual) - glm::ivec4(expected));
    if (gap.r <= tolerance && gap.g <= tolerance && gap.b <= tolerance && gap.a <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << ", "
           << int(actual.a) << "), expected (" << int(expected.r) << ", " << int(expected.g) << ", "
           << int(expected.b) << ", " << int(expected.a) << ") within " << tolerance;
}

// An axis-aligned rectangle of two triangles in a draw list, with one item of its own.
inline void AddRect(engine::DrawList& list, glm::vec2 min, glm::vec2 max,
                    std::shared_ptr<const engine::Picture> texture = nullptr, Rgba colour = white,
                    const engine::Rect* clip = nullptr) {
    const auto base = static_cast<std::uint32_t>(list.vertices.size());
    const auto first = static_cast<std::uint32_t>(list.indices.size());
    list.vertices.push_back({{min.x, min.y, 0.0f}, {0.0f, 0.0f}, colour});
    list.vertices.push_back({{max.x, min.y, 0.0f}, {1.0f, 0.0f}, colour});
    list.vertices.push_back({{max.x, max.y, 0.0f}, {1.0f, 1.0f}, colour});
    list.vertices.push_back({{min.x, max.y, 0.0f}, {0.0f, 1.0f}, colour});
    list.indices.insert(list.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    engine::DrawItem item;
    item.texture = std::move(texture);
    item.firstIndex = first;
    item.indexCount = 6;
    if (clip != nullptr) {
        item.clipped = true;
        item.clip = *clip;
    }
    list.items.push_back(std::move(item));
}

// An Engine whose renderer draws with the null backend; see GlTest for pixels.
class RenderTest : public testsupport::EngineTest {
protected:
    engine::Renderer& renderer() { return engine.Service<engine::Renderer>(); }

    // A main camera at `position`, looking along +z.
    engine::Camera& AddCamera(glm::vec3 position = glm::vec3(0.0f)) {
        engine::Object& o = engine.CreateObject("camera");
        o.transform.SetLocalPosition(position);
        auto* camera = o.AddComponent<engine::Camera>();
        camera->isMainCamera = true;
        return *camera;
    }

    engine::Object& Place(const char* name, glm::vec3 position, glm::vec3 scale = glm::vec3(1)) {
        engine::Object& o = engine.CreateObject(name);
        o.transform.SetLocalPosition(position);
        o.transform.SetLocalScale(scale);
        return o;
    }

    // Runs one frame and reads it back.
    engine::Picture Shot() {
        Step();
        return renderer().Screenshot();
    }
};

// The same with pixels: an offscreen GL surface, 1080x1920 unless a test asks for another size.
// Skips only when this machine can make no GL context at all.
class GlTest : public RenderTest {
protected:
    void SetUp() override {
        const glm::ivec2 size = SurfaceSize();
        std::string error;
        if (!renderer().OpenWindow(
                engine::WindowOptions{.offscreen = true, .width = size.x, .height = size.y},
                &error)) {
            GTEST_SKIP() << "no OpenGL context can be made here: " << error;
        }
    }

    virtual glm::ivec2 SurfaceSize() const {
        return {engine::Screen::designWidth, engine::Screen::designHeight};
    }
};

}  // namespace rendertest
