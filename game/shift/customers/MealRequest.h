#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Handle.h"

class Customer;
class Meal;

// What one customer ordered, with the sums the tip and the patience are made of, and the two
// texts the customer says about it.
class MealRequest {
public:
    // One colour per position in a request, so the player can match a meal in the bubble with
    // its line on the tablet.
    static const std::array<glm::vec4, 4> orderColors;

    // 1 to 3 entries; the same meal may come twice.
    std::vector<std::shared_ptr<Meal>> wantedMeals;
    float longestPrepTime = 0.0f;
    float totalPrepTime = 0.0f;
    float mealsTotalPrice = 0.0f;
    // The shift's time since start when the request was made.
    float timeOfRequest = 0.0f;
    // Empty for requests the pairing quiz makes.
    engine::Ref<Customer> customer;
    // The order went to the tablet's order book.
    bool requestOrderAdded = false;

    // Appends a meal and adds it to the sums.
    void AddMeal(std::shared_ptr<Meal> meal);

    std::string GenerateRequestString() const;
    // Before the order was taken only that the customer is still choosing.
    std::string GenerateCustomerReminderString() const;
    // Once: the meals go to the order book and to the customer's still needed meals.
    void AddRequestOrder();

    // Eight upper-case hexadecimal digits, red, green, blue, opacity: 009900FF.
    static std::string ColourHex(const glm::vec4& colour);

private:
    // The meals in their colours, separated by commas and the localised "and".
    std::string MealList() const;
};
