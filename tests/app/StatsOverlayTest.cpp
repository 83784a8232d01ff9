/*
 * Steps the engine until the renderer publishes a new summary, then checks the overlay's text and
 * the geometry of its panel. The order matters: a summary appears after a frame is drawn, so the
 * overlay needs one more Step before it shows it.
 */
#include "app/StatsOverlay.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "support/EngineFixture.h"

namespace {

class StatsOverlayTest : public testsupport::EngineTest {
protected:
    engine::Renderer& renderer() { return engine.Service<engine::Renderer>(); }

    // The renderer summarises after drawing; the panel shows that from the next frame on.
    void StepToNextSummary() {
        const std::uint64_t before = renderer().statsSummaryCount();
        // The limit of 120 frames turns a summary that never comes into a failed check instead of
        // an endless loop.
        for (int frame = 0; frame < 120 && renderer().statsSummaryCount() == before; ++frame) {
            Step();
        }
        ASSERT_GT(renderer().statsSummaryCount(), before);
    }

    static engine::Rect Bounds(const engine::DrawList& list) {
        // The corners start inside out, far beyond any screen position, so the first vertex
        // replaces both.
        glm::vec2 low(1e9f), high(-1e9f);
        for (const engine::DrawVertex& v : list.vertices) {
            low = glm::min(low, glm::vec2(v.position));
            high = glm::max(high, glm::vec2(v.position));
        }
        return engine::Rect::FromMinMax(low, high);
    }
};

TEST_F(StatsOverlayTest, ShowsEachSecondsSummaryIncludingItsOwnDrawCalls) {
    app::StatsOverlay overlay(engine);
    StepToNextSummary();
    EXPECT_TRUE(overlay.text().empty());
    EXPECT_EQ(renderer().stats().drawCalls, 0);

    Step();  // an empty scene: the first summary counts nothing
    // The leading space keeps a count such as 10 from matching.
    EXPECT_NE(overlay.text().find(" 0 draw calls"), std::string::npos) << overlay.text();
    EXPECT_EQ(renderer().stats().drawCalls, 2);  // the box, then the glyphs

    // The frames of this second summary were drawn with the panel in them, so it reports the
    // panel's own two calls.
    StepToNextSummary();
    Step();
    EXPECT_NE(overlay.text().find(" 2 draw calls"), std::string::npos) << overlay.text();
    EXPECT_NE(overlay.text().find("fps"), std::string::npos);
    EXPECT_NE(overlay.text().find("frame "), std::string::npos);
}

TEST_F(StatsOverlayTest, SitsInTheTopLeftCornerAtTheScreensScale) {
    app::StatsOverlay overlay(engine);
    StepToNextSummary();
    Step();
    const engine::DrawList& panel = overlay.drawList();
    ASSERT_GE(panel.items.size(), 2u);
    EXPECT_EQ(panel.items.front().texture, nullptr);  // the box under the text
    EXPECT_NE(panel.items.back().texture, nullptr);
    const engine::Rect full = Bounds(panel);
    EXPECT_NEAR(full.x, 16.0f, 0.5f);
    // Here y grows upwards, so the top edge is the largest y, 16 below the design height.
    EXPECT_NEAR(full.max().y, engine::Screen::designHeight - 16.0f, 0.5f);
    EXPECT_LT(full.width, engine::Screen::designWidth * 0.9f);

    // Half the design size halves the panel too: the margin of 16 becomes 8, and the width may
    // stray from half by a twentieth of the full width.
    engine::Screen::SetResolution(540, 960);  // a small window
    Step();
    const engine::Rect small = Bounds(overlay.drawList());
    EXPECT_NEAR(small.x, 8.0f, 0.5f);
    EXPECT_NEAR(small.max().y, 960.0f - 8.0f, 0.5f);
    EXPECT_NEAR(small.width, full.width / 2.0f, full.width * 0.05f);
}

}  // namespace
