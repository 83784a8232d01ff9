/*
 * Lets customers into the restaurant over time and keeps the shift's count of them. Update fills
 * one free table at a time from the number still to come; Customer reports its own arrival and
 * departure through JoinRestaurant and LeaveRestaurant. The served count isn't stored but worked
 * out from the total, the list and the number still to come, so these must change together. The
 * static counts go through instance, which Awake sets, and ShiftCounts gets pointers to three of
 * the functions.
 */
#include "game/shift/customers/CustomerManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/documents/ComponentType.h"
#include "engine/util/Log.h"
#include "engine/util/Random.h"
#include "game/common/GameResources.h"
#include "game/shift/LevelController.h"
#include "game/shift/ShiftCounts.h"
#include "game/shift/customers/Customer.h"
#include "game/shift/customers/ResturantManager.h"
#include "game/shift/customers/Table.h"
#include "game/shift/hud/TextToCustomersServed.h"
#include "game/shift/kitchen/FoodPoint.h"

engine::Ref<CustomerManager> CustomerManager::instance;
std::vector<engine::Ref<Customer>> CustomerManager::currentCustomerList;

namespace {

// The statics outlive any one manager, so they are emptied here when process state is reset.
engine::ProcessStateReset resetCustomerManager([] {
    CustomerManager::instance = {};
    CustomerManager::currentCustomerList.clear();
});

}  // namespace

int CustomerManager::totalNumberOfCustomers() {
    const CustomerManager* live = instance.Get();
    return live != nullptr ? live->_totalNumberOfCustomers : 0;
}

void CustomerManager::SetTotalNumberOfCustomers(int value) {
    CustomerManager* live = instance.Get();
    if (live == nullptr) {
        return;
    }
    live->_totalNumberOfCustomers = value;
    // Hand-placed customers count through the list as they join, so with manualCustomerSpawn none
    // are still to come.
    live->_numberOfCustomersLeft = live->manualCustomerSpawn ? 0 : value;
    TextToCustomersServed::SetTotalNumberOfCustomers(value);
}

int CustomerManager::numberOfCustomersLeft() {
    const CustomerManager* live = instance.Get();
    return live != nullptr ? live->_numberOfCustomersLeft : 0;
}

int CustomerManager::numberOfCustomersLeftToServe() {
    if (!instance) {
        return 0;
    }
    // Served customers leave the list when their destruction takes effect, at the end of the
    // frame, and only then stop counting.
    return static_cast<int>(currentCustomerList.size()) + numberOfCustomersLeft();
}

// With a total of 10, 6 still to come and 3 in the room, 9 are left to serve and 1 is served.
int CustomerManager::customersServed() {
    return totalNumberOfCustomers() - numberOfCustomersLeftToServe();
}

void CustomerManager::CustomerServed(Customer&) {
    if (instance) {
        TextToCustomersServed::SetCurrentNumberOfCustomers(customersServed());
    }
}

void CustomerManager::JoinRestaurant(Customer& customer) {
    const engine::Ref<Customer> ref(&customer);
    // Spawned customers join twice, in PopulateTable and again in their own Start; the second time
    // is ignored.
    if (std::ranges::find(currentCustomerList, ref) == currentCustomerList.end()) {
        currentCustomerList.push_back(ref);
        // A hand-placed customer who starts after the HUD was still counted as served there.
        if (instance) {
            TextToCustomersServed::SetCurrentNumberOfCustomers(customersServed());
        }
    }
}

// The erase comes first because CustomerServed only recounts from the list and ignores its
// argument.
void CustomerManager::LeaveRestaurant(Customer& customer) {
    std::erase(currentCustomerList, engine::Ref(&customer));
    CustomerServed(customer);
}

void CustomerManager::PopulateTable(Table& table) {
    const int seats = table.numberOfSeats();
    int count = seats <= 1 ? 1 : engine::Random::Range(1, seats);
    count = std::min(count, _numberOfCustomersLeft);
    count = std::min(count, seats);  // a table without seats takes nobody
    if (count <= 0) {
        return;
    }
    // Taken off for the whole party before anyone is made, so a failed template still uses up its
    // share and can't keep the shift waiting for it.
    _numberOfCustomersLeft -= count;
    const ResturantManager* restaurant = ResturantManager::instance.Get();
    const engine::Object* door =
        restaurant != nullptr ? restaurant->customerSpawnPoint.Get() : nullptr;
    for (int i = 0; i < count; ++i) {
        engine::Object* made = GameResources::GetCustomer();
        Customer* customer = made != nullptr ? made->GetComponent<Customer>() : nullptr;
        if (customer == nullptr) {
            engine::Log::Error("CustomerManager: the customer template has no Customer");
            if (made != nullptr) {
                engine::Engine::Current().Destroy(made);
            }
            continue;
        }
        made->SetParent(&table.object());
        JoinRestaurant(*customer);
        // Set before the customer's Start, which searches for a seat only when it has none.
        customer->SetFoodPoint(table.foodPoints[static_cast<std::size_t>(i)].Get());
        if (door != nullptr) {
            made->transform.SetPosition(door->transform.position());
        }
    }
}

void CustomerManager::Awake() {
    instance = engine::Ref(this);
    currentCustomerList.clear();
    // instance has to be set by now, or this call would return without doing anything.
    SetTotalNumberOfCustomers(_totalNumberOfCustomers);
    ShiftCounts::totalNumberOfCustomers = &CustomerManager::totalNumberOfCustomers;
    ShiftCounts::numberOfCustomersLeftToServe = &CustomerManager::numberOfCustomersLeftToServe;
    ShiftCounts::setTotalNumberOfCustomers = &CustomerManager::SetTotalNumberOfCustomers;
}

void CustomerManager::Start() {
    TextToCustomersServed::SetTotalNumberOfCustomers(_totalNumberOfCustomers);
    TextToCustomersServed::SetCurrentNumberOfCustomers(customersServed());
}

void CustomerManager::Update() {
    if (manualCustomerSpawn) {
        return;
    }
    const float now = LevelController::timeSinceStart();
    if (timeForNextCustomerEntery >= now || _numberOfCustomersLeft <= 0) {
        return;
    }
    if (const ResturantManager* restaurant = ResturantManager::instance.Get()) {
        // One table per turn, the first free one in list order.
        for (const engine::Ref<Table>& entry : restaurant->tables) {
            Table* table = entry.Get();
            // A table without seats is free for good but seats nobody: it must not take
            // every turn from the tables after it.
            if (table != nullptr && table->numberOfSeats() > 0 && table->isFree()) {
                PopulateTable(*table);
                break;
            }
        }
    }
    // Rearmed even when no table was free, so the next look also waits a random time.
    timeForNextCustomerEntery = now + engine::Random::Range(shortestEntryWait, longestEntryWait);
}

void CustomerManager::OnDestroy() {
    // A newer manager that has taken over instance keeps its pointers; they are cleared only by
    // the current one or when none is left.
    if (instance.Get() == this || !instance) {
        ShiftCounts::totalNumberOfCustomers = nullptr;
        ShiftCounts::numberOfCustomersLeftToServe = nullptr;
        ShiftCounts::setTotalNumberOfCustomers = nullptr;
    }
}

void CustomerManager::Describe(engine::ComponentType<CustomerManager>& type) {
    type.Field("totalNumberOfCustomers", &CustomerManager::_totalNumberOfCustomers)
        .Field("manualCustomerSpawn", &CustomerManager::manualCustomerSpawn);
}
