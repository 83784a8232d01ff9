#pragma once

#include <functional>

// The counts of the shift that the customers and the kitchen keep, as the controller and the
// HUD read them. The customer manager and the kitchen display set these functions while they
// live and clear them when they go; an unset function reads 0 and a write to it is dropped, as
// when the scene has no customer manager or kitchen display.
class ShiftCounts {
public:
    // The customer manager's counts, and the writer of its total (which also resets the
    // customers still to come).
    static std::function<int()> totalNumberOfCustomers;
    static std::function<int()> numberOfCustomersLeftToServe;
    static std::function<void(int)> setTotalNumberOfCustomers;
    // The number of meals on the kitchen display.
    static std::function<int()> numberOfOrders;

    static int TotalNumberOfCustomers();
    static int NumberOfCustomersLeftToServe();
    static int NumberOfOrders();
    // Writes the customer manager's total and the HUD's, so the HUD shows the level's customers
    // whichever of the two started first.
    static void SetTotalNumberOfCustomers(int total);
};
