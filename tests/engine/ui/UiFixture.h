/*
 * Helpers for UI tests: builders that make canvases, rectangles and images in a running engine,
 * and comparisons with a tolerance that print both values when they fail. The builders rest on
 * each other: an image starts as a rectangle, which is a child object set up by Place. UiTest
 * suits tests that make their own canvases, while CanvasTest makes one with the default settings
 * before each test. The references handed out pass no ownership to the test.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Rect.h"
#include "engine/pictures/Picture.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace uitest {

inline std::string Show(glm::vec2 v) {
    std::ostringstream out;
    out << '(' << v.x << ", " << v.y << ')';
    return out.str();
}

// The tolerance holds for x and y separately and is inclusive, so with 0.001 an offset of (0.0009,
// 0.0009) passes although its length is greater than 0.001. A NaN in either value fails, because a
// comparison with NaN is false.
inline ::testing::AssertionResult Near(glm::vec2 actual, glm::vec2 expected,
                                       float tolerance = 1e-3f) {
    if (std::abs(actual.x - expected.x) <= tolerance &&
        std::abs(actual.y - expected.y) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got " << Show(actual) << ", expected " << Show(expected);
}

// The corner and the size are compared on their own, and the message gives both rectangles in full
// whichever part differs.
inline ::testing::AssertionResult Near(const engine::Rect& actual, const engine::Rect& expected,
                                       float tolerance = 1e-3f) {
    const auto a = Near(actual.min(), expected.min(), tolerance);
    const auto b = Near(actual.size(), expected.size(), tolerance);
    if (a && b) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got rect at " << Show(actual.min()) << " size " << Show(actual.size())
           << ", expected at " << Show(expected.min()) << " size " << Show(expected.size());
}

// An opaque white picture of the given size.
inline std::shared_ptr<const engine::Picture> SolidPicture(int width = 2, int height = 2) {
    // Four bytes a pixel, all 255, so the default 2 x 2 picture holds 16 bytes.
    return std::make_shared<const engine::Picture>(
        width, height,
        std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4), 255));
}

// An Engine with helpers that build UI: rectangles are placed from their parent's bottom-left
// corner, so on an unscaled overlay canvas they are screen pixels.
class UiTest : public testsupport::EngineTest {
protected:
    engine::Canvas& MakeCanvas(const char* name = "Canvas", int sortingOrder = 0,
                               engine::RenderMode mode = engine::RenderMode::ScreenSpaceOverlay) {
        auto* canvas = engine.CreateObject(name).AddComponent<engine::Canvas>(mode);
        canvas->sortingOrder = sortingOrder;
        return *canvas;
    }

    // With both anchors on one point the size delta is the whole size and doesn't follow the
    // parent's. With the pivot in the rectangle's own bottom-left corner the anchored position is
    // its minimum. For {50, 50, 600, 200} the rectangle runs from (50, 50) to (650, 250).
    static engine::RectTransform& Place(engine::Object& o, const engine::Rect& r) {
        engine::RectTransform& rt = engine::RectTransform::Of(o);
        rt.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        rt.SetPivot({0.0f, 0.0f});
        rt.SetSizeDelta(r.size());
        rt.SetAnchoredPosition(r.min());
        return rt;
    }

    // The object gets its parent before it is placed, since the anchors refer to the parent's
    // rectangle.
    engine::Object& MakeRect(engine::Object& parent, const char* name, const engine::Rect& r) {
        engine::Object& o = engine.CreateChild(parent, name);
        Place(o, r);
        return o;
    }

    engine::Image& MakeImage(engine::Object& parent, const char* name, const engine::Rect& r,
                             glm::vec4 colour = glm::vec4(1.0f)) {
        auto* image = MakeRect(parent, name, r).AddComponent<engine::Image>();
        image->colour = colour;
        return *image;
    }
};

// A UiTest with one overlay canvas, drawn into a fresh list on demand.
class CanvasTest : public UiTest {
protected:
    // A derived test that overrides SetUp again has to call this one, or the canvas pointer stays
    // null and Build dereferences it.
    void SetUp() override { canvas = &MakeCanvas(); }

    engine::DrawList Build() {
        engine::DrawList list;
        canvas->BuildDrawList(list);
        return list;
    }

    engine::Canvas* canvas = nullptr;
};

}  // namespace uitest
