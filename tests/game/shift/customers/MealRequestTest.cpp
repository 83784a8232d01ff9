// What a customer says about its order: the coloured meal list with its separators, the
// reminder before and after the order was taken, and the order going to the customer once.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CustomerScene.h"
#include "game/catalogue/Meal.h"
#include "game/localisation/LocalizationManager.h"
#include "game/shift/customers/MealRequest.h"
#include "game/shift/tablet/OrdersComputer.h"
#include "support/EngineFixture.h"

namespace {

// Needs the engine but no restaurant: requests are built by hand from named meals and belong to no
// customer.
class MealRequestTest : public testsupport::EngineTest {
protected:
    // Fixed words replace the language package, so that whole sentences can be compared exactly.
    MealRequestTest() { LocalizationManager::SetLanguagePackage(customertest::FixedWords()); }

    static std::shared_ptr<Meal> MealNamed(const std::string& name) {
        return std::make_shared<Meal>(name, 1.0f, 5.0f, nullptr, std::vector<std::string>{});
    }

    static MealRequest RequestOf(const std::vector<std::string>& names) {
        // The request has no customer set, so taking the order must also work without anybody to
        // pass it to.
        MealRequest request;
        for (const std::string& name : names) {
            request.AddMeal(MealNamed(name));
        }
        return request;
    }
};

TEST_F(MealRequestTest, ColoursAreWrittenAsEightHexDigits) {
    // The digits are red, green, blue and alpha, two each. In 009900FF green is hex 99, which is
    // 153 of 255, and alpha is full. Zero channels must keep both digits.
    const std::vector<std::string> expected{"009900FF", "FF0000FF", "0000FFFF", "FFFF00FF"};
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(MealRequest::ColourHex(MealRequest::orderColors[k]), expected[k]) << k;
    }
}

struct TextCase {
    std::vector<std::string> meals;
    std::string order;
};

TEST_F(MealRequestTest, OrderTextColoursEachMealAndSeparatesThem) {
    // Colours follow the position, not the name: the second Soup of the last row gets the third
    // colour. " and" stands before the last meal and a comma before earlier ones, and each closing
    // tag is followed by a space.
    const std::vector<TextCase> cases{
        {{"Soup"}, "Can I have <color=#009900FF>Soup</color> "},
        {{"Soup", "Tea"},
         "Can I have <color=#009900FF>Soup</color> and <color=#FF0000FF>Tea</color> "},
        {{"Soup", "Tea", "Soup"},
         "Can I have <color=#009900FF>Soup</color> , <color=#FF0000FF>Tea</color> and "
         "<color=#0000FFFF>Soup</color> "},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(RequestOf(c.meals).GenerateRequestString(), c.order) << c.meals.size();
    }
}

TEST_F(MealRequestTest, ReminderBeforeTheOrderOnlySaysItIsStillChoosing) {
    MealRequest request = RequestOf({"Soup", "Tea"});
    EXPECT_EQ(request.GenerateCustomerReminderString(), "Still choosing.");
    // Taking the order switches the reminder from the waiting phrase to the meal list.
    request.AddRequestOrder();
    EXPECT_EQ(request.GenerateCustomerReminderString(),
              "I ordered <color=#009900FF>Soup</color> and <color=#FF0000FF>Tea</color> . Ready?");
}

TEST_F(MealRequestTest, TheOrderGoesToTheOrderBookOnce) {
    // The book is shared static state, so it is set to an empty list to keep other entries out.
    OrdersComputer::foodItemsOrdered = std::vector<std::string>{};
    MealRequest request = RequestOf({"Soup", "Tea", "Soup"});
    request.AddRequestOrder();
    // The second call must do nothing; otherwise six names would be listed. The repeated Soup
    // within one order is kept, in the order asked.
    request.AddRequestOrder();
    EXPECT_TRUE(request.requestOrderAdded);
    EXPECT_EQ(*OrdersComputer::foodItemsOrdered, (std::vector<std::string>{"Soup", "Tea", "Soup"}));
}

TEST_F(MealRequestTest, SumsTheMealsAndKeepsTheLongestCookingTime) {
    MealRequest request;
    request.AddMeal(std::make_shared<Meal>("A", 7.25f, 5.0f, nullptr, std::vector<std::string>{}));
    // The longest time, 12, sits in the middle, so keeping just the first or last meal's time
    // would fail. The sums are 7.25 + 3.5 + 1 = 11.75 and 5 + 12 + 7 = 24.
    request.AddMeal(std::make_shared<Meal>("B", 3.5f, 12.0f, nullptr, std::vector<std::string>{}));
    request.AddMeal(std::make_shared<Meal>("C", 1.0f, 7.0f, nullptr, std::vector<std::string>{}));
    EXPECT_FLOAT_EQ(request.mealsTotalPrice, 11.75f);
    EXPECT_FLOAT_EQ(request.totalPrepTime, 24.0f);
    EXPECT_FLOAT_EQ(request.longestPrepTime, 12.0f);
}

}  // namespace
