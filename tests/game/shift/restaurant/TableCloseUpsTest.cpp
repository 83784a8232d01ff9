// Every table of the shipped GameScene as a player reaches it: slid into view, a tap on the
// table zooms onto that table, and the back key returns to the overview.
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/glm.hpp>

#include "content/Content.h"
#include "engine/core/Object.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputService.h"
#include "engine/render/RenderFixture.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraTableZoom.h"
#include "game/camera/PlayerSliding.h"
#include "game/camera/ZoomSpot.h"
#include "game/input/LayerMasks.h"
#include "game/shift/autoplay/ScreenPoints.h"
#include "game/shift/customers/ResturantManager.h"
#include "game/shift/customers/Table.h"

namespace {

class TableCloseUpsTest : public rendertest::RenderTest {
protected:
    void SetUp() override {
        renderer();
        content::RegisterContent(engine);
        engine.LoadScene("GameScene");
        Step(2);
    }

    static void Queue(engine::InputEvent event) {
        engine::InputService::Current().Queue(std::move(event));
    }

    void Settle() { Step(static_cast<int>(CameraManager::maxTransitionTime / dt) + 2); }

    // The overview slid to show `x` in the middle, as far as its bounds let it.
    void OverviewAt(float x) {
        PlayerSliding& sliding = *PlayerSliding::instance;
        sliding.currentPosition.x =
            std::clamp(x, sliding.minMovementPoint, sliding.maxMovementPoint);
        Settle();
    }
};

TEST_F(TableCloseUpsTest, ATapOnEachTableZoomsOntoThatTable) {
    const auto& tables = ResturantManager::instance->tables;
    ASSERT_GE(tables.size(), 4u);
    for (const auto& entry : tables) {
        const Table& table = *entry;
        SCOPED_TRACE(table.object().name);
        OverviewAt(table.object().transform.position().x);
        const auto at = ScreenPoints::Pressable(table.object(), LayerMasks::clickableMask);
        ASSERT_TRUE(at.has_value()) << "out of reach from the overview";
        Queue(engine::InputEvent::Finger(engine::InputEventType::FingerDown, 0, *at));
        Step();
        Queue(engine::InputEvent::Finger(engine::InputEventType::FingerUp, 0, *at));
        Step();
        ASSERT_TRUE(table.zoomSpot);
        EXPECT_EQ(CameraTableZoom::currentZoomSpot.Get(), table.zoomSpot.Get());
        Queue(engine::InputEvent::KeyPress(engine::Key::Escape));
        Step();
        ASSERT_EQ(CameraManager::instance->currentController(), PlayerSliding::instance.Get());
    }
}

}  // namespace
