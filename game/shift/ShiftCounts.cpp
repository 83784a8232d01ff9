/*
 * Forwards reads and writes of the counts to functions installed from outside, so callers need no
 * pointer to whoever keeps them. The functions are static, so they are also emptied together
 * through a ProcessStateReset.
 */
#include "game/shift/ShiftCounts.h"

#include "engine/core/ProcessState.h"
#include "game/shift/hud/TextToCustomersServed.h"

std::function<int()> ShiftCounts::totalNumberOfCustomers;
std::function<int()> ShiftCounts::numberOfCustomersLeftToServe;
std::function<void(int)> ShiftCounts::setTotalNumberOfCustomers;
std::function<int()> ShiftCounts::numberOfOrders;

namespace {

engine::ProcessStateReset resetShiftCounts([] {
    ShiftCounts::totalNumberOfCustomers = nullptr;
    ShiftCounts::numberOfCustomersLeftToServe = nullptr;
    ShiftCounts::setTotalNumberOfCustomers = nullptr;
    ShiftCounts::numberOfOrders = nullptr;
});

int Read(const std::function<int()>& count) {
    // Calling an empty std::function throws, so the test must come first.
    return count ? count() : 0;
}

}  // namespace

int ShiftCounts::TotalNumberOfCustomers() {
    return Read(totalNumberOfCustomers);
}

int ShiftCounts::NumberOfCustomersLeftToServe() {
    return Read(numberOfCustomersLeftToServe);
}

int ShiftCounts::NumberOfOrders() {
    return Read(numberOfOrders);
}

void ShiftCounts::SetTotalNumberOfCustomers(int total) {
    if (setTotalNumberOfCustomers) {
        setTotalNumberOfCustomers(total);
    }
    // Stands outside the test above, so the HUD's total is written even when no writer is set.
    TextToCustomersServed::SetTotalNumberOfCustomers(total);
}
