// Restaurants built with pieces missing: a table without seats among the others, a table
// without bubble locations. The shift goes on around them.
#include <string>

#include <gtest/gtest.h>

#include "CustomerScene.h"
#include "game/shift/customers/CustomerManager.h"
#include "game/shift/customers/ResturantManager.h"

namespace {

using customertest::CustomerScene;

// Builds incomplete tables next to the complete ones of the shared scene.
class SparseRestaurantTest : public CustomerScene {
protected:
    // A table of `seats` seats whose children are not bubble locations.
    Table& WithoutBubbleLocations(engine::Object& parent, int seats, glm::vec3 at) {
        // The inactive parent delays the table's waking. Otherwise it would have gathered its
        // bubble locations before they are renamed.
        engine::Object& wing = engine.CreateChild(parent, "Wing");
        wing.SetActive(false);  // the table wakes once its children are what they will be
        Table& made = MakeTable(wing, seats, at);
        for (std::size_t i = 0; i < made.object().childCount(); ++i) {
            engine::Object& child = *made.object().GetChild(i);
            if (child.name.starts_with("BubbleLocation")) {
                // Tables recognise bubble locations by the start of the child's name, so a new
                // name is enough to hide them. The children themselves stay.
                child.name = "Lamp" + std::to_string(i);
            }
        }
        // Now the table wakes, finds its seats but no locations, and reports that.
        wing.SetActive(true);
        return made;
    }
};

TEST_F(SparseRestaurantTest, TheSpawnerPassesOverATableWithoutSeats) {
    engine::Object& hall = engine.CreateObject("Hall");
    engine.CreateChild(hall, "Bare").AddComponent<Table>();
    Table& laid = MakeTable(hall, 2, {0.0f, 0.76f, 8.0f});
    // The manager is added once both tables are in the hall, and the check below shows that it
    // lists the one without seats too.
    hall.AddComponent<ResturantManager>()->customerSpawnPoint = door->ref();
    ASSERT_EQ(ResturantManager::instance->tables.size(), 2u);
    engine.CreateObject("CustomerManager").AddComponent<CustomerManager>();
    // Two customers are planned but a two-seat table takes one, which leaves one still to come.
    CustomerManager::SetTotalNumberOfCustomers(2);

    Step(2);
    ASSERT_EQ(CustomerManager::currentCustomerList.size(), 1u)
        << "the first group sat at the table that has seats";
    EXPECT_FALSE(laid.isFree());
    EXPECT_EQ(CustomerManager::currentCustomerList[0]->customerFoodPoint.Get(),
              laid.foodPoints[0].Get());
    EXPECT_EQ(CustomerManager::numberOfCustomersLeft(), 1);
}

TEST_F(SparseRestaurantTest, WithoutBubbleLocationsTheBubblesHangAtTheCustomerAndWork) {
    // Replacing the scene's table makes SeatCustomer use the incomplete one.
    table = &WithoutBubbleLocations(engine.CreateObject("Room"), 2, {0.0f, 0.76f, 4.5f});
    EXPECT_TRUE(logs.ContainsError("has 2 seats and 0 bubble locations"));
    Customer& customer = SeatCustomer(1);
    const engine::Object* anchor = Dialogue(customer).questionPoint.Get();
    ASSERT_NE(anchor, nullptr);
    // The table returns no location, so the anchor stays under the customer and is not left
    // without a parent.
    EXPECT_EQ(anchor->parent(), &customer.object()) << "the template's own anchor";

    UntilItAsks(customer);
    const auto order = Front(customer);
    ASSERT_TRUE(Shown(order));
    // Tapping the bubble goes through the normal answer path, which shows that the fallback anchor
    // can also be used and not merely seen.
    TapBubble(*order);
    EXPECT_TRUE(customer.mealRequest.requestOrderAdded) << "the order was taken";
    EXPECT_EQ(customer.stillNeededMeals.size(), 1u);
}

}  // namespace
