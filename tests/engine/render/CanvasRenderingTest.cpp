/*
 * Draws canvases through the GL fixture and reads the screenshot back pixel by pixel. Each test
 * builds overlay canvases, puts text or images on them at known rectangles, takes one shot and
 * probes chosen columns and rows. Rectangles are given in pixels counted up from the bottom, while
 * screenshot rows count down from the top, so expected rows are converted by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Object.h"
#include "engine/render/RenderFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using rendertest::At;
using rendertest::Near;
using rendertest::Rgba;

// The background these tests compare against is the default clear colour, so it only matches while
// a test leaves the renderer's clear colour at its default.
const Rgba paper = rendertest::Bytes(engine::RenderSettings{}.clearColour);

// Rectangles from the canvas's bottom-left corner, which on an unscaled overlay are screen pixels.
engine::Object& Placed(engine::Engine& engine, engine::Object& parent, const char* name,
                       glm::vec2 min, glm::vec2 size) {
    // With both anchors and the pivot on bottom-left corners, the size delta is the plain size and
    // the position is the rectangle's own lower corner: {100, 100} with {200, 200} covers 100 to
    // 300 on both axes.
    engine::Object& o = engine.CreateChild(parent, name);
    engine::RectTransform& rt = engine::RectTransform::Of(o);
    rt.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rt.SetPivot({0.0f, 0.0f});
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(min);
    return o;
}

// The tolerance of 40 keeps pixels that are only faintly tinted, such as soft glyph edges, from
// counting as ink.
bool Ink(Rgba pixel) {
    return !Near(pixel, paper, 40);
}

// Columns with ink in one screenshot row (counted from the top), between x0 and x1.
int InkWidth(const engine::Picture& shot, int row, int x0, int x1) {
    int count = 0;
    // x1 is excluded, so 340 to 740 looks at 400 columns.
    for (int x = x0; x < x1; ++x) {
        count += Ink(At(shot, x, row)) ? 1 : 0;
    }
    return count;
}

class CanvasRenderingTest : public rendertest::GlTest {
protected:
    engine::Object& Overlay(const char* name, int sortingOrder = 0) {
        engine::Object& o = engine.CreateObject(name);
        o.AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
        return o;
    }
};

TEST_F(CanvasRenderingTest, TextLabelIsDrawnUprightInsideItsRectangle) {
    engine::Object& canvas = Overlay("Canvas");
    // Screen rectangle x 340..740, y 700..1300 from the bottom: rows 620..1220 from the top.
    auto* label = Placed(engine, canvas, "Label", {340.0f, 700.0f}, {400.0f, 600.0f})
                      .AddComponent<engine::Text>();
    label->text = "T";
    label->fontSize = 400.0f;
    label->horizontalAlignment = engine::HorizontalAlignment::Centre;
    label->verticalAlignment = engine::VerticalAlignment::Middle;

    const engine::Picture shot = Shot();
    ASSERT_TRUE(shot.Valid());

    // Starting values for an empty search: with no ink inside, bottom - top is negative and the
    // assertion below stops the test before the rows are used.
    int top = shot.height;
    int bottom = -1;
    int inkOutside = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            if (!Ink(At(shot, x, y))) {
                continue;
            }
            const bool inside = x >= 340 && x < 740 && y >= 620 && y < 1220;
            inkOutside += inside ? 0 : 1;
            if (inside) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    EXPECT_EQ(inkOutside, 0);
    ASSERT_GT(bottom - top, 100) << "the glyph is missing or tiny";

    // A "T": the bar across its top row band is much wider than the stem near its foot.
    const int height = bottom - top;
    // Rows are taken a little inside the glyph, clear of its soft edges: a height of 280 samples
    // 14 rows below the top and 28 above the foot. An upside-down T would swap the widths and
    // fail.
    const int bar = InkWidth(shot, top + height / 20, 340, 740);
    const int stem = InkWidth(shot, bottom - height / 10, 340, 740);
    EXPECT_GT(stem, 0);
    EXPECT_GT(bar, 3 * stem) << "bar " << bar << " px, stem " << stem << " px";
}

TEST_F(CanvasRenderingTest, OverlaysDrawBySortingOrderAndDisabledOnesNotAtAll) {
    // The front canvas is created first, so creation order alone would not put red over blue; the
    // sorting orders 5 and 1 have to.
    engine::Object& front = Overlay("Front", 5);
    engine::Object& back = Overlay("Back", 1);
    engine::Object& hidden = Overlay("Hidden", 9);
    const glm::vec4 red(1, 0, 0, 1);
    const glm::vec4 blue(0, 0, 1, 1);
    Placed(engine, front, "Red", {100.0f, 100.0f}, {200.0f, 200.0f})
        .AddComponent<engine::Image>()
        ->colour = red;
    Placed(engine, back, "Blue", {100.0f, 100.0f}, {400.0f, 200.0f})
        .AddComponent<engine::Image>()
        ->colour = blue;
    // Covers the whole surface with the highest order, so it would show at each probe below if the
    // disabled canvas were drawn.
    Placed(engine, hidden, "Green", {0.0f, 0.0f}, {1080.0f, 1920.0f})
        .AddComponent<engine::Image>()
        ->colour = glm::vec4(0, 1, 0, 1);
    hidden.GetComponent<engine::Canvas>()->SetEnabled(false);

    const engine::Picture shot = Shot();
    ASSERT_TRUE(shot.Valid());
    const int row = shot.height - 200;
    // Red spans x 100 to 300 and blue 100 to 500: 200 lies in both, 400 in blue alone and 800 in
    // neither.
    EXPECT_TRUE(Near(At(shot, 200, row), rendertest::red));
    EXPECT_TRUE(Near(At(shot, 400, row), rendertest::blue));
    EXPECT_TRUE(Near(At(shot, 800, row), paper));
}

}  // namespace
