/*
 * Checks how a text label is laid out, placed and drawn in the world. The pixel tests take a
 * screenshot, count whatever differs from the clear colour as ink, and measure where that ink
 * lies. The other tests step frames and read the label's layout count and the renderer's
 * statistics. Both kinds share one templated scene, which adds the camera once its base is set up.
 * The last test draws the same labels without a window and then with one, and expects equal
 * counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Object.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/TextMesh.h"

namespace {

using engine::HorizontalAlignment;
using engine::TextMesh;
using engine::VerticalAlignment;
using rendertest::At;
using rendertest::Near;
using rendertest::Rgba;

// Taken from the default settings, so the ink tests hold only while a test leaves the renderer's
// clear colour alone.
const Rgba paper = rendertest::Bytes(engine::RenderSettings{}.clearColour);
constexpr int centreX = 540;  // of the 1080x1920 screen the camera looks through
constexpr int centreY = 960;

// The tolerance of 40 makes the faintest antialiased pixels count as paper.
bool Ink(Rgba pixel) {
    return !Near(pixel, paper, 40);
}

// The ink of a screenshot: its bounding box (rows from the top) and how many pixels.
struct InkBox {
    // The box starts inside out, so the first ink pixel sets all four edges. With no ink the
    // height stays far below zero, and the tests' minimum height check fails as it should.
    int left = 1 << 30;
    int right = -1;
    int top = 1 << 30;
    int bottom = -1;
    int pixels = 0;

    int height() const { return bottom - top; }
};

InkBox FindInk(const engine::Picture& shot) {
    InkBox box;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            if (Ink(At(shot, x, y))) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
                ++box.pixels;
            }
        }
    }
    return box;
}

// The leftmost and rightmost ink of one row; (-1, -1) when it has none.
std::pair<int, int> InkSpan(const engine::Picture& shot, int row) {
    int first = -1;
    int last = -1;
    for (int x = 0; x < shot.width; ++x) {
        if (Ink(At(shot, x, row))) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    return {first, last};
}

// Counts the ink itself rather than the distance between its ends, so gaps in the row are left
// out.
int InkWidth(const engine::Picture& shot, int row) {
    int count = 0;
    for (int x = 0; x < shot.width; ++x) {
        count += Ink(At(shot, x, row)) ? 1 : 0;
    }
    return count;
}

// A main camera at the origin looking along +z; labels stand 5 units in front of it.
template <class Base>
class LabelScene : public Base {
protected:
    // The base must be set up before the camera is added to its scene. AddCamera comes from a base
    // that depends on the template parameter, so it is only found through this->.
    void SetUp() override {
        Base::SetUp();
        this->AddCamera();
    }

    // The text also names the object. The word "template" is needed because the type that Place
    // returns depends on Base, and the compiler would otherwise read the angle bracket as
    // less-than.
    TextMesh& Label(const char* text, glm::vec3 position = {0.0f, 0.0f, 5.0f}) {
        auto* label = this->Place(text, position).template AddComponent<TextMesh>();
        label->text = text;
        label->fontSize = 200.0f;
        return *label;
    }
};

using TextMeshTest = LabelScene<rendertest::RenderTest>;
using TextMeshGlTest = LabelScene<rendertest::GlTest>;

TEST_F(TextMeshGlTest, LabelReadsUprightAndUnmirroredAroundItsPosition) {
    TextMesh& label = Label("T");
    engine::Picture shot = Shot();
    ASSERT_TRUE(shot.Valid());
    InkBox ink = FindInk(shot);
    ASSERT_GT(ink.height(), 100) << "the glyph is missing or tiny";
    // Centred on the object, which the camera sees at the middle of the screen.
    EXPECT_NEAR((ink.left + ink.right) / 2, centreX, 30);
    // More slack than across, because the line box is what gets centred and it keeps room for a
    // descender that a "T" does not fill.
    EXPECT_NEAR((ink.top + ink.bottom) / 2, centreY, 60);
    EXPECT_LT(ink.right - ink.left, 500);
    EXPECT_LT(ink.height(), 600);

    // The bar of a "T" is at the top.
    const int bar = InkWidth(shot, ink.top + ink.height() / 20);
    // Both rows lie a little inside the ink, away from its soft edges. With ink 200 rows high, the
    // bar is measured 10 rows below the top and the stem 20 rows above the bottom.
    const int stem = InkWidth(shot, ink.bottom - ink.height() / 10);
    // A stem of 0 would let almost any bar pass the ratio below.
    EXPECT_GT(stem, 0);
    EXPECT_GT(bar, 3 * stem) << "bar " << bar << " px, stem " << stem << " px";

    // The foot of an "L" points right: its bottom row reaches far right of the stem, not left.
    label.text = "L";
    shot = Shot();
    ink = FindInk(shot);
    ASSERT_GT(ink.height(), 100);
    // Halfway up, an "L" has only its stem, which gives the columns to compare the foot with.
    const auto [stemLeft, stemRight] = InkSpan(shot, ink.top + ink.height() / 2);
    const auto [footLeft, footRight] = InkSpan(shot, ink.bottom - ink.height() / 20);
    // InkSpan answers -1 for an empty row, and two empty rows would agree with each other below.
    ASSERT_GE(stemLeft, 0);
    EXPECT_NEAR(footLeft, stemLeft, 4);
    // With a stem 30 pixels across, the foot must reach more than 60 pixels beyond it.
    EXPECT_GT(footRight - stemRight, 2 * (stemRight - stemLeft));
}

TEST_F(TextMeshGlTest, AlignmentPutsThatPointOfTheLabelAtTheObject) {
    struct Case {
        HorizontalAlignment horizontal;
        VerticalAlignment vertical;
        float width;  // world units
    };
    // A width of 3 units gives the label a box of its own to align in. The aligned edge must land
    // on the object with or without it.
    const Case cases[] = {
        {HorizontalAlignment::Left, VerticalAlignment::Top, 0.0f},
        {HorizontalAlignment::Right, VerticalAlignment::Bottom, 0.0f},
        {HorizontalAlignment::Left, VerticalAlignment::Bottom, 3.0f},
        {HorizontalAlignment::Right, VerticalAlignment::Top, 3.0f},
    };
    TextMesh& label = Label("T");
    // One label goes through all the cases, so each change must also reach the next picture.
    for (const Case& c : cases) {
        label.horizontalAlignment = c.horizontal;
        label.verticalAlignment = c.vertical;
        label.width = c.width;
        SCOPED_TRACE(testing::Message() << "alignment " << int(c.horizontal) << ", "
                                        << int(c.vertical) << ", width " << c.width);
        const InkBox ink = FindInk(Shot());
        ASSERT_GT(ink.height(), 100);
        constexpr int slack = 10;  // the glyph's side bearing and the antialiased edge
        if (c.horizontal == HorizontalAlignment::Left) {
            EXPECT_GE(ink.left, centreX - slack);
            EXPECT_LE(ink.left, centreX + slack);
        } else {
            EXPECT_LE(ink.right, centreX + slack);
            EXPECT_GE(ink.right, centreX - slack);
        }
        // The ink of a "T" sits inside its line box, below the top and above the descender.
        if (c.vertical == VerticalAlignment::Top) {
            EXPECT_GT(ink.top, centreY);
        } else {
            EXPECT_LT(ink.bottom, centreY);
        }
    }
}

TEST_F(TextMeshGlTest, ChangingTheTextChangesThePicture) {
    TextMesh& label = Label("T");
    const engine::Picture before = Shot();
    label.text = "O";
    const engine::Picture after = Shot();
    ASSERT_TRUE(before.Valid());
    ASSERT_TRUE(after.Valid());
    int differing = 0;
    for (int y = 0; y < before.height; ++y) {
        for (int x = 0; x < before.width; ++x) {
            // Compares ink with paper instead of exact colours, so slight differences in shading
            // do not count.
            differing += Ink(At(before, x, y)) != Ink(At(after, x, y)) ? 1 : 0;
        }
    }
    EXPECT_GT(differing, 5000);
}

TEST_F(TextMeshTest, LaysOutAgainOnlyWhenTextOrStyleChanged) {
    TextMesh& label = Label("Menu");
    Step(3);
    EXPECT_EQ(label.layoutCount(), 1u);
    EXPECT_EQ(renderer().stats().drawCalls, 1);
    // Kept to show below that the vertices were left in place, not rebuilt with equal contents.
    const engine::DrawVertex* vertices = label.layout().drawList().vertices.data();

    engine::Transform& t = label.object().transform;
    // Moving the object changes only its transform, which must not cause a new layout.
    t.SetLocalPosition({0.5f, t.localPosition().y, t.localPosition().z});
    label.text = std::string("Me") + "nu";  // equal text in a new string
    Step(2);
    EXPECT_EQ(label.layoutCount(), 1u);
    EXPECT_EQ(label.layout().drawList().vertices.data(), vertices);

    struct Change {
        const char* what;
        void (*apply)(TextMesh&);
    };
    const Change changes[] = {
        {"text", [](TextMesh& l) { l.text = "Menus"; }},
        {"colour", [](TextMesh& l) { l.colour = glm::vec4(1, 0, 0, 1); }},
        {"font size", [](TextMesh& l) { l.fontSize = 64.0f; }},
        {"alignment", [](TextMesh& l) { l.horizontalAlignment = HorizontalAlignment::Left; }},
        {"width", [](TextMesh& l) { l.width = 2.0f; }},
        {"pixels per unit", [](TextMesh& l) { l.pixelsPerUnit = 50.0f; }},
    };
    // The changes pile up on one label. After each, two frames run: the first lays out again and
    // the second must not, so the count goes from 2 to 7.
    std::uint64_t expected = 1;
    for (const Change& change : changes) {
        change.apply(label);
        Step(2);
        EXPECT_EQ(label.layoutCount(), ++expected) << change.what;
    }
}

TEST_F(TextMeshTest, BadValuesAreLaidOutOnceAndStillDrawn) {
    TextMesh& label = Label("Menu");
    label.pixelsPerUnit = 0.0f;
    // NaN is not equal even to itself, so a plain comparison with the last style would see a
    // change in every frame. The count of 1 after three frames rules that out.
    label.fontSize = std::nanf("");
    label.width = -2.0f;
    Step(3);
    EXPECT_EQ(label.layoutCount(), 1u);
    EXPECT_EQ(renderer().stats().drawCalls, 1);
    // Four letters of two triangles each.
    EXPECT_EQ(renderer().stats().triangles, 8);
}

TEST_F(TextMeshTest, DisabledComponentOrInactiveObjectDrawsNothing) {
    struct Case {
        const char* what;
        void (*hide)(TextMesh&, bool hidden);
    };
    const Case cases[] = {
        {"component disabled", [](TextMesh& l, bool hidden) { l.SetEnabled(!hidden); }},
        {"object inactive", [](TextMesh& l, bool hidden) { l.object().SetActive(!hidden); }},
        {"parent inactive",
         [](TextMesh& l, bool hidden) { l.object().parent()->SetActive(!hidden); }},
    };
    engine::Object& parent = Place("parent", glm::vec3(0.0f));
    TextMesh& label = Label("A");
    // The parent stands at the origin, so the label keeps its place before the camera. Without a
    // parent the last case would have nothing to switch off.
    label.object().SetParent(&parent, false);
    for (const Case& c : cases) {
        // Drawing the label first shows that the round before brought it back; a label that stayed
        // hidden would otherwise pass the zero counts.
        Step();
        EXPECT_EQ(renderer().stats().drawCalls, 1) << c.what;
        c.hide(label, true);
        Step();
        EXPECT_EQ(renderer().stats().drawCalls, 0) << c.what;
        EXPECT_EQ(renderer().stats().triangles, 0) << c.what;
        c.hide(label, false);
    }
}

TEST_F(TextMeshTest, NullRendererCountsWhatOpenGlDraws) {
    Label("AB", {-1.0f, 0.0f, 5.0f});
    Label("C", {1.0f, 0.0f, 5.0f});
    Step();
    // A copy, because the counts are compared again after another frame has been drawn.
    const engine::RenderStats counted = renderer().stats();
    EXPECT_EQ(counted.drawCalls, 1);  // the labels share the glyph atlas, placed in the world
    // Three letters of two triangles each, over both labels.
    EXPECT_EQ(counted.triangles, 6);

    std::string error;
    if (!renderer().OpenWindow(engine::WindowOptions{.offscreen = true}, &error)) {
        GTEST_SKIP() << "no OpenGL context can be made here: " << error;
    }
    Step();
    EXPECT_EQ(renderer().stats().drawCalls, counted.drawCalls);
    EXPECT_EQ(renderer().stats().triangles, counted.triangles);
    // Equal counts do not prove that anything became visible, so the picture must hold ink too.
    EXPECT_GT(FindInk(renderer().Screenshot()).pixels, 1000);
}

}  // namespace
