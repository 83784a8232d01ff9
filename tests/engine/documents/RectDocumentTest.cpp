// Rectangles made by documents: plain objects and template instances laid out in a parent
// whose pivot is anywhere in it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/Object.h"
#include "engine/documents/DocumentFixture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFixture.h"

namespace {

using engine::RectTransform;

// The parent is 1000×700 with its pivot at `pivot`; its world rectangle's corners are what the
// children are measured against.
struct PivotCase {
    const char* name;
    const char* pivot;
};

void PrintTo(const PivotCase& c, std::ostream* out) {
    *out << c.name;
}

const PivotCase pivotCases[] = {{"Centre", "[0.5, 0.5]"},
                                {"TopLeft", "[0, 1]"},
                                {"BottomRight", "[1, 0]"},
                                {"OffCentre", "[0.25, 0.75]"}};

class RectDocumentTest : public doctest::DocumentTest,
                         public ::testing::WithParamInterface<PivotCase> {
protected:
    RectDocumentTest() { engine::ComponentTypes::Register<RectTransform>("RectTransform"); }

    glm::vec2 Corner(const char* name, int corner) {
        return glm::vec2(RectTransform::Of(Found(name)).GetWorldCorners()[corner]);
    }
};

TEST_P(RectDocumentTest, ChildrenAndInstancesLieAtTheirAnchors) {
    // A pill of 200×120 hung 24 in and 16 down from its parent's top-left corner, with a label
    // over all of it; its own pivot is off centre too.
    Put("templates/Kit/Pill", R"({ "objects": [ { "name": "Pill",
        "rect": { "anchors": [0, 1, 0, 1], "pivot": [0, 1], "size": [200, 120],
                  "position": [24, -16] },
        "children": [ { "name": "Label", "rect": { "anchors": [0, 0, 1, 1], "size": [0, 0] } } ]
        } ] })");
    Put("scenes/Page", std::string(R"({ "objects": [ { "name": "Page",
        "transform": { "position": [100, 200, 0] },
        "rect": { "pivot": )") +
                           GetParam().pivot + R"(, "size": [1000, 700] },
        "children": [
          { "name": "Fill", "rect": { "anchors": [0, 0, 1, 1], "size": [0, 0] } },
          { "name": "Centre", "rect": { "size": [100, 50] } },
          { "template": "Kit/Pill", "name": "Instance" } ] } ] })");
    Open("Page");

    const glm::vec2 bottomLeft = Corner("Page", 0);
    const glm::vec2 topRight = Corner("Page", 2);
    const glm::vec2 middle = (bottomLeft + topRight) * 0.5f;
    EXPECT_TRUE(uitest::Near(Corner("Fill", 0), bottomLeft));
    EXPECT_TRUE(uitest::Near(Corner("Fill", 2), topRight));
    EXPECT_TRUE(uitest::Near(Corner("Centre", 0), middle - glm::vec2(50, 25)));
    const glm::vec2 topLeft{bottomLeft.x, topRight.y};
    EXPECT_TRUE(uitest::Near(Corner("Instance", 1), topLeft + glm::vec2(24, -16)));
    engine::Object& label = *Found("Instance").GetChild(0);
    EXPECT_TRUE(uitest::Near(glm::vec2(RectTransform::Of(label).GetWorldCorners()[0]),
                             topLeft + glm::vec2(24, -136)));
}

INSTANTIATE_TEST_SUITE_P(ParentPivots, RectDocumentTest, ::testing::ValuesIn(pivotCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
