// The kitchen display's rows: sorted by time left, nested in list order, counted, pooled, and
// counting down to the plate on the pass.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/shift/kitchen/KitchenScene.h"
#include "game/shift/kitchen/KitchenTVCell.h"

namespace {

using kitchentest::KitchenScene;

class KitchenDisplayTest : public KitchenScene {
protected:
    // The display is made before the test body because NewOrder is static and has to find one. The
    // step lets it start before the first order comes in.
    KitchenDisplayTest() {
        display = FromTemplate("Prefabs/Kitchen/KitchenDisplay").GetComponent<KitchenTV>();
        Step();
    }

    // The rows from topCell, checking the list and nesting invariants on the way.
    std::vector<float> RowTimes() {
        std::vector<float> times;
        const KitchenTVCell* row = display->topCell.Get();
        if (row != nullptr) {
            EXPECT_FALSE(row->parentCell);
            EXPECT_EQ(row->object().parent(), display->prototypeCell->object().parent());
        }
        // Follows childCell down from the top row. Each link is checked in both directions, and a
        // child's object has to be nested in its parent's, since the rows are placed by that
        // nesting. Tests also call this for the checks alone and ignore the times.
        for (; row != nullptr; row = row->childCell.Get()) {
            times.push_back(row->startTime);
            if (const KitchenTVCell* child = row->childCell.Get()) {
                EXPECT_EQ(child->parentCell.Get(), row);
                EXPECT_EQ(child->object().parent(), &row->object());
            }
        }
        // The static count is kept apart from the list, so comparing them reveals a row that was
        // lost from the chain or left out of the count.
        EXPECT_EQ(KitchenTV::numberOfOrders, static_cast<int>(times.size()));
        return times;
    }

    // Reads the labels as shown, so the names come back with the colon that the row adds, such as
    // \"Soup:\".
    std::vector<std::string> RowNames() {
        std::vector<std::string> names;
        for (const KitchenTVCell* row = display->topCell.Get(); row != nullptr;
             row = row->childCell.Get()) {
            names.push_back(row->itemName->text);
        }
        return names;
    }

