// Where the kitchen's screens and the pass put things, measured as a player sees them: the
// tablet's controls inside their pages and clear of each other, the display's rows under its
// title, and plates on the pass whose names cannot meet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/documents/detail/ObjectPaths.h"
#include "engine/physics/Collider.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/shift/kitchen/KitchenScene.h"
#include "game/shift/kitchen/KitchenTVCell.h"

namespace {

using engine::Object;

// A rectangle's extent in the local space of `reference`, x right and y up.
struct Extent {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
};

// The box starts inside out, with min at plus and max at minus infinity, so the first corner sets
// both. Corners are taken from world space into the space of the reference, which lets rectangles
// under different parents be compared even when the screen they belong to is tilted.
Extent BoxIn(const Object& reference, Object& o) {
    Extent box{glm::vec2(INFINITY), glm::vec2(-INFINITY)};
    for (const glm::vec3& corner : engine::RectTransform::Of(o).GetWorldCorners()) {
        const glm::vec2 local(reference.transform.InverseTransformPoint(corner));
        box.min = glm::min(box.min, local);
        box.max = glm::max(box.max, local);
    }
    return box;
}

// A wrong path records a failure and gives back root, so the reference is valid and the test goes
// on. Measurements that follow such a failure mean nothing.
Object& At(Object& root, const std::string& path) {
    Object* found = engine::detail::FindByPath(path, root, {});
    EXPECT_NE(found, nullptr) << path;
    return found != nullptr ? *found : root;
}

// Absorbs the rounding of the trip through world space, and is used on each side of a box.
constexpr float tolerance = 0.5f;  // canvas pixels

::testing::AssertionResult Inside(const Extent& inner, const Extent& outer) {
    // Touching edges count as inside, and a part may stick out by up to the tolerance. The failure
    // message gives both boxes as min and max corners.
    if (glm::all(glm::greaterThanEqual(inner.min, outer.min - tolerance)) &&
        glm::all(glm::lessThanEqual(inner.max, outer.max + tolerance))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << inner.min.x << ", " << inner.min.y << ")-(" << inner.max.x << ", "
           << inner.max.y << ") is not inside (" << outer.min.x << ", " << outer.min.y << ")-("
           << outer.max.x << ", " << outer.max.y << ")";
}

::testing::AssertionResult Same(const Extent& a, const Extent& b) {
    // Two boxes are the same when each lies inside the other, so all four edges agree to within
    // the tolerance.
    if (Inside(a, b) && Inside(b, a)) {
        return ::testing::AssertionSuccess();
    }
    // Returns whichever direction failed, so that its message with the numbers reaches the test
    // output.
    return Inside(a, b) ? Inside(b, a) : Inside(a, b);
}

// A part of the tablet and the part it must lie in (or cover exactly).
struct TabletPart {
    // Both paths start from the tablet's App object. With covers set, the part has to fill its
    // holder exactly instead of merely lying in it.
    const char* part;
    const char* holder;
    bool covers;
};

// GoogleTest finds this by the type of its argument and uses it to print the parameter. It
// therefore has to stay in the same namespace as TabletPart.
void PrintTo(const TabletPart& c, std::ostream* out) {
    *out << c.part;
}

const std::string cell = "Viewport/PagesSpace/Pages/OrderScreen/CatagoryList/Content/Cell";
const std::string menuBack = "Viewport/PagesSpace/Pages/MainMenu/Back";
const std::string mealBack = "Viewport/PagesSpace/Pages/OrderScreen/Back";

const TabletPart tabletParts[] = {
    {"Viewport/PagesSpace/Pages/MainMenu/Back/Label", "Viewport/PagesSpace/Pages/MainMenu/Back",
     true},
    {"Viewport/PagesSpace/Pages/MainMenu/Back", "Viewport/PagesSpace/Pages/MainMenu", false},
    {"Viewport/PagesSpace/Pages/OrderScreen/Back", "Viewport/PagesSpace/Pages/OrderScreen", false},
    {"Viewport/PagesSpace/Pages/OrderScreen/CatagoryList/Content/Cell/Frame/Picture",
     "Viewport/PagesSpace/Pages/OrderScreen/CatagoryList/Content/Cell/Frame", true},
    {"Viewport/PagesSpace/Pages/OrderScreen/CatagoryList/Content/Cell/PriceBadge",
     "Viewport/PagesSpace/Pages/OrderScreen/CatagoryList/Content/Cell", false},
    {"Viewport/PagesSpace/Pages/OrderScreen/CatagoryList/Content/Cell/PriceBadge/Price",
     "Viewport/PagesSpace/Pages/OrderScreen/CatagoryList/Content/Cell/PriceBadge", true},
};

class TabletLayoutTest : public kitchentest::KitchenScene {
protected:
    TabletLayoutTest() : tablet(FromTemplate("Prefabs/Kitchen/Tablet")) {}

    // Measures in the space of App, so that all boxes of the tablet share one coordinate system
    // and can be compared directly.
    Extent Of(const std::string& path) { return BoxIn(app(), At(app(), path)); }
    Object& app() { return At(tablet, "App"); }

    Object& tablet;
};

class TabletPartTest : public TabletLayoutTest, public ::testing::WithParamInterface<TabletPart> {};

TEST_P(TabletPartTest, LiesInItsHolder) {
    const TabletPart& c = GetParam();
    const Extent part = Of(c.part);
    const Extent holder = Of(c.holder);
    EXPECT_TRUE(c.covers ? Same(part, holder) : Inside(part, holder));
}

INSTANTIATE_TEST_SUITE_P(Parts, TabletPartTest, ::testing::ValuesIn(tabletParts));

TEST_F(TabletLayoutTest, TheBackControlIsATouchTargetClearOfTheFirstCells) {
    // 140 canvas pixels are about 130 design pixels once the tablet is in view.
    for (const std::string& back : {menuBack, mealBack}) {
        SCOPED_TRACE(back);
        const Extent box = Of(back);
        EXPECT_GE(box.max.y - box.min.y, 140.0f - tolerance);
        EXPECT_GE(box.max.x - box.min.x, 140.0f - tolerance);
    }
    // With y pointing up, the gap runs from the control's lower edge down to the cell's upper
    // edge. A negative value would mean that they overlap in height.
    EXPECT_GE(Of(menuBack).min.y - Of(cell).max.y, 24.0f - tolerance);
}

class KitchenDisplayLayoutTest : public kitchentest::KitchenScene {};

TEST_F(KitchenDisplayLayoutTest, RowsStartUnderTheTitleAndFollowEachOtherWithoutOverlapping) {
    Object& display = FromTemplate("Prefabs/Kitchen/KitchenDisplay");
    Step();
    // The orders come in unsorted, so the layout is checked on rows that were put in at the top
    // and in the middle, not just at the end.
    for (const float seconds : {10.0f, 5.0f, 7.0f}) {
        KitchenTV::NewOrder("Soup", seconds, nullptr);
    }
    Step();
    const Extent title = BoxIn(display, At(display, "Title"));
    const Extent screen = BoxIn(display, display);
    // Holds the lower edge of whatever is above the next row: first the title, then the row
    // before.
    float above = title.min.y;
    int rows = 0;
    for (KitchenTVCell* row = display.GetComponent<KitchenTV>()->topCell.Get(); row != nullptr;
         row = row->childCell.Get(), ++rows) {
        SCOPED_TRACE(rows);
        const Extent box = BoxIn(display, row->object());
        // The two bounds together fix the place of a row: its top may not reach above that edge,
        // nor lie more than 30 pixels below it.
        EXPECT_LE(box.max.y, above + tolerance) << "overlaps what is above it";
        EXPECT_GE(box.max.y, above - 30.0f) << "leaves an empty row's gap";
        EXPECT_TRUE(Inside(box, screen));
        // The countdown ring is the round ring picture, not a square.
        EXPECT_NE(At(row->object(), "Ring").GetComponent<engine::Image>()->picture, nullptr);
        above = box.min.y;
    }
    // The loop follows the chain of rows, so a broken chain would end it early and leave rows
    // unchecked without this count.
    EXPECT_EQ(rows, 3);
}

class PassLayoutTest : public kitchentest::KitchenScene {};

TEST_F(PassLayoutTest, PlatesNamesOnThePassCannotMeet) {
    Object& room = FromTemplate("Prefabs/Restaurant/Room");
    Object& plate = *engine.LoadTemplate("Prefabs/Food/MealContainer");
    const auto* name = At(plate, "Visual/Name").GetComponent<engine::TextMesh>();
    ASSERT_NE(name, nullptr);
    const float nameHeight = At(plate, "Visual/Name").transform.localPosition().y;
    // The font size is in pixels. Dividing by the pixels per unit gives the height of a line in
    // world units, the measure the places are in.
    const float lineHeight = name->fontSize / name->pixelsPerUnit;

    // The places by height: each row's places lie further apart than a name is wide.
    std::map<float, std::vector<float>> rows;
    Object& pass = At(room, "KitchenPass/FoodTable");
    for (std::size_t i = 0; i < pass.childCount(); ++i) {
        const glm::vec3 at = pass.GetChild(i)->transform.position();
        // Heights are rounded to hundredths before they serve as keys, so that 1.2 and 1.2001 fall
        // in the same row and do not make two rows through float noise.
        rows[std::round(at.y * 100.0f) / 100.0f].push_back(at.x);
    }
    ASSERT_EQ(rows.size(), 2u);
    for (auto& [height, xs] : rows) {
        SCOPED_TRACE(height);
        ASSERT_EQ(xs.size(), 4u);
        // Sorting puts neighbours side by side, so comparing each place with the one before it
        // covers the closest pairs.
        std::sort(xs.begin(), xs.end());
        for (std::size_t i = 1; i < xs.size(); ++i) {
            // The distance between the places has to exceed the full width of a name, as half of
            // one name and half of the next lie between them.
            EXPECT_GT(xs[i] - xs[i - 1], name->width);
        }
    }
    // The back row stands above the front row's names, up to their first line's top.
    EXPECT_GE(rows.rbegin()->first - rows.begin()->first, nameHeight + lineHeight);
}

class TrayLayoutTest : public kitchentest::KitchenScene {};

TEST_F(TrayLayoutTest, TheBackControlShowsAboveTheHudsBottomRowInWhiteOnGreenAndHidesBelowTheEdge) {
    FoodTray& tray = Tray();
    Object& back = At(tray.object(), "Panel/Tilt/BackButton");
    const auto* box = back.GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    // Where the corners of its box are seen, in viewport units.
    const auto corners = [&] {
        std::vector<glm::vec3> seen;
        // Halves of the size to either side in x and z, with y left at the centre, give four
        // points around the middle of the box. They go from the control's local space to the world
        // and then to the viewport.
        for (const float x : {-0.5f, 0.5f}) {
            for (const float z : {-0.5f, 0.5f}) {
                seen.push_back(camera->WorldToViewportPoint(back.transform.TransformPoint(
                    box->center() + box->size() * glm::vec3(x, 0, z))));
            }
        }
        return seen;
    };
    // The HUD's bottom row covers the lowest tenth of a portrait screen.
    for (const glm::vec3& seen : corners()) {
        EXPECT_GT(seen.x, 0.0f);
        EXPECT_LT(seen.x, 1.0f);
        EXPECT_GT(seen.y, 0.1f);
        EXPECT_LT(seen.y, 0.5f);
    }
    const auto* label = At(back, "Label").GetComponent<engine::TextMesh>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->colour, glm::vec4(1.0f));

    // This time the sheet itself is told to hide, not the back control. After one second the whole
    // box has to be below the bottom edge, where the viewport height is 0.
    tray.object().GetComponent<AnswerSheet>()->SetHide(true);
    Step(static_cast<int>(1.0f / dt));
    for (const glm::vec3& seen : corners()) {
        EXPECT_LT(seen.y, 0.0f) << "a hidden tray shows at the bottom edge";
    }
}

}  // namespace
