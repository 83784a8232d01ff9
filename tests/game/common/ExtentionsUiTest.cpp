/*
 * Checks the Extentions setters that change one component of a UI value, on live engine objects.
 * Each test sets a single component and then compares the neighbouring values, so a setter that
 * rebuilt the whole vector from defaults would fail.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/common/Extentions.h"
#include "support/EngineFixture.h"

namespace {

class ExtentionsUiTest : public testsupport::EngineTest {
protected:
    // Builds a rect under a sized parent with a different number in each part of its size and
    // position, so that a mixed-up x and y, or size and position, shows in the comparisons. The
    // reference points into an object held by the engine.
    engine::RectTransform& MakeRect() {
        engine::Object& parent = engine.CreateObject("parent");
        engine::RectTransform::Of(parent).SetSizeDelta({400.0f, 300.0f});
        engine::Object& o = engine.CreateObject("rect");
        o.SetParent(&parent, false);
        engine::RectTransform& rect = engine::RectTransform::Of(o);
        // Off-centre anchors and pivot, so the anchored position is not the local position.
        rect.SetAnchors({0.0f, 0.25f}, {0.5f, 0.25f});
        rect.SetPivot({0.0f, 1.0f});
        rect.SetSizeDelta({30.0f, 40.0f});
        rect.SetAnchoredPosition({7.0f, -9.0f});
        return rect;
    }
};

TEST_F(ExtentionsUiTest, SetAnchoredYKeepsXAndTheSize) {
    engine::RectTransform& rect = MakeRect();
    Extentions::SetAnchoredY(rect, 25.0f);
    EXPECT_EQ(rect.anchoredPosition(), glm::vec2(7.0f, 25.0f));
    EXPECT_EQ(rect.sizeDelta(), glm::vec2(30.0f, 40.0f));
    EXPECT_EQ(rect.anchorMin(), glm::vec2(0.0f, 0.25f));
}

TEST_F(ExtentionsUiTest, SetSizeDeltaYKeepsXAndThePosition) {
    engine::RectTransform& rect = MakeRect();
    Extentions::SetSizeDeltaY(rect, 90.0f);
    EXPECT_EQ(rect.sizeDelta(), glm::vec2(30.0f, 90.0f));
    EXPECT_EQ(rect.anchoredPosition(), glm::vec2(7.0f, -9.0f));
}

TEST_F(ExtentionsUiTest, SetAlphaKeepsTheColour) {
    auto* image = engine.CreateObject("image").AddComponent<engine::Image>();
    image->colour = {0.1f, 0.2f, 0.3f, 0.4f};
    // Given an alpha other than the colour's, so a write to the wrong field is noticed.
    image->tint = {0.5f, 0.5f, 0.5f, 0.5f};
    Extentions::SetAlpha(*image, 0.75f);
    EXPECT_EQ(image->colour, glm::vec4(0.1f, 0.2f, 0.3f, 0.75f));
    EXPECT_EQ(image->tint, glm::vec4(0.5f)) << "the tint belongs to controls";
}

}  // namespace
