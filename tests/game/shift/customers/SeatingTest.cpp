// How customers are seated: the size of a group at a table, the spawner's pace, and where a
// customer's bubbles hang above its table.
#include <vector>

#include <gtest/gtest.h>

#include "CustomerScene.h"
#include "engine/core/Engine.h"
#include "engine/util/Random.h"
#include "game/shift/customers/CustomerManager.h"

namespace {

using customertest::CustomerScene;

// Adds a spawner to the shared scene and a way to seat single groups on demand, so that group
// sizes can be sampled without waiting for the clock.
class SeatingTest : public CustomerScene {
protected:
    CustomerManager& Spawner(int customers) {
        // The spawner has to exist before the total is set, because the static setter has no
        // effect without one.
        auto* spawner = engine.CreateObject("CustomerManager").AddComponent<CustomerManager>();
        CustomerManager::SetTotalNumberOfCustomers(customers);
        return *spawner;
    }

    // Seats one group at `seats` seats with `left` customers to come and clears it again.
    int GroupSize(CustomerManager& spawner, Table& at, int left) {
        // The count is written anew for each group, since seating lowers it and repeated draws
        // would otherwise run out of customers.
        spawner._numberOfCustomersLeft = left;
        const std::size_t before = CustomerManager::currentCustomerList.size();
        spawner.PopulateTable(at);
        const int seated = static_cast<int>(CustomerManager::currentCustomerList.size() - before);
        // Destroying only marks the customers, so the list does not change while it is being
        // walked. They leave it in the frame stepped below, which also frees the seats for the
        // next draw.
        for (const engine::Ref<Customer>& customer : CustomerManager::currentCustomerList) {
            engine.Destroy(&customer->object());
        }
        Step();
        return seated;
    }
};

struct GroupCase {
    int seats;
    int left;
    int largest;
};

TEST_F(SeatingTest, AGroupNeverFillsTheTableNorExceedsTheCustomersLeft) {
    CustomerManager& spawner = Spawner(10);
    spawner.manualCustomerSpawn = true;  // only the groups seated here
    engine::Object& room = engine.CreateObject("Room");
    // One seat stays empty where there is more than one: 4 seats allow 3 guests, and 2 seats allow
    // 1. A single seat can still be used, no seats give 0, and the customers left cap the result,
    // as in 4 seats with 1 left.
    const std::vector<GroupCase> cases{{2, 10, 1}, {4, 1, 1}, {4, 10, 3}, {1, 10, 1}, {0, 10, 0}};
    for (const GroupCase& c : cases) {
        Table& at = MakeTable(room, c.seats, {0.0f, 0.76f, 20.0f});
        Step();
        int largest = 0;
        // The size is random, so many groups are drawn. If sizes 1 to 3 were equally likely, 40
        // draws would miss the largest with a chance of about one in ten million.
        for (int draw = 0; draw < 40; ++draw) {
            const int seated = GroupSize(spawner, at, c.left);
            EXPECT_LE(seated, c.largest) << c.seats << " seats, " << c.left << " left";
            // The count must fall by exactly the number seated, or the shift would expect too many
            // or too few guests.
            EXPECT_EQ(spawner._numberOfCustomersLeft, c.left - seated);
            largest = std::max(largest, seated);
        }
        // The upper limit alone would also hold for a spawner that seats one guest each time, so
        // the largest size has to turn up as well.
        EXPECT_EQ(largest, c.largest) << c.seats << " seats: the largest group never came";
        engine.Destroy(&at.object());
        Step();
    }
}

TEST_F(SeatingTest, SpawnedCustomersComeInAtTheDoorAndOwnTheirSeats) {
    CustomerManager& spawner = Spawner(1);
    // Seats the group directly. No frame follows before the checks, so the customer still stands
    // exactly at the door, while its seat is already taken.
    spawner.PopulateTable(*table);
    ASSERT_EQ(CustomerManager::currentCustomerList.size(), 1u);
    Customer& customer = *CustomerManager::currentCustomerList.front();
    EXPECT_EQ(customer.object().parent(), &table->object());
    EXPECT_EQ(customer.object().transform.position(), door->transform.position());
    EXPECT_EQ(customer.customerFoodPoint.Get(), table->foodPoints[0].Get());
    EXPECT_FALSE(table->isFree());
    EXPECT_EQ(CustomerManager::numberOfCustomersLeftToServe(), 1);

    // It walks to its seat and the table is free again once it has gone.
    StepSeconds(3.0f);
    EXPECT_LT(
        glm::distance(customer.object().transform.position(), table->foodPoints[0]->sittingPos()),
        0.001f);
    // The customer is removed without being given a meal. Leaving is what lowers the number left
    // to serve and raises the number served.
    engine.Destroy(&customer.object());
    Step();
    EXPECT_TRUE(table->isFree());
    EXPECT_EQ(CustomerManager::numberOfCustomersLeftToServe(), 0);
    EXPECT_EQ(CustomerManager::customersServed(), 1);
}

TEST_F(SeatingTest, TheFirstGroupComesOnceTheClockMovesAndTheNextAfterEightToSixteenSeconds) {
    Spawner(4);
    Step(2);
    const std::size_t first = CustomerManager::currentCustomerList.size();
    EXPECT_EQ(first, 1u) << "a two-seat table takes one customer";
    const float next = CustomerManager::instance->timeForNextCustomerEntery;
    // The entry time was drawn a little before it is read here, so the lower limit gets 0.1
    // seconds of slack. The upper limit needs none, as the remaining time only shrinks.
    EXPECT_GE(next - LevelController::timeSinceStart(), 8.0f - 0.1f);
    EXPECT_LE(next - LevelController::timeSinceStart(), 16.0f);
    // The only table is taken: the attempt after that seats nobody and tries again later.
    StepSeconds(next - LevelController::timeSinceStart() + 0.1f);
    EXPECT_EQ(CustomerManager::currentCustomerList.size(), first);
    // A failed attempt must also draw a new time, at least 8 seconds on. If the old time stayed,
    // the spawner would try again in each frame.
    EXPECT_GT(CustomerManager::instance->timeForNextCustomerEntery, next + 7.9f);
}

TEST_F(SeatingTest, WithoutASpawnerEveryCountReadsZero) {
    EXPECT_EQ(CustomerManager::totalNumberOfCustomers(), 0);
    EXPECT_EQ(CustomerManager::numberOfCustomersLeft(), 0);
    EXPECT_EQ(CustomerManager::numberOfCustomersLeftToServe(), 0);
    // Setting a total without a spawner must neither fail nor be remembered.
    CustomerManager::SetTotalNumberOfCustomers(7);
    EXPECT_EQ(CustomerManager::totalNumberOfCustomers(), 0);
}

struct BubbleCase {
    std::vector<float> locationsX;
    float customerX;
    int expected;
    float turn;  // the table's turn about y, degrees; ties are only exact unturned
};

TEST_F(SeatingTest, BubblesHangAtTheLocationNearestAlongTheTablesOwnX) {
    // For the customer at 0.8 the distances are 1.8, 0.8 and 0.2, so index 2 is expected. For -0.6
    // they are 0.4, 0.6 and 1.6, so index 0. The two tie rows list the same places in opposite
    // order, and the first listed wins in both.
    const std::vector<BubbleCase> cases{
        {{-1.0f, 0.0f, 1.0f}, 0.8f, 2, 90.0f}, {{-1.0f, 0.0f, 1.0f}, -0.6f, 0, 90.0f},
        {{-1.0f, 1.0f}, 0.0f, 0, 0.0f},  // a tie keeps the earlier
        {{1.0f, -1.0f}, 0.0f, 0, 0.0f},        {{0.5f}, -3.0f, 0, 30.0f},
    };
    engine::Object& room = engine.CreateObject("Room");
    for (const BubbleCase& c : cases) {
        engine::Object& t = engine.CreateChild(room, "Turned");
        // Turned and scaled: only the table's own x counts, not the world's.
        t.transform.SetPosition({3.0f, 0.0f, 9.0f});
        t.transform.SetEulerAngles({0.0f, c.turn, 0.0f});
        t.transform.SetLocalScale(glm::vec3(2.0f));
        std::vector<engine::Object*> locations;
        for (std::size_t i = 0; i < c.locationsX.size(); ++i) {
            engine::Object& l = engine.CreateChild(t, "BubbleLocation" + std::to_string(i));
            // Height and depth differ from the customer's as well, and depth grows with the index.
            // Measuring full distance instead of x alone would bring these in.
            l.transform.SetLocalPosition({c.locationsX[i], 1.0f, 0.3f * static_cast<float>(i)});
            locations.push_back(&l);
        }
        // The table is added after its locations exist, because it gathers its children when it
        // wakes.
        Table& turned = *t.AddComponent<Table>();
        // The position is passed in world space, so the table has to turn and scale it back before
        // comparing x.
        const glm::vec3 customer = t.transform.TransformPoint({c.customerX, 0.0f, -1.0f});
        EXPECT_EQ(turned.GetBubbleLocationFor(customer),
                  locations[static_cast<std::size_t>(c.expected)])
            << "customer at local x " << c.customerX;
        // The bubbles keep their size whatever the table's scale.
        EXPECT_NEAR(locations[0]->transform.lossyScale().x, 1.0f, 1e-5f);
        engine.Destroy(&t);
    }
}

TEST_F(SeatingTest, ATableWithoutSeatsOrBubbleLocationsIsReportedAndTakesNobody) {
    engine::Object& bare = engine.CreateObject("Bare");
    Table& empty = *bare.AddComponent<Table>();
    EXPECT_EQ(empty.numberOfSeats(), 0);
    EXPECT_TRUE(empty.isFree());
    // Null is a valid answer here, so callers need a fallback place for the bubbles.
    EXPECT_EQ(empty.GetBubbleLocationFor({0.0f, 0.0f, 0.0f}), nullptr);
    EXPECT_TRUE(logs.ContainsError("Table \"Bare\" has 0 seats and 0 bubble locations"));
}

}  // namespace