    KitchenTV* display = nullptr;
};

TEST_F(KitchenDisplayTest, RowsShowLeastTimeLeftFirst) {
    // The order is chosen to use different ways in: 10 starts the list, 5 goes in front of it as
    // the new top, and 7 goes between the two.
    for (const float seconds : {10.0f, 5.0f, 7.0f}) {
        KitchenTV::NewOrder("Meal", seconds, nullptr);
    }
    EXPECT_EQ(RowTimes(), (std::vector<float>{5, 7, 10}));
    KitchenTV::NewOrder("Meal", 3.0f, nullptr);
    EXPECT_EQ(RowTimes(), (std::vector<float>{3, 5, 7, 10}));
}

TEST_F(KitchenDisplayTest, AnOrderWithTheSameTimeGoesBehind) {
    KitchenTV::NewOrder("Soup", 5.0f, nullptr);
    KitchenTV::NewOrder("Tea", 5.0f, nullptr);
    KitchenTV::NewOrder("Cake", 7.0f, nullptr);
    KitchenTV::NewOrder("Pie", 7.0f, nullptr);
    // Behind the first row, but in front of a later row of the same time.
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Soup:", "Tea:", "Pie:", "Cake:"}));
    RowTimes();
}

TEST_F(KitchenDisplayTest, AFinishedRowLeavesTheListAndIsReused) {
    KitchenTV::NewOrder("Soup", 5.0f, nullptr);
    KitchenTV::NewOrder("Tea", 6.0f, nullptr);
    KitchenTV::NewOrder("Cake", 7.0f, nullptr);
    KitchenTVCell* first = display->topCell.Get();
    // After 5.5 seconds the soup's 5 are over, while the tea still has about half a second left
    // and the cake one and a half.
    Step(static_cast<int>(5.5f / dt));
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Tea:", "Cake:"}));
    RowTimes();
    // The finished row is switched off and kept in availableCells instead of being destroyed.
    EXPECT_FALSE(first->object().activeSelf());
    ASSERT_EQ(display->availableCells.size(), 1u);

    // Counted just before the new order, so that an unchanged number afterwards proves the old row
    // was used again. The pie's 0.2 seconds are less than what the tea has left, which puts it on
    // top.
    const std::size_t objects = engine.LiveObjectCount();
    KitchenTV::NewOrder("Pie", 0.2f, nullptr);
    EXPECT_EQ(display->topCell.Get(), first);
    EXPECT_EQ(engine.LiveObjectCount(), objects);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Pie:", "Tea:", "Cake:"}));
    RowTimes();
}

TEST_F(KitchenDisplayTest, AFiveSecondOrderCountsDownToAPlateOnThePass) {
    FoodTable& pass = Pass(2);
    DraggableFood& resting = Plate("Bread");
    // The bread takes the first of the two places, so the soup must later turn up on the second.
    FoodTable::AddFood(resting);
    bool cooked = false;
    KitchenTV::NewOrder("Soup", 5.0f, [&] {
        cooked = true;
        FoodTable::AddFood(Plate("Soup"));
    });
    KitchenTVCell& row = *display->topCell;
    // A frame of no length draws the row without using up any time, so the full 05:00 and the full
    // ring can be seen.
    Step(1, 0.0f);
    EXPECT_NE(row.itemTime->text.find("05:00"), std::string::npos) << row.itemTime->text;
    EXPECT_FLOAT_EQ(row.timerCircle->fillAmount, 1.0f);
    EXPECT_EQ(row.timerCircle->type, engine::ImageType::Filled);

    // Twenty steps of 0.25 make exactly 5, a sum that floats hold without error. Time left is then
    // exactly 0, and the order must still be there: it ends when the time drops below zero.
    Step(20, 0.25f);
    EXPECT_NE(row.itemTime->text.find("00:00"), std::string::npos) << row.itemTime->text;
    EXPECT_FLOAT_EQ(row.timerCircle->fillAmount, 0.0f);
    EXPECT_FALSE(cooked);
    EXPECT_EQ(KitchenTV::numberOfOrders, 1);

    // Takes the time left to -0.1. The callback, the removal of the row and the placing of the
    // plate all have to happen within this one frame.
    Step(1, 0.1f);
    EXPECT_TRUE(cooked);
    EXPECT_EQ(KitchenTV::numberOfOrders, 0);
    FoodPoint& second = *pass.foodPoints[1];
    ASSERT_TRUE(second.currentlyHolding);
    EXPECT_EQ(second.currentlyHolding->meal->name, "Soup");
    EXPECT_EQ(second.currentlyHolding->foodDropPoint.Get(), &second);
}

struct RingCase {
    float left;
    float orderTime;
    float fill;
};

// The fill is time left divided by order time: 2.5 of 5 gives 0.5. Below zero it stops at 0, and
// an order time of 0 gives 0 instead of a division by zero.
TEST(KitchenRowRing, FillsWithTheShareOfTimeLeft) {
    for (const RingCase& c : {RingCase{5, 5, 1}, RingCase{2.5f, 5, 0.5f}, RingCase{-0.1f, 5, 0},
                              RingCase{0, 0, 0}, RingCase{-1, 0, 0}}) {
        EXPECT_FLOAT_EQ(KitchenTVCell::RingFill(c.left, c.orderTime), c.fill)
            << c.left << " of " << c.orderTime;
    }
}

// Whole seconds stand where the minutes would, and the fraction is counted in sixtieths: 12 reads
// 12:00 and 0.5 reads 00:30.
TEST(KitchenRowClock, ReadsEverySecondAsAMinute) {
    EXPECT_NE(KitchenTVCell::ClockText(12.0f).find("12:00"), std::string::npos);
    EXPECT_NE(KitchenTVCell::ClockText(0.5f).find("00:30"), std::string::npos);
    EXPECT_NE(KitchenTVCell::ClockText(5.0f).find("<mspace="), std::string::npos);
    // Into the label's text, replacing the last frame's.
    std::string label = KitchenTVCell::ClockText(100.0f);
    // The label still holds the text for 100 when this is called, so anything left over from it
    // would make the comparison fail.
    KitchenTVCell::ClockText(0.5f, label);
    EXPECT_EQ(label, KitchenTVCell::ClockText(0.5f));
}

}  // namespace
