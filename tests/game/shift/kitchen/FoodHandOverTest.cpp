// Plates through the real pointer path (engine input -> UnitTouchController -> DraggableFood):
// from the pass to the tray, between places, and what a full pass or a taken place does.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/shift/kitchen/KitchenScene.h"
#include "game/shift/kitchen/OneShotTriggers.h"
#include "game/shift/kitchen/TrayBackButton.h"

namespace {

using kitchentest::KitchenScene;

class FoodHandOverTest : public KitchenScene {};

// Follows one plate from the pass to the tray and then a second one, to tell what happens at each
// pickup from what happens just once.
TEST_F(FoodHandOverTest, PressAndReleaseOnThePassMovesThePlateToTheTray) {
    // Made before any tray exists: it must still hear the tray that comes later.
    auto* trigger = engine.CreateObject("Trigger").AddComponent<EventOnFoodPickup>();
    int triggered = 0;
    trigger->onFoodPickup.AddListener([&] { ++triggered; });
    Step();
    FoodTable& pass = Pass(1);
    FoodTray& tray = Tray();
    int pickups = 0;
    Step();
    FoodTray::onFoodPickup.AddListener([&] { ++pickups; });
    DraggableFood& plate = Plate("Soup");
    FoodTable::AddFood(plate);
    Step();

    // Given no target, the release happens where the press was. That counts as a tap and sends the
    // plate to the tray.
    PressAndRelease(plate);
    FoodPoint& first = *tray.foodPoints[0];
    // The link is kept on both sides, the plate naming its place and the place its plate, and the
    // plate's object hangs under the place. A move has to update all of these and also empty the
    // old place.
    EXPECT_EQ(plate.foodDropPoint.Get(), &first);
    EXPECT_EQ(first.currentlyHolding.Get(), &plate);
    EXPECT_FALSE(pass.foodPoints[0]->currentlyHolding);
    EXPECT_EQ(plate.object().parent(), &first.object());
    // Once through the place, once by the tray itself.
    EXPECT_EQ(pickups, 2);
    EXPECT_EQ(triggered, 1);
    EXPECT_FALSE(plate.held);
    // The drag moves the visual and not the plate itself, so afterwards the visual has to be back
    // at its resting offset.
    EXPECT_EQ(plate.draggableVisual->transform.localPosition(), plate.draggableLocalPos);

    DraggableFood& next = Plate("Tea");
    FoodTable::AddFood(next);
    Step();
    PressAndRelease(next);
    // The first place is taken by the soup, so the tea goes to the next free one. The trigger
    // stays at one, having already fired for the soup.
    EXPECT_EQ(next.foodDropPoint.Get(), tray.foodPoints[1].Get());
    EXPECT_EQ(triggered, 1);
}

TEST_F(FoodHandOverTest, ADropOnAnEmptyPlaceMovesThePlateAndOnATakenOneLeavesIt) {
    Pass(1);
    FoodTray& tray = Tray();
    Step();
    DraggableFood& soup = Plate("Soup");
    FoodTray::TryTakeFood(soup);
    DraggableFood& tea = Plate("Tea");
    // Plates fill the tray in order, which puts the soup on the first place and the tea on the
    // second. The third stays free as the target.
    FoodTray::TryTakeFood(tea);
    Step();
    FoodPoint& first = *tray.foodPoints[0];
    FoodPoint& second = *tray.foodPoints[1];
    FoodPoint& third = *tray.foodPoints[2];

    // The target is a world position turned into a screen point, so the drop is found through the
    // camera as a real pointer's would be.
    PressAndRelease(soup, ScreenOf(third.object().transform.position()));
    EXPECT_EQ(soup.foodDropPoint.Get(), &third);
    EXPECT_EQ(third.currentlyHolding.Get(), &soup);
    EXPECT_FALSE(first.currentlyHolding);

    PressAndRelease(tea, ScreenOf(third.object().transform.position()));
    // The refused plate keeps its old place, and the two plates are not swapped.
    EXPECT_EQ(tea.foodDropPoint.Get(), &second);
    EXPECT_EQ(second.currentlyHolding.Get(), &tea);
    EXPECT_EQ(third.currentlyHolding.Get(), &soup);
    // Besides the links, the plate itself has to return, since the drag had carried it over to the
    // third place.
    EXPECT_LT(
        glm::distance(tea.object().transform.position(), second.object().transform.position()),
        1e-5f);
}

TEST_F(FoodHandOverTest, APlateFindingThePassFullWaitsInReachAndTakesTheFirstFreedPlace) {
    // A pass with a single place is full after the soup, so the tea that follows has to wait.
    FoodTable& pass = Pass(1);
    FoodTray& tray = Tray();
    Step();
    DraggableFood& soup = Plate("Soup");
    FoodTable::AddFood(soup);
    DraggableFood& tea = Plate("Tea");
    FoodTable::AddFood(tea);
    Step();
    EXPECT_FALSE(tea.foodDropPoint);
    EXPECT_LT(glm::length(tea.object().transform.position() - pass.object().transform.position()),
              0.5f);
    // Resting nowhere, leaving its place must not trouble anything.
    tea.LeaveDropPoint();

    // A press and release sends it to the tray like the plates on the pass.
    PressAndRelease(tea);
    // The tea goes straight from waiting to the tray, without ever taking the pass's place, which
    // the soup still holds.
    EXPECT_EQ(tea.foodDropPoint.Get(), tray.foodPoints[0].Get());
    FoodPoint& place = *pass.foodPoints[0];
    EXPECT_EQ(place.currentlyHolding.Get(), &soup);

    DraggableFood& cake = Plate("Cake");
    FoodTable::AddFood(cake);
    Step();
    EXPECT_FALSE(cake.foodDropPoint);
    // Taking the soup to the tray frees the only place on the pass. The cake has been waiting for
    // it and must move in without being added again.
    ASSERT_TRUE(FoodTray::TryTakeFood(soup));
    Step();
    EXPECT_EQ(cake.foodDropPoint.Get(), &place);
    EXPECT_EQ(place.currentlyHolding.Get(), &cake);
    // Empty means that the tea is out of the list as well, so it cannot be called back from the
    // tray to the pass.
    EXPECT_TRUE(pass.waitingFood.empty());
}

TEST_F(FoodHandOverTest, ACustomersPlaceWithoutACustomerRefusesEveryPlate) {
    FoodTray& tray = Tray();
    engine::Object& table = engine.CreateObject("Table");
    FoodPoint& seat = Place(table, "Seat", {0, 0, 0});
    seat.isCustomerFoodPoint = true;
    Step();
    DraggableFood& soup = Plate("Soup");
    ASSERT_TRUE(FoodTray::TryTakeFood(soup));
    // CanTake does not look for a customer, so its true is no promise. TryTakeItem makes the final
    // decision, and its refusal must leave the plate on the tray.
    EXPECT_TRUE(seat.CanTake(soup));
    EXPECT_FALSE(seat.TryTakeItem(soup));
    EXPECT_EQ(soup.foodDropPoint.Get(), tray.foodPoints[0].Get());
}

// All positions are in world space. The name in what is printed on failure to tell the cases
// apart.
struct SittingCase {
    const char* what;
    glm::vec3 table;
    glm::vec3 place;
    glm::vec3 sitting;
};

// The point lies one unit beyond the place, in the direction from the table to the place, with the
// height set to 0. A table at x 0 with its place at x 2 gives x 3. A place at the table's centre
// has no direction, so the point stays there and must not become a NaN.
TEST_F(FoodHandOverTest, ACustomerSitsOneUnitOutFromTheTableOnTheFloor) {
    for (const SittingCase& c :
         {SittingCase{"east", {0, 0.8f, 0}, {2, 0.8f, 0}, {3, 0, 0}},
          SittingCase{"north of a moved table", {5, 0.8f, 5}, {5, 0.8f, 7}, {5, 0, 8}},
          SittingCase{"at the centre", {1, 0.8f, 1}, {1, 0.8f, 1}, {1, 0, 1}}}) {
        engine::Object& table = engine.CreateObject("Table");
        table.transform.SetPosition(c.table);
        FoodPoint& place = Place(table, "Seat", {0, 0, 0});
        // Set in world space after the place has been attached, so the table's own position is not
        // added a second time.
        place.object().transform.SetPosition(c.place);
        const glm::vec3 sitting = place.sittingPos();
        EXPECT_NEAR(sitting.x, c.sitting.x, 1e-5f) << c.what;
        EXPECT_NEAR(sitting.y, c.sitting.y, 1e-5f) << c.what;
        EXPECT_NEAR(sitting.z, c.sitting.z, 1e-5f) << c.what;
    }
}

// With a chair, the point comes from the chair's position plus a fixed offset, and the direction
// from the table is not used.
TEST_F(FoodHandOverTest, AChairGivesItsSittingPoint) {
    engine::Object& table = engine.CreateObject("Table");
    FoodPoint& place = Place(table, "Seat", {2, 0.8f, 0});
    engine::Object& chair = engine.CreateObject("Chair");
    chair.transform.SetPosition({3, 0, 0});
    place.customerChair = chair.ref();
    const glm::vec3 expected = glm::vec3(3, 0, 0) + FoodPoint::chairSittingOffset;
    EXPECT_NEAR(glm::length(place.sittingPos() - expected), 0.0f, 1e-5f);
}

TEST_F(FoodHandOverTest, TheTraySlidesBelowTheViewAndBackIntoItsLowerPart) {
    FoodTray& tray = Tray();
    auto* back = tray.object().GetComponentInChildren<TrayBackButton>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->sheet.Get(), tray.object().GetComponent<AnswerSheet>());
    // Where the tray's places and its back control are seen, as viewport heights.
    auto heights = [&] {
        std::vector<float> ys;
        for (const auto& place : tray.foodPoints) {
            const glm::vec3 v = camera->WorldToViewportPoint(place->object().transform.position());
            EXPECT_GT(v.x, 0.0f);
            EXPECT_LT(v.x, 1.0f);
            ys.push_back(v.y);
        }
        ys.push_back(camera->WorldToViewportPoint(back->object().transform.position()).y);
        return ys;
    };
    for (const float y : heights()) {
        EXPECT_GT(y, 0.02f);
        EXPECT_LT(y, 0.4f);
    }
    // Hiding is asked of the back control, yet the places of the tray are measured too: the
    // control has to move the whole sheet.
    back->SetHide(true);
    // As many frames as make up one second, which gives the slide time to finish before anything
    // is measured.
    Step(static_cast<int>(1.0f / dt));
    for (const float y : heights()) {
        EXPECT_LT(y, 0.0f);
    }
    back->SetHide(false);
    Step(static_cast<int>(1.0f / dt));
    for (const float y : heights()) {
        EXPECT_GT(y, 0.02f);
    }
}

}  // namespace
