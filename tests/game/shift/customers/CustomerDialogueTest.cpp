// A customer's bubbles as the player meets them, tapped where they are drawn: the statement
// before it asks, the order bubble that takes the order when opened and ends after its 10 s,
// the mistake bubble in front of a waiting order, and the reminder that costs a mistake.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "CustomerScene.h"
#include "game/shift/LevelController.h"
#include "game/shift/dialogue/CustomerQuestionTimer.h"

namespace {

using customertest::CustomerScene;

// Seats one customer at the first seat and plays its dialogue through simulated taps and stepped
// time, then reads back the front entry of currentQAHandlers, whether its bubble is shown, and the
// mistake count. Tests about the order start with AskedOrder, which runs the scene until the
// customer has asked; those about the reminder also let 10.5 s pass, so that the order has left
// the list. Several time checks step to just short of a bubble's end and then just past it.
class CustomerDialogueTest : public CustomerScene {
protected:
    CustomerDialogueTest() : customer(SeatCustomer(0)) {}

    // The order bubble, once the customer has asked.
    std::shared_ptr<QAHandler> AskedOrder() {
        UntilItAsks(customer);
        std::shared_ptr<QAHandler> order = Front(customer);
        EXPECT_NE(order, nullptr);
        // A fatal failure inside UntilItAsks leaves only that helper, so this line is reached even
        // when the customer never asked. The null check keeps it from reading through an empty
        // pointer.
        EXPECT_TRUE(order != nullptr && order->persistent);
        return order;
    }

    // Each call makes a new plate object, and the refusal leaves it in the scene; the live object
    // count in the two-plate test relies on that.
    void WrongPlate() { EXPECT_FALSE(customer.customerFoodPoint->TryTakeItem(Plate(Unordered()))); }

    // The reminder's control above its closed badge, which opens it for a mistake.
    void TapAcceptControl(const QAHandler& reminder) {
        const engine::Object& badge = *reminder.questionPopup->notificationBubble;
        for (std::size_t i = 0; i < badge.childCount(); ++i) {
            if (badge.GetChild(i)->name == "AcceptControl") {
                TapBox(*badge.GetChild(i));
                return;
            }
        }
        // FAIL returns from the function it stands in, which compiles only because this method
        // returns void.
        FAIL() << "the reminder has no AcceptControl";
    }

    // Compares with the first wanted meal only, so the result is sure to be unordered just for an
    // order of one meal. A wanted Tea gives soup; a wanted Soup or Salad gives tea.
    std::shared_ptr<Meal> Unordered() const {
        const std::string& wanted = customer.mealRequest.wantedMeals[0]->name;
        return wanted == "Tea" ? soup : tea;
    }

