/*
 * Builds a canvas with a template cell and a grid that copies it, then checks where the copies
 * stand, what they show and what a press on them runs. A fixture sets up the scene before each
 * test, and Fill feeds the grid either entries, which are asked for their content, or ready
 * contents. Both go through PopulateCells, and the tests then read grid->cells, the children of
 * the content panel and the press counters. Old copies leave the panel at the end of a frame and
 * the template is hidden by the first one, so where a test calls Step decides what it sees.
 */
#include "game/common/OrderList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/pictures/Picture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/util/AnimationCurve.h"
#include "engine/util/Log.h"
#include "game/common/OrderListCell.h"
#include "game/common/ScaleOverTime.h"
#include "support/EngineFixture.h"

namespace {

using Content = OrderListCell::Content;
using engine::Object;
using engine::RectTransform;

std::string Show(glm::vec2 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")";
}

::testing::AssertionResult Near(glm::vec2 actual, glm::vec2 expected) {
    // The tolerance applies to each axis on its own and leaves room for float rounding in
    // positions that run into the hundreds.
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec2(1e-3f)))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got " << Show(actual) << ", expected " << Show(expected);
}

// Four bytes a pixel and two rows, so width 3 needs 3 * 2 * 4 = 24 bytes. Tests compare pictures
// by pointer, so two calls with the same width still give different pictures.
std::shared_ptr<const engine::Picture> MakePicture(int width) {
    return std::make_shared<const engine::Picture>(
        width, 2, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * 2 * 4, 255));
}

// A list entry whose press is counted.
class Dish : public OrderList::Listable {
public:
    Dish(std::string name, int& presses) : name(std::move(name)), presses(&presses) {}

    Content GetCellContent() const override {
        // The action takes the counter's address and not this entry, because the entries made in
        // Fill are gone by the time a test taps a cell.
        int* counter = presses;
        return Content(name, "9", nullptr, [counter] { ++*counter; });
    }

private:
    std::string name;
    int* presses;
};

// A cell type of its own, as screens with special cells have.
class CountingCell : public OrderListCell {
public:
    int clicks = 0;

    // The button is wired to OrderListCell::CellClicked, but the method is virtual, so a call
    // through that pointer lands here. Without the call to the base a press would be counted and
    // the content's action would not run.
    void CellClicked() override {
        ++clicks;
        OrderListCell::CellClicked();
    }
};

enum class Form { Entries, Contents };

// One fill of the grid. There is one expected position per cell, so the size of positions is also
// the expected number of cells.
struct LayoutCase {
    const char* name;
    int columns;
    OrderList::Alignment alignment;
    int entries;
    Form form;
    std::vector<glm::vec2> positions;
    float contentHeight;
};

// An overlay canvas with a content panel holding the template cell at (-150, -100) below its
// top edge, and the grid that copies it.
class OrderListTest : public testsupport::EngineTest {
protected:
    void SetUp() override { Build<OrderListCell>(); }

    // Builds from the outside in, since the grid needs the finished template and the panel to
    // refer to. Cell chooses the component type of the template, so a derived fixture gets the
    // same scene with its own cell class.
    template <class Cell>
    void Build() {
        Object& canvas = engine.CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        Object& panel = engine.CreateChild(canvas, "Contents");
        RectTransform& panelRect = RectTransform::Of(panel);
        // With the pivot on the top edge the panel grows downwards when the grid changes its
        // height, and the edge that the cells are anchored to stays put.
        panelRect.SetPivot({0.5f, 1.0f});
        panelRect.SetSizeDelta({600.0f, 1000.0f});
        panelRect.SetAnchoredPosition({0.0f, 400.0f});
        prototype = &MakeCell<Cell>(panel);

        // The grid hangs beside the panel and not in it, so the panel's child count is the
        // template plus the copies, which several tests rely on.
        grid = engine.CreateChild(canvas, "Grid").AddComponent<OrderList>();
        grid->prototypeCell = engine::Ref(prototype);
        grid->contents = engine::Ref(&panelRect);
    }

