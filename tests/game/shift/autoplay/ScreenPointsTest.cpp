// Where the built-in player puts its finger: a point of an object that a press reaches first,
// best with nothing behind it, and free space for a slide.
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/ui/RectTransform.h"
#include "game/input/LayerMasks.h"
#include "game/input/TouchScene.h"
#include "game/shift/autoplay/ScreenPoints.h"

namespace {

class ScreenPointsTest : public touchtest::TouchScene {
protected:
    ScreenPointsTest() {
        // A box in front of the screen's middle (about 290-790 px across) and a wider one
        // further away (about 450-1020 px), whose middle the front one hides.
        front = &Box("Front", LayerMasks::guiLayerIndex, {540, 960}, 10.0f);
        front->transform.SetLocalScale({3.0f, 1.0f, 1.0f});
        back = &Box("Back", LayerMasks::guiLayerIndex, {733, 960}, 20.0f);
        back->transform.SetLocalScale({6.8f, 2.0f, 1.0f});
        Step();
    }

    engine::Object* front = nullptr;
    engine::Object* back = nullptr;
};

TEST_F(ScreenPointsTest, APressReachesTheObjectFirstAndBestWithNothingBehind) {
    const int mask = LayerMasks::clickableMask;
    const auto atFront = ScreenPoints::Pressable(*front, mask);
    ASSERT_TRUE(atFront);
    EXPECT_EQ(ScreenPoints::FirstHit(*atFront, mask), front);
    // Its middle has the back box behind it; the point found has nothing.
    front->GetComponent<engine::BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(ScreenPoints::FirstHit(*atFront, mask), nullptr);
    front->GetComponent<engine::BoxCollider>()->SetEnabled(true);

    EXPECT_EQ(ScreenPoints::FirstHit(*ScreenPoints::Of(*back), mask), front);
    const auto atBack = ScreenPoints::Pressable(*back, mask);
    ASSERT_TRUE(atBack);
    EXPECT_EQ(ScreenPoints::FirstHit(*atBack, mask), back);

    // Moved wholly behind the front box, it cannot be pressed.
    back->transform.SetLocalScale({0.5f, 0.5f, 1.0f});
    back->transform.SetPosition(camera->ScreenToWorldPoint({540, 960, 20.0f}));
    EXPECT_FALSE(ScreenPoints::Pressable(*back, mask));
}

TEST_F(ScreenPointsTest, FreeSpaceIsNearThePreferredPointButOffEveryObject) {
    const auto free = ScreenPoints::Empty({0.5f, 0.5f}, LayerMasks::clickableMask);
    ASSERT_TRUE(free);
    EXPECT_EQ(ScreenPoints::FirstHit(*free, LayerMasks::clickableMask), nullptr);
    EXPECT_LT(glm::distance(*free, glm::vec2{540, 960}), 0.4f * 1920.0f);
    EXPECT_EQ(ScreenPoints::Empty({0.5f, 0.9f}, LayerMasks::clickableMask),
              glm::vec2(540, 0.9f * 1920));
}

TEST_F(ScreenPointsTest, AControlIsTouchedWhereNothingDrawnOverItCovers) {
    // A 400 x 200 control at (100, 100) and a card over its middle half.
    engine::Object& panel = UiPanel({{100, 100, 400, 200}, {200, 100, 200, 200}});
    const auto* control = panel.GetChild(0)->GetComponent<engine::RectTransform>();
    const auto* card = panel.GetChild(1)->GetComponent<engine::RectTransform>();
    Step();
    const auto alone = ScreenPoints::Uncovered(*control, {});
    ASSERT_TRUE(alone);
    EXPECT_EQ(*alone, glm::vec2(300, 200));
    const engine::RectTransform* covers[] = {card};
    const auto free = ScreenPoints::Uncovered(*control, covers);
    ASSERT_TRUE(free);
    EXPECT_TRUE(free->x < 200 || free->x > 400) << free->x;
    EXPECT_GE(free->x, 100);
    EXPECT_LE(free->x, 500);
    // Wholly covered, it cannot be touched.
    const engine::RectTransform* all[] = {control};
    EXPECT_FALSE(ScreenPoints::Uncovered(*control, all));
}

}  // namespace
