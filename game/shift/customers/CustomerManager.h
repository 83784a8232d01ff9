#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
template <class T>
class ComponentType;
}  // namespace engine

class Customer;
class Table;

// The shift's customer spawner: every 8 to 16 seconds it seats a group at the first free table
// until the level's customers have all come. Its counts are what the controller and the HUD
// read to know how many were served.
class CustomerManager : public engine::Component {
public:
    static void Describe(engine::ComponentType<CustomerManager>& type);

    static engine::Ref<CustomerManager> instance;
    // In the restaurant now: seated or placed, and not gone yet.
    static std::vector<engine::Ref<Customer>> currentCustomerList;

    int _totalNumberOfCustomers = 10;
    // Not spawned yet.
    int _numberOfCustomersLeft = 10;
    // Customers are placed in the scene by hand and none are spawned.
    bool manualCustomerSpawn = false;
    // The shift time after which the next group may come.
    float timeForNextCustomerEntery = 0.0f;

    static constexpr float shortestEntryWait = 8.0f;
    static constexpr float longestEntryWait = 16.0f;

    // 0 without a spawner.
    static int totalNumberOfCustomers();
    // Also the customers still to come (none under manual spawning: they are in the scene
    // already) and the HUD's total. Nothing without a spawner.
    static void SetTotalNumberOfCustomers(int value);
    static int numberOfCustomersLeft();
    static int numberOfCustomersLeftToServe();
    static int customersServed();
    // Refreshes the HUD's served count.
    static void CustomerServed(Customer& customer);

    // A customer comes in (once) and leaves; leaving refreshes the HUD.
    static void JoinRestaurant(Customer& customer);
    static void LeaveRestaurant(Customer& customer);

    // Seats a group of up to one less than the table's seats (one at a one-seat table).
    void PopulateTable(Table& table);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};