    template <class Cell>
    Cell& MakeCell(Object& panel) {
        // The image, the pop and the button come before the cell component, so they exist by the
        // time it is added. Labels, badge and picture are wired by hand below, while the cell's
        // rectTransform, button and scaleOverTime get no wiring here although tests read them.
        Object& cell = engine.CreateChild(panel, "Cell");
        RectTransform& rect = RectTransform::Of(cell);
        rect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        rect.SetSizeDelta({250.0f, 150.0f});
        rect.SetAnchoredPosition({-150.0f, -100.0f});
        cell.AddComponent<engine::Image>();
        auto* pop = cell.AddComponent<ScaleOverTime>();
        // A flat curve keeps the cell's scale steady while its pop plays, so the corners measured
        // for a tap do not move.
        pop->animationCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
        auto* button = cell.AddComponent<engine::Button>();
        auto* typed = cell.AddComponent<Cell>();
        // The listener is bound to the template's component. In a copy the button has to call the
        // copy's own cell, and the tap tests fail if it does not.
        button->onClick.AddConfiguredListener(engine::Ref<OrderListCell>(typed),
                                              &OrderListCell::CellClicked);

        typed->cellName =
            engine::Ref(engine.CreateChild(cell, "Name").AddComponent<engine::Text>());
        // The price label is a child of the badge, so switching the badge off takes the label with
        // it.
        Object& badge = engine.CreateChild(cell, "PriceHolder");
        typed->priceHolder = engine::Ref(badge.AddComponent<engine::Image>());
        typed->price = engine::Ref(engine.CreateChild(badge, "Price").AddComponent<engine::Text>());
        templatePicture = MakePicture(1);
        auto* picture = engine.CreateChild(cell, "Picture").AddComponent<engine::Image>();
        picture->picture = templatePicture;
        // Pointer hits pass through the picture to what lies behind it, so it cannot swallow a tap
        // meant for the cell.
        picture->raycastTarget = false;
        typed->image = engine::Ref(picture);
        return *typed;
    }

    std::vector<Content> Contents(int count) {
        std::vector<Content> made;
        for (int i = 0; i < count; ++i) {
            made.emplace_back("item " + std::to_string(i), "", nullptr, nullptr);
        }
        return made;
    }

    // For entries count may be at most 8, because dish i adds to presses[i]. Ready contents have
    // no action and no such limit. They are local here, so a test that inspects them afterwards
    // calls PopulateCells itself.
    void Fill(Form form, int count) {
        if (form == Form::Contents) {
            std::vector<Content> made = Contents(count);
            grid->PopulateCells(std::span<Content>(made));
            return;
        }
        std::vector<Dish> dishes;
        for (int i = 0; i < count; ++i) {
            dishes.emplace_back("dish " + std::to_string(i), presses[static_cast<std::size_t>(i)]);
        }
        // The pointers are taken in a second pass, because dishes may move its elements while it
        // grows and would leave earlier pointers dangling.
        std::vector<const OrderList::Listable*> entries;
        for (const Dish& d : dishes) {
            entries.push_back(&d);
        }
        grid->PopulateCells(std::span<const OrderList::Listable* const>(entries));
    }

    float ContentHeight() const { return grid->contents->sizeDelta().y; }

    static glm::vec2 ScreenCentre(const OrderListCell& cell) {
        // Corners 0 and 2 lie diagonally opposite, so their average is the centre. The canvas is
        // an overlay, where world positions are screen pixels, and the result can go straight to
        // Tap.
        const auto corners = cell.rectTransform->GetWorldCorners();
        return glm::vec2(corners[0] + corners[2]) * 0.5f;
    }

    static void Tap(glm::vec2 at) {
        engine::EventSystem& events = engine::EventSystem::Current();
        // Press and release come from the same pointer at the same spot, which makes them a click
        // for the button underneath.
        events.PointerDown(0, at);
        events.PointerUp(0, at);
    }

    OrderListCell* prototype = nullptr;
    OrderList* grid = nullptr;
    std::shared_ptr<const engine::Picture> templatePicture;
    int presses[8] = {};
};