    Customer& customer;
};

TEST_F(CustomerDialogueTest, ATapBeforeItAsksShowsTheStatementOpenAndCostsNothing) {
    TapCustomer(customer);
    const auto statement = Dialogue(customer).statement();
    // Compares pointers, so the front entry must be the dialogue's own statement handler and not
    // another with the same text.
    ASSERT_EQ(Front(customer), statement);
    EXPECT_TRUE(Shown(statement));
    EXPECT_TRUE(statement->questionPopup->isOpen());
    EXPECT_EQ(TextOf(statement), "Still choosing.");
    EXPECT_EQ(LevelController::mistakes, 0);
    EXPECT_FALSE(customer.mealRequest.requestOrderAdded);
    // It ends after its 7 s.
    StepSeconds(7.3f);
    EXPECT_FALSE(Shown(statement));
    EXPECT_TRUE(Dialogue(customer).currentQAHandlers.empty());
}

TEST_F(CustomerDialogueTest, TheOrderBubbleHangsAboveTheSeatClosedUntilOpened) {
    const auto order = AskedOrder();
    EXPECT_TRUE(Shown(order));
    EXPECT_FALSE(order->questionPopup->isOpen());
    // The table is asked by sitting position, so a bubble hung over the neighbouring seat fails
    // the parent check.
    const engine::Object* location =
        table->GetBubbleLocationFor(customer.customerFoodPoint->sittingPos());
    EXPECT_EQ(Dialogue(customer).questionPoint->parent(), location);
    EXPECT_FALSE(customer.mealRequest.requestOrderAdded);
}

TEST_F(CustomerDialogueTest, ATapOnTheCustomerOpensTheWaitingOrderAndTakesItOnce) {
    const auto order = AskedOrder();
    TapCustomer(customer);
    EXPECT_TRUE(order->questionPopup->isOpen());
    EXPECT_TRUE(customer.mealRequest.requestOrderAdded);
    ASSERT_EQ(customer.stillNeededMeals.size(), 1u);
    EXPECT_EQ(TextOf(order), customer.mealRequest.GenerateRequestString());

    // Opening it again adds nothing.
    TapCustomer(customer);
    EXPECT_EQ(customer.stillNeededMeals.size(), 1u);
    EXPECT_EQ(Front(customer), order);
}

TEST_F(CustomerDialogueTest, ATapOnTheBadgeOpensTheOrderToo) {
    const auto order = AskedOrder();
    // Taps the box of the bubble itself after its 0.3 s pop-in, where the test above taps the
    // customer's body.
    TapBubble(*order);
    EXPECT_TRUE(order->questionPopup->isOpen());
    EXPECT_EQ(customer.stillNeededMeals.size(), 1u);
}

TEST_F(CustomerDialogueTest, TheOrderBubbleEndsAfterItsTenSecondsAndNeverComesBack) {
    const auto order = AskedOrder();
    TapCustomer(customer);
    // 9.5 s and then 1.0 s more put the two checks half a second either side of the 10 s end.
    StepSeconds(9.5f);
    EXPECT_TRUE(Shown(order));
    StepSeconds(1.0f);
    // The test's shared pointer keeps the handler alive, so its reference to the destroyed popup
    // can still be read, and it tests false.
    EXPECT_FALSE(order->questionPopup) << "its bubble is destroyed";
    EXPECT_TRUE(Dialogue(customer).currentQAHandlers.empty());

    // A tap now brings the reminder, never the order.
    TapCustomer(customer);
    EXPECT_EQ(Front(customer), Dialogue(customer).reminder());
    EXPECT_EQ(customer.stillNeededMeals.size(), 1u) << "the order stays taken";
}

TEST_F(CustomerDialogueTest, AWrongPlateHidesTheWaitingOrderWhichComesBackFiveSecondsLater) {
    const auto order = AskedOrder();
    TapCustomer(customer);
    WrongPlate();
    const auto mistake = Dialogue(customer).mistake();
    EXPECT_EQ(Front(customer), mistake);
    EXPECT_TRUE(Shown(mistake));
    EXPECT_FALSE(Shown(order));
    // Both handlers stay in the list, the mistake in front and the order behind it, which is how
    // the order can come back without being asked again.
    ASSERT_EQ(Dialogue(customer).currentQAHandlers.size(), 2u);

    // 4.8 s is still inside the mistake's 5 s; the next 0.4 s bring it to 5.2 s.
    StepSeconds(4.8f);
    EXPECT_TRUE(Shown(mistake));
    StepSeconds(0.4f);
    EXPECT_FALSE(Shown(mistake));
    EXPECT_EQ(Front(customer), order);
    EXPECT_TRUE(Shown(order));
    EXPECT_EQ(LevelController::mistakes, 1);
}

TEST_F(CustomerDialogueTest, ATapWhileAComplaintHidesTheOrderShowsOneBubbleOnly) {
    const auto order = AskedOrder();
    // This is the meal the customer wants, but the order bubble has not been opened, so the plate
    // comes too early and brings a complaint.
    customer.customerFoodPoint->TryTakeItem(Plate(customer.mealRequest.wantedMeals[0]));
    TapCustomer(customer);
    const auto statement = Dialogue(customer).statement();
    EXPECT_EQ(Front(customer), statement);
    EXPECT_TRUE(Shown(statement));
    EXPECT_FALSE(Shown(Dialogue(customer).mistake()));
    EXPECT_FALSE(Shown(order)) << "the order waits behind the statement";
    // 7.3 s outlasts both the statement's 7 s and the mistake's 5 s, so nothing is left in front
    // of the order.
    StepSeconds(7.3f);
    EXPECT_EQ(Front(customer), order);
    EXPECT_TRUE(Shown(order));
}

TEST_F(CustomerDialogueTest, TwoWrongPlatesReuseTheSameMistakeBubbleWithAFreshFiveSeconds) {
    const auto order = AskedOrder();
    TapCustomer(customer);  // takes the order
    // Counted after the order is taken and before the first plate, so only what the plates cause
    // is measured at the end.
    const std::size_t objectsBefore = engine.LiveObjectCount();
    const auto mistake = Dialogue(customer).mistake();
    // Both complaints have the same wording, so the text is spoiled first; otherwise a complaint
    // that failed to write its text again would go unnoticed.
    mistake->UpdateQuestionText("stale");
    WrongPlate();
    EXPECT_EQ(TextOf(mistake), "Not mine?");
    StepSeconds(3.0f);
    mistake->UpdateQuestionText("stale");
    WrongPlate();
    EXPECT_EQ(TextOf(mistake), "Not mine?") << "the new complaint replaces the text";
    EXPECT_EQ(Front(customer), mistake);
    EXPECT_EQ(Dialogue(customer).currentQAHandlers.size(), 2u) << "never duplicated";
    // Now 7.5 s after the first plate but only 4.5 s after the second, so the bubble is still up
    // only if its time was restarted. The 0.8 s below take it to 5.3 s.
    StepSeconds(4.5f);
    EXPECT_TRUE(Shown(mistake)) << "the second plate restarted its 5 s";
    EXPECT_FALSE(Shown(order));
    StepSeconds(0.8f);
    EXPECT_FALSE(Shown(mistake));
    EXPECT_EQ(LevelController::mistakes, 2);
    // Two plates were made, and no bubble.
    EXPECT_EQ(engine.LiveObjectCount(), objectsBefore + 2);
}

TEST_F(CustomerDialogueTest, EachAcceptedReminderCostsExactlyOneMistake) {
    AskedOrder();
    TapCustomer(customer);
    StepSeconds(10.5f);  // the order bubble has ended
    const auto reminder = Dialogue(customer).reminder();

    TapCustomer(customer);
    ASSERT_EQ(Front(customer), reminder);
    EXPECT_TRUE(Shown(reminder));
    EXPECT_FALSE(reminder->questionPopup->isOpen()) << "the first reminder comes up closed";
    EXPECT_EQ(TextOf(reminder), customer.mealRequest.GenerateCustomerReminderString());
    TapBubble(*reminder);
    EXPECT_FALSE(reminder->questionPopup->isOpen()) << "a tap on the badge does not open it";
    EXPECT_EQ(LevelController::mistakes, 0);
    TapAcceptControl(*reminder);
    EXPECT_TRUE(reminder->questionPopup->isOpen());
    EXPECT_EQ(LevelController::mistakes, 1);
    StepSeconds(7.3f);
    EXPECT_FALSE(Shown(reminder)) << "it ends after its 7 s";

    // Shown again it costs nothing by itself; every acceptance costs one more.
    TapCustomer(customer);
    EXPECT_EQ(LevelController::mistakes, 1);
    // Called directly instead of tapping the control, so the count is checked apart from the badge
    // and its boxes.
    reminder->questionPopup->ReminderMistakeAccepted();
    EXPECT_EQ(LevelController::mistakes, 2);
}

TEST_F(CustomerDialogueTest, AReminderLeftClosedGoesAfterItsSevenSecondsAndCostsNothing) {
    AskedOrder();
    TapCustomer(customer);
    StepSeconds(10.5f);  // the order bubble has ended
    TapCustomer(customer);
    const auto reminder = Dialogue(customer).reminder();
    ASSERT_EQ(Front(customer), reminder);
    EXPECT_FALSE(reminder->questionPopup->isOpen());
    // 6.7 s falls short of the 7 s and the further 0.6 s pass it, with no tap on the reminder in
    // between.
    StepSeconds(6.7f);
    EXPECT_TRUE(Shown(reminder)) << "a closed reminder counts down too";
    StepSeconds(0.6f);
    EXPECT_FALSE(Shown(reminder));
    EXPECT_TRUE(Dialogue(customer).currentQAHandlers.empty());
    EXPECT_EQ(LevelController::mistakes, 0);
}

}  // namespace
