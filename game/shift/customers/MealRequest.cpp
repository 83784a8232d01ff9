/*
 * Collects one customer's meals with their running sums, and turns them into coloured text for the
 * order and the reminder. AddRequestOrder is the turning point: it sends the meals on and switches
 * the reminder from undecided to the list of meals.
 */
#include "game/shift/customers/MealRequest.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/catalogue/Meal.h"
#include "game/localisation/LocalizationManager.h"
#include "game/shift/customers/Customer.h"
#include "game/shift/tablet/OrdersComputer.h"

const std::array<glm::vec4, 4> MealRequest::orderColors{
    glm::vec4{0.0f, 0.6f, 0.0f, 1.0f}, glm::vec4{1.0f, 0.0f, 0.0f, 1.0f},
    glm::vec4{0.0f, 0.0f, 1.0f, 1.0f}, glm::vec4{1.0f, 1.0f, 0.0f, 1.0f}};

void MealRequest::AddMeal(std::shared_ptr<Meal> meal) {
    mealsTotalPrice += meal->price;
    totalPrepTime += meal->cookingTime;
    longestPrepTime = std::max(longestPrepTime, meal->cookingTime);
    // The move comes last because the sums above still read the meal.
    wantedMeals.push_back(std::move(meal));
}

std::string MealRequest::ColourHex(const glm::vec4& colour) {
    const auto channel = [](float value) {
        // Clamping keeps each channel to two digits, so eight digits and the terminator fit the
        // nine bytes. A channel of 0.6 gives 153, written 99.
        return static_cast<unsigned>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    };
    char digits[9];
    std::snprintf(digits, sizeof digits, "%02X%02X%02X%02X", channel(colour.r), channel(colour.g),
                  channel(colour.b), channel(colour.a));
    return digits;
}

std::string MealRequest::MealList() const {
    std::string list;
    const std::size_t count = wantedMeals.size();
    for (std::size_t k = 0; k < count; ++k) {
        if (k > 0) {
            // Each name already ends in a space, so two meals read as the first, "and", the
            // second, while a single meal gets no joining word.
            list += k + 1 == count ? LocalizationManager::GetLocalizedString("and") + " " : ", ";
        }
        // A fifth meal takes the last colour rather than reading past the table.
        const glm::vec4& colour = orderColors[std::min(k, orderColors.size() - 1)];
        list += "<color=#" + ColourHex(colour) + ">" + wantedMeals[k]->name + "</color> ";
    }
    return list;
}

std::string MealRequest::GenerateRequestString() const {
    return LocalizationManager::GetLocalizedString("canIPleaseHave") + " " + MealList();
}

std::string MealRequest::GenerateCustomerReminderString() const {
    if (!requestOrderAdded) {
        return LocalizationManager::GetLocalizedString("iDidntMakeUpMyMind");
    }
    return LocalizationManager::GetLocalizedString("iOrdered") + " " + MealList() + ". " +
           LocalizationManager::GetLocalizedString("isItReadyYet");
}

void MealRequest::AddRequestOrder() {
    if (requestOrderAdded) {
        return;
    }
    // Set before the loop, so each meal is sent once however often this is called. A meal wanted
    // twice is sent twice, and the order book gets its entries even without a customer.
    requestOrderAdded = true;
    Customer* buyer = customer.Get();
    for (const std::shared_ptr<Meal>& meal : wantedMeals) {
        OrdersComputer::AddFoodItemOrder(meal->name);
        if (buyer != nullptr) {
            buyer->stillNeededMeals.push_back(meal);
        }
    }
}