TEST_F(OrderListTest, CellsAreLaidOutInColumnsAndRowsAndTheContentFitsThem) {
    using A = OrderList::Alignment;
    // Columns run from the template's x to its mirror image: between -150 and 150 the step is 300
    // / 1 for two columns and 300 / 2 for three, and a single column stands at 0. Rows are 200
    // apart, twice the template's depth of 100. Centring moves a short last row right by half a
    // step for each missing cell: with three columns and one cell that is 2 * 75, from -150 to 0.
    const LayoutCase cases[] = {
        {"two columns, left",
         2,
         A::left,
         5,
         Form::Entries,
         {{-150, -100}, {150, -100}, {-150, -300}, {150, -300}, {-150, -500}},
         700},
        {"two columns, centre",
         2,
         A::center,
         5,
         Form::Entries,
         {{-150, -100}, {150, -100}, {-150, -300}, {150, -300}, {0, -500}},
         700},
        {"two columns, ready contents",
         2,
         A::center,
         5,
         Form::Contents,
         {{-150, -100}, {150, -100}, {-150, -300}, {150, -300}, {0, -500}},
         700},
        {"three columns, centre: the fourth cell moves to the middle",
         3,
         A::center,
         4,
         Form::Entries,
         {{-150, -100}, {0, -100}, {150, -100}, {0, -300}},
         500},
        {"three columns, left",
         3,
         A::left,
         4,
         Form::Entries,
         {{-150, -100}, {0, -100}, {150, -100}, {-150, -300}},
         500},
        {"three columns, two in the last row shift half a column",
         3,
         A::center,
         5,
         Form::Entries,
         {{-150, -100}, {0, -100}, {150, -100}, {-75, -300}, {75, -300}},
         500},
        // Entries leave `columns` cells below the last, ready contents always two.
        {"three full columns, entries",
         3,
         A::center,
         3,
         Form::Entries,
         {{-150, -100}, {0, -100}, {150, -100}},
         500},
        {"three full columns, ready contents",
         3,
         A::center,
         3,
         Form::Contents,
         {{-150, -100}, {0, -100}, {150, -100}},
         300},
        {"one column, entries",
         1,
         A::center,
         3,
         Form::Entries,
         {{0, -100}, {0, -300}, {0, -500}},
         900},
        {"one column, ready contents",
         1,
         A::left,
         3,
         Form::Contents,
         {{0, -100}, {0, -300}, {0, -500}},
         1100},
        {"empty, entries", 2, A::center, 0, Form::Entries, {}, 300},
        {"empty, ready contents", 2, A::left, 0, Form::Contents, {}, 300},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        grid->columns = c.columns;
        grid->alignment = c.alignment;
        // No frame passes between cases, so the cells of the case before are still under the panel
        // while the new ones are laid out, and they must not affect the result.
        Fill(c.form, c.entries);

        // Stops the test on a wrong count, since the loop indexes both lists.
        ASSERT_EQ(grid->cells.size(), c.positions.size());
        for (std::size_t i = 0; i < c.positions.size(); ++i) {
            SCOPED_TRACE("cell " + std::to_string(i));
            OrderListCell* cell = grid->cells[i].Get();
            ASSERT_NE(cell, nullptr);
            EXPECT_NE(cell, prototype);
            EXPECT_EQ(cell->object().parent(), prototype->object().parent());
            EXPECT_TRUE(cell->object().activeInHierarchy());
            // The position is checked as the grid computes it and, below, as the cell received it.
            // It is asked for after the fill because centring depends on how many cells the last
            // row has.
            EXPECT_TRUE(
                Near(grid->AnchoredPositionForCellAtIndex(static_cast<int>(i)), c.positions[i]));
            EXPECT_TRUE(Near(cell->rectTransform->anchoredPosition(), c.positions[i]));
        }
        // The expected height is the depth of a place past the end, at index count + columns for
        // entries and count + 2 for ready contents. Three entries in three columns give index 6,
        // the third row, 100 + 2 * 200 = 500; three ready contents give index 5, the second row,
        // 300.
        EXPECT_FLOAT_EQ(ContentHeight(), c.contentHeight);
    }
}

TEST_F(OrderListTest, ColumnsBelowOneAreLoggedAndCountAsOne) {
    engine::LogCapture log;
    grid->columns = 0;
    grid->alignment = OrderList::Alignment::center;
    Fill(Form::Entries, 2);

    EXPECT_TRUE(log.ContainsError("columns = 0"));
    ASSERT_EQ(grid->cells.size(), 2u);
    EXPECT_TRUE(Near(grid->cells[0]->rectTransform->anchoredPosition(), {0, -100}));
    EXPECT_TRUE(Near(grid->cells[1]->rectTransform->anchoredPosition(), {0, -300}));
    // Two cells plus one column give index 3, the fourth row: 100 + 3 * 200 = 700.
    EXPECT_FLOAT_EQ(ContentHeight(), 700.0f);
}

