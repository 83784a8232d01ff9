// The restaurant's camera as a player drives it: a tap on a table zooms in, the back key and the
// HUD's whole-room control zoom out, and a tap on the HUD never reaches the room behind it.
// Every table, slid into view, is reached by a tap.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include <glm/glm.hpp>

#include "content/Content.h"
#include "engine/core/Object.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputService.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderFixture.h"
#include "engine/ui/RectTransform.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraTableZoom.h"
#include "game/camera/PlayerSliding.h"
#include "game/camera/ZoomSpot.h"
#include "game/input/LayerMasks.h"
#include "game/shift/autoplay/ScreenPoints.h"
#include "game/shift/customers/ResturantManager.h"
#include "game/shift/customers/Table.h"

namespace {

using engine::Object;

// Walks the path down from root one child name at a time, taking the first child whose name
// matches. "SafeArea/HUD/Served" looks for SafeArea under root, then HUD inside it, then Served. A
// name with no match gives null and ends the walk; an empty path gives root itself.
Object* Descendant(Object& root, std::string_view path) {
    Object* at = &root;
    while (!path.empty() && at != nullptr) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        Object* next = nullptr;
        for (std::size_t i = 0; i < at->childCount() && next == nullptr; ++i) {
            if (at->GetChild(i)->name == name) {
                next = at->GetChild(i);
            }
        }
        at = next;
        // The last name has no slash after it, so the path must be emptied by hand to end the
        // loop. npos + 1 wraps to 0, which would leave the same name in place to be looked for
        // again beneath the object just found.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at;
}

class RestaurantCameraTest : public rendertest::RenderTest {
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

    // The press and the release go out in separate frames, as a real finger's would, and both
    // carry finger 0 so that they belong to the same touch.
    void Tap(glm::vec2 at) {
        Queue(engine::InputEvent::Finger(engine::InputEventType::FingerDown, 0, at));
        Step();
        Queue(engine::InputEvent::Finger(engine::InputEventType::FingerUp, 0, at));
        Step();
    }

    // A point with no place on the screen stops the test at value() instead of sending a tap
    // somewhere arbitrary.
    static glm::vec2 ScreenOf(glm::vec3 world) { return ScreenPoints::Of(world).value(); }

    // The middle of a HUD control, in screen pixels.
    glm::vec2 HudControl(std::string_view path) {
        Object* control = Descendant(*engine.FindObject("GameUI"), path);
        EXPECT_NE(control, nullptr) << path;
        return ScreenPoints::Of(*control->GetComponent<engine::RectTransform>()).value();
    }

    ZoomSpot* TableSpot() { return engine.FindObject("Table0")->GetComponent<ZoomSpot>(); }
};

// The way in is checked by the chosen spot and by where the camera ends up, the way out by the
// spot being cleared and the sliding overview having control again.
TEST_F(RestaurantCameraTest, ATapOnATableZoomsInAndTheBackKeyZoomsOut) {
    ZoomSpot* spot = TableSpot();
    ASSERT_NE(spot, nullptr);
    Tap(ScreenOf(engine.FindObject("Table0")->transform.position()));
    ASSERT_EQ(CameraTableZoom::currentZoomSpot.Get(), spot);
    // The camera travels over many frames, so its position means nothing for this check until the
    // move has had time to end.
    Step(70);
    const glm::vec3 pose = Descendant(spot->object(), "ZoomPoint")->transform.position();
    EXPECT_LT(glm::distance(engine::Camera::main()->object().transform.position(), pose), 0.01f);

    Queue(engine::InputEvent::KeyPress(engine::Key::Escape));
    Step();
    EXPECT_FALSE(CameraTableZoom::currentZoomSpot);
    EXPECT_EQ(CameraManager::instance->currentController(), PlayerSliding::instance.Get());
}

// The room is zoomed in first, so that a tap leaking through the HUD would have a close-up to
// disturb.
TEST_F(RestaurantCameraTest, TheHudsWholeRoomControlZoomsOutAndATapOnTheHudStaysOffTheRoom) {
    Tap(ScreenOf(engine.FindObject("Table0")->transform.position()));
    ASSERT_EQ(CameraTableZoom::currentZoomSpot.Get(), TableSpot());
    Step(70);

    // The served counter lies over the room: tapping it must not zoom or slide anything.
    Tap(HudControl("SafeArea/HUD/Served"));
    EXPECT_EQ(CameraTableZoom::currentZoomSpot.Get(), TableSpot());

    Tap(HudControl("SafeArea/HUD/ZoomOutButton"));
    EXPECT_FALSE(CameraTableZoom::currentZoomSpot);
    EXPECT_EQ(CameraManager::instance->currentController(), PlayerSliding::instance.Get());
}

TEST_F(RestaurantCameraTest, ATapOnEachTableSlidIntoViewZoomsOntoThatTable) {
    const auto& tables = ResturantManager::instance->tables;
    ASSERT_GE(tables.size(), 4u);
    PlayerSliding& sliding = *PlayerSliding::instance;
    for (const auto& entry : tables) {
        const Table& table = *entry;
        SCOPED_TRACE(table.object().name);
        // A table beyond the slide's limits is viewed from the nearest limit: with limits of -2
        // and 2, a table at x = 3 is viewed from 2.
        sliding.currentPosition.x = std::clamp(table.object().transform.position().x,
                                               sliding.minMovementPoint, sliding.maxMovementPoint);
        Step(70);
        // The point is worked out only after the slide has settled, since a screen position holds
        // just for the camera pose it was computed from.
        const auto at = ScreenPoints::Pressable(table.object(), LayerMasks::clickableMask);
        ASSERT_TRUE(at.has_value()) << "out of reach from the overview";
        Tap(*at);
        ASSERT_TRUE(table.zoomSpot);
        EXPECT_EQ(CameraTableZoom::currentZoomSpot.Get(), table.zoomSpot.Get());
        Queue(engine::InputEvent::KeyPress(engine::Key::Escape));
        Step();
        // Each turn starts from the overview. If the back key failed here, the remaining tables
        // would be tapped from the wrong view, so the test stops.
        ASSERT_EQ(CameraManager::instance->currentController(), &sliding);
    }
}

}  // namespace