TEST_F(OrderListTest, AGridWithoutTemplateLogsAndMakesNoCells) {
    engine::LogCapture log;
    // This clears the grid's reference; the template object stays under the panel, which is why
    // one child remains below.
    grid->prototypeCell = nullptr;
    Fill(Form::Contents, 3);

    EXPECT_TRUE(log.ContainsError("has no prototypeCell"));
    EXPECT_TRUE(grid->cells.empty());
    EXPECT_EQ(prototype->object().parent()->childCount(), 1u);
}

TEST_F(OrderListTest, AMissingEntryLeavesItsCellEmpty) {
    engine::LogCapture log;
    const Dish soup("soup", presses[0]);
    // The gap comes first, so the test also shows that a missing entry neither stops the ones
    // after it nor shifts them to another cell.
    const std::vector<const OrderList::Listable*> entries = {nullptr, &soup};
    grid->PopulateCells(std::span<const OrderList::Listable* const>(entries));

    EXPECT_TRUE(log.ContainsError("no entry for cell 0"));
    ASSERT_EQ(grid->cells.size(), 2u);
    EXPECT_FALSE(grid->cells[0]->currentContent.has_value());
    EXPECT_EQ(grid->cells[1]->cellName->text, "soup");
}

TEST_F(OrderListTest, ReadyContentsLearnTheirCells) {
    std::vector<Content> made = Contents(3);
    grid->PopulateCells(std::span<Content>(made));

    for (std::size_t i = 0; i < made.size(); ++i) {
        // The span is writable: the cell is noted in the caller's own contents, and the content
        // stored in the cell has to name the same cell.
        EXPECT_EQ(made[i].belongingCell.Get(), grid->cells[i].Get());
        ASSERT_TRUE(grid->cells[i]->currentContent.has_value());
        EXPECT_EQ(grid->cells[i]->currentContent->belongingCell.Get(), grid->cells[i].Get());
        EXPECT_EQ(grid->cells[i]->cellName->text, "item " + std::to_string(i));
    }
}

TEST_F(OrderListTest, RefillingReplacesTheOldCells) {
    Fill(Form::Entries, 3);
    // A copy of the references, because the second fill replaces the grid's own list.
    const std::vector<engine::Ref<OrderListCell>> old = grid->cells;
    Fill(Form::Contents, 2);

    ASSERT_EQ(grid->cells.size(), 2u);
    for (const auto& cell : old) {
        EXPECT_FALSE(cell) << "absent from the destroy request on";
    }
    // Still there until the end of the frame: the template, three old cells and two new.
    EXPECT_EQ(prototype->object().parent()->childCount(), 6u);
    // Finishes the pending destruction. The references were false already, and now the child count
    // catches up: 6 - 3 = 3.
    Step();
    for (const auto& cell : old) {
        EXPECT_FALSE(cell);
    }
    for (const auto& cell : grid->cells) {
        EXPECT_TRUE(cell);
    }
    // The template and the two new cells.
    EXPECT_EQ(prototype->object().parent()->childCount(), 3u);

    // The list is cleared at once, while the objects leave the panel with the next frame.
    grid->DestroyCells();
    EXPECT_TRUE(grid->cells.empty());
    Step();
    EXPECT_EQ(prototype->object().parent()->childCount(), 1u);
}

struct ContentCase {
    const char* name;
    std::string price;
    bool withPicture;
    bool badgeShown;
};

TEST_F(OrderListTest, SetContentFillsLabelsBadgeAndPicture) {
    const ContentCase cases[] = {
        {"priced, with a picture", "12", true, true},
        {"no price hides the badge", "", true, false},
        {"no picture keeps the template's", "7", false, true},
        {"a category: neither", "", false, false},
    };
    for (const ContentCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto picture = MakePicture(3);
        std::vector<Content> made;
        made.emplace_back("Soup", c.price, c.withPicture ? picture : nullptr, nullptr);
        // Each fill makes a new copy from the template, so a badge hidden or a picture set by one
        // case cannot carry over to the next.
        grid->PopulateCells(std::span<Content>(made));

        OrderListCell& cell = *grid->cells.at(0);
        EXPECT_EQ(cell.cellName->text, "Soup");
        EXPECT_EQ(cell.price->text, c.price);
        EXPECT_EQ(cell.priceHolder->object().activeSelf(), c.badgeShown);
        EXPECT_EQ(cell.image->picture, c.withPicture ? picture : templatePicture);
    }
}

TEST_F(OrderListTest, APressRunsTheActionThenRestartsThePop) {
    Step(30);
    OrderListCell* cell = nullptr;
    // Stays at -1 if the action does not run, which fails the comparison below.
    double startSeenByAction = -1.0;
    std::vector<Content> made;
    // The action is written before its cell exists. It holds the variable by reference, and cell
    // is assigned before the press.
    made.emplace_back("Tea", "3", nullptr,
                      [&] { startSeenByAction = cell->scaleOverTime->timeOfStart; });
    grid->PopulateCells(std::span<Content>(made));
    cell = grid->cells[0].Get();
    // Moves the clock past the pop's start, so that the old and the new start time differ.
    Step(30);
    const double before = cell->scaleOverTime->timeOfStart;

    cell->CellClicked();

    // Had the pop been restarted first, the action would have seen the current time here.
    EXPECT_DOUBLE_EQ(startSeenByAction, before);
    EXPECT_DOUBLE_EQ(cell->scaleOverTime->timeOfStart, engine.clock().time);
    EXPECT_GT(cell->scaleOverTime->timeOfStart, before);
}

TEST_F(OrderListTest, ACellWithoutContentOnlyPops) {
    // These frames also hide the template. CellClicked is called on it directly, so the press
    // needs neither a visible cell nor a pointer hit.
    Step(30);
    ASSERT_FALSE(prototype->currentContent.has_value());
    const double before = prototype->scaleOverTime->timeOfStart;

    prototype->CellClicked();

    EXPECT_GT(prototype->scaleOverTime->timeOfStart, before);
}

TEST_F(OrderListTest, TheTemplateIsHiddenOnceTheSceneStarts) {
    EXPECT_TRUE(prototype->object().activeSelf());
    Step();
    EXPECT_FALSE(prototype->object().activeSelf());

    // Copies of the hidden template are shown and complete.
    Fill(Form::Entries, 2);
    for (const auto& cell : grid->cells) {
        EXPECT_TRUE(cell->object().activeInHierarchy());
        EXPECT_TRUE(cell->button);
        EXPECT_TRUE(cell->scaleOverTime);
        // Has to be the copy's own rectangle; a reference carried over from the template would
        // fail here.
        EXPECT_EQ(cell->rectTransform.Get(), cell->object().GetComponent<RectTransform>());
    }
}

TEST_F(OrderListTest, ATapOnACellReachesItsOwnAction) {
    // The first frame hides the template, which stands exactly where cell 0 goes, so that a tap
    // there meets the copy alone.
    Step();
    Fill(Form::Entries, 4);
    Step();

    // Cell 3 is pressed before and after cell 0, so the counts 1, 0, 0, 2 would expose cells that
    // share an action or have swapped them.
    Tap(ScreenCentre(*grid->cells[3]));
    Tap(ScreenCentre(*grid->cells[0]));
    Tap(ScreenCentre(*grid->cells[3]));

    EXPECT_EQ(presses[0], 1);
    EXPECT_EQ(presses[1], 0);
    EXPECT_EQ(presses[2], 0);
    EXPECT_EQ(presses[3], 2);
}

class OrderListCustomCellTest : public OrderListTest {
protected:
    // Does not call the base SetUp, which would build a second scene with a plain template.
    void SetUp() override { Build<CountingCell>(); }
};

TEST_F(OrderListCustomCellTest, ADerivedCellHearsItsPresses) {
    Step();
    Fill(Form::Entries, 2);
    Step();

    Tap(ScreenCentre(*grid->cells[1]));

    // The grid knows its cells as OrderListCell; the casts succeed if a copy keeps the concrete
    // type of the template.
    auto* first = dynamic_cast<CountingCell*>(grid->cells[0].Get());
    auto* second = dynamic_cast<CountingCell*>(grid->cells[1].Get());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->clicks, 0);
    EXPECT_EQ(second->clicks, 1);
    EXPECT_EQ(presses[1], 1);  // the base behaviour still runs
    // The press must not reach the template, which is what the listener was configured with. The
    // cast needs no check because Build made a CountingCell.
    EXPECT_EQ(static_cast<CountingCell*>(prototype)->clicks, 0);
}

}  // namespace
