/*
 * Builds draw lists from small UI hierarchies and checks the vertices, indices and items that come
 * out. Tests put images, masks or labels under a canvas and then build: Build() hands back a new
 * list, while BuildDrawList appends to one the test owns and clears itself. A quad is four
 * vertices and six indices, and an item is a run of indices sharing texture and clip. Coordinates
 * start at the bottom left with y upwards. The last two tests compare heap counts, so their
 * warm-up builds must come before the first count.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "UiFixture.h"
#include "engine/pictures/Picture.h"
#include "engine/render/DrawList.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "support/HeapCounter.h"

namespace {

using engine::DrawList;
using engine::Image;
using engine::Object;
using engine::Rect;

// Each colour fills a single channel, which is what lets QuadColours name a quad by one letter.
const glm::vec4 red{1, 0, 0, 1};
const glm::vec4 green{0, 1, 0, 1};
const glm::vec4 blue{0, 0, 1, 1};

using uitest::SolidPicture;

// The red/green/blue channel that is set, per drawn quad, in draw order.
std::vector<char> QuadColours(const DrawList& list) {
    std::vector<char> colours;
    // Steps a whole quad at a time and looks at its first vertex only. Colours are stored as
    // bytes, so a full channel reads 255.
    for (std::size_t i = 0; i < list.vertices.size(); i += 4) {
        const glm::u8vec4 c = list.vertices[i].colour;
        colours.push_back(c.r == 255 ? 'r' : c.g == 255 ? 'g' : c.b == 255 ? 'b' : '?');
    }
    return colours;
}

::testing::AssertionResult SameClip(const Rect& actual, const Rect& expected) {
    return uitest::Near(Rect{actual.x, actual.y, actual.width, actual.height}, expected);
}

using DrawListTest = uitest::CanvasTest;

TEST_F(DrawListTest, GraphicsAreDrawnInHierarchyOrder) {
    Image& a = MakeImage(canvas->object(), "a", {0, 0, 100, 100}, red);
    MakeImage(a.object(), "aChild", {10, 10, 50, 50}, green);
    Image& b = MakeImage(canvas->object(), "b", {200, 0, 100, 100}, blue);
    EXPECT_EQ(QuadColours(Build()), (std::vector<char>{'r', 'g', 'b'}));

    b.object().SetAsFirstSibling();
    // A parent comes before its children and a whole subtree before the next sibling, so moving b
    // to the front leaves a and its child together behind it.
    EXPECT_EQ(QuadColours(Build()), (std::vector<char>{'b', 'r', 'g'}));

    a.SetEnabled(false);  // its child still draws
    EXPECT_EQ(QuadColours(Build()), (std::vector<char>{'b', 'g'}));
    b.object().SetActive(false);
    // Switching off the object removes it from drawing altogether, whereas disabling the component
    // above took away just that one image.
    EXPECT_EQ(QuadColours(Build()), (std::vector<char>{'g'}));
}

TEST_F(DrawListTest, ItemsChangeWithTheTextureAndBatchWhenItStays) {
    const auto picture = SolidPicture();
    MakeImage(canvas->object(), "plain1", {0, 0, 10, 10});
    MakeImage(canvas->object(), "plain2", {20, 0, 10, 10});
    MakeImage(canvas->object(), "photo1", {40, 0, 10, 10}).picture = picture;
    MakeImage(canvas->object(), "photo2", {60, 0, 10, 10}).picture = picture;
    MakeImage(canvas->object(), "plain3", {80, 0, 10, 10});

    const DrawList list = Build();
    // The plain quads at both ends share a texture but cannot be joined, since that would change
    // the drawing order. Two, two and one quads at six indices each give 12, 12 and 6, 30 in all.
    ASSERT_EQ(list.items.size(), 3u);
    EXPECT_EQ(list.items[0].texture, nullptr);
    EXPECT_EQ(list.items[0].indexCount, 12u);
    EXPECT_EQ(list.items[1].texture, picture);
    EXPECT_EQ(list.items[1].firstIndex, 12u);
    EXPECT_EQ(list.items[1].indexCount, 12u);
    EXPECT_EQ(list.items[2].texture, nullptr);
    EXPECT_EQ(list.items[2].firstIndex, 24u);
    // Four quads come before plain3, so its indices start at 24 and its vertices at 4 * 4 = 16.
    EXPECT_EQ(list.indices.size(), 30u);
    // Indices point at the quads' own vertices.
    EXPECT_EQ(list.indices[24], 16u);
}

TEST_F(DrawListTest, BuildingAppendsToWhatTheListHolds) {
    MakeImage(canvas->object(), "first", {0, 0, 10, 10}, red);
    engine::Canvas& other = MakeCanvas("other", 1);
    MakeImage(other.object(), "second", {0, 0, 10, 10}, blue);
    DrawList list;
    canvas->BuildDrawList(list);
    // There is no Clear between the two builds, so this quad's six indices extend the item that
    // the first canvas left behind.
    other.BuildDrawList(list);
    EXPECT_EQ(QuadColours(list), (std::vector<char>{'r', 'b'}));
    // Different colours, same texture and clip: one item for both.
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].indexCount, 12u);
}

TEST_F(DrawListTest, MasksClipAndCullWhatIsBelowThem) {
    Object& viewport = MakeRect(canvas->object(), "viewport", {100, 100, 400, 300});
    viewport.AddComponent<engine::RectMask>();
    MakeImage(viewport, "straddling", {0, 250, 400, 100}, red);  // crosses the top edge
    MakeImage(viewport, "outside", {0, 400, 400, 100}, green);   // wholly above it
    Object& inner = MakeRect(viewport, "inner", {50, 50, 500, 100});
    inner.AddComponent<engine::RectMask>();
    MakeImage(inner, "deep", {0, 0, 500, 100}, blue);
    MakeImage(canvas->object(), "free", {0, 0, 50, 50}, red);

    const DrawList list = Build();
    // No 'g' here: an image wholly outside its mask adds no vertices, while one that crosses the
    // edge is kept and left to the clip.
    EXPECT_EQ(QuadColours(list), (std::vector<char>{'r', 'b', 'r'}));
    // None of these images has a picture, so it is the change of clip alone that splits them into
    // three items.
    ASSERT_EQ(list.items.size(), 3u);
    EXPECT_TRUE(list.items[0].clipped);
    EXPECT_TRUE(SameClip(list.items[0].clip, {100, 100, 400, 300}));
    // The inner mask reaches past the viewport: the overlap of both.
    EXPECT_TRUE(list.items[1].clipped);
    // The inner mask covers x 150 to 650 and y 150 to 250 on the canvas. The viewport ends at x =
    // 500, which leaves a width of 350 and the full height of 100.
    EXPECT_TRUE(SameClip(list.items[1].clip, {150, 150, 350, 100}));
    EXPECT_FALSE(list.items[2].clipped);
}

TEST_F(DrawListTest, ScaledOverlaysAreInScreenPixels) {
    engine::Screen::SetResolution(720, 1280);
    canvas->object().AddComponent<engine::CanvasScaler>();
    MakeImage(canvas->object(), "half", {0, 0, 540, 960});
    const DrawList list = Build();
    ASSERT_EQ(list.vertices.size(), 4u);
    EXPECT_TRUE(uitest::Near(glm::vec2(list.vertices[0].position), {0, 0}));
    // Vertices 0 and 2 are opposite corners of the quad. At a scale of 2/3, 540x960 units become
    // 360x640 pixels.
    EXPECT_TRUE(uitest::Near(glm::vec2(list.vertices[2].position), {360, 640}));
}

TEST_F(DrawListTest, WorldCanvasesDrawInCanvasPixelsPlacedByTheirMatrix) {
    engine::Canvas& world = MakeCanvas("sign", 0, engine::RenderMode::WorldSpace);
    world.object().transform.SetLocalPosition({5, 0, 2});
    world.object().transform.SetLocalEulerAngles({0, 90, 0});
    engine::RectTransform::Of(world.object()).SetSizeDelta({2, 2});
    MakeImage(world.object(), "face", {0, 0, 1, 1});

    DrawList list;
    world.BuildDrawList(list);
    ASSERT_EQ(list.vertices.size(), 4u);
    // The canvas's position and turn do not show in the vertices; they stay in its own
    // coordinates, counted from its bottom-left corner. On a 2x2 canvas the unit face therefore
    // ends at (1, 1), the middle.
    EXPECT_TRUE(uitest::Near(glm::vec2(list.vertices[2].position), {1, 1}));
    // The face's top-right corner is the canvas centre; its bottom-left one a unit left of and
    // below it, "left" being the turned canvas's own -x (world +z).
    const glm::mat4 toWorld = world.canvasToWorldMatrix();
    const glm::vec3 centre(toWorld * glm::vec4(list.vertices[2].position, 1.0f));
    const glm::vec3 corner(toWorld * glm::vec4(list.vertices[0].position, 1.0f));
    // Comparing the distance with zero checks all three coordinates at once.
    EXPECT_NEAR(glm::distance(centre, glm::vec3(5, 0, 2)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(corner, glm::vec3(5, -1, 3)), 0.0f, 1e-5f);
}

TEST_F(DrawListTest, TextDrawsGlyphsFromItsAtlasInsideItsRectangle) {
    auto* label =
        MakeRect(canvas->object(), "label", {100, 100, 600, 100}).AddComponent<engine::Text>();
    label->text = "Борщ 120";
    const DrawList list = Build();
    ASSERT_FALSE(list.items.empty());
    EXPECT_EQ(list.indices.size() % 6, 0u);
    EXPECT_GE(list.indices.size(), 6u * 7u);  // seven glyphs with ink
    for (const auto& item : list.items) {
        // A null texture is what plain coloured quads carry; glyphs need the atlas.
        EXPECT_NE(item.texture, nullptr);
    }
    for (const auto& v : list.vertices) {
        EXPECT_GE(v.position.x, 100.0f);
        EXPECT_LE(v.position.x, 700.0f);
        EXPECT_LE(v.position.y, 200.0f);  // top-aligned, so no ink above the top edge
        // The label is given no colour here, so this is the one a Text starts with.
        EXPECT_EQ(v.colour, glm::u8vec4(0x23, 0x22, 0x1F, 0xFF));
    }
    label->text.clear();
    // An empty text must leave nothing behind from the glyphs drawn before.
    EXPECT_TRUE(Build().indices.empty());
}

TEST_F(DrawListTest, RebuildingIntoAReusedListAllocatesNothing) {
    const auto picture = SolidPicture();
    Object& viewport = MakeRect(canvas->object(), "viewport", {100, 100, 400, 300});
    viewport.AddComponent<engine::RectMask>();
    for (int i = 0; i < 20; ++i) {
        // Cells are 60 apart in a view 300 high, so the first five, up to y = 290, are drawn and
        // the other fifteen fall outside the mask. The build has to cull without allocating too.
        Image& cell = MakeImage(viewport, "cell", {0, 60.0f * i, 400, 50}, i % 2 ? red : blue);
        // Every third cell has no picture, so the texture changes between neighbours and several
        // items are needed.
        cell.picture = i % 3 ? picture : nullptr;
    }
    Image& timer = MakeImage(canvas->object(), "timer", {600, 100, 100, 100});
    // The partly filled image and the label with a colour tag bring their own ways of making
    // vertices under the same no-allocation rule.
    timer.type = engine::ImageType::Filled;
    timer.fillAmount = 0.6f;
    auto* label =
        MakeRect(canvas->object(), "label", {0, 600, 600, 100}).AddComponent<engine::Text>();
    label->text = "<color=#C8463D>Чайові</color> 12.50";

    DrawList list;
    // The first builds may allocate, for the list's storage and for the label's glyphs. Afterwards
    // Clear has to keep that storage for the counted build to pass.
    for (int warmUp = 0; warmUp < 2; ++warmUp) {
        list.Clear();
        canvas->BuildDrawList(list);
    }
    const std::size_t vertices = list.vertices.size();
    const std::uint64_t before = testsupport::HeapAllocations();
    list.Clear();
    canvas->BuildDrawList(list);
    // Read before any check runs, so that only Clear and the build lie between the two counts.
    const std::uint64_t after = testsupport::HeapAllocations();
    EXPECT_EQ(after - before, 0u);
    // The same number of vertices shows that the counted build did the full work and did not get
    // by on drawing less.
    EXPECT_EQ(list.vertices.size(), vertices);
}

// Labels drawn for the first time, one sliding into a mask's view and one switched on, allocate
// nothing in that frame: their layouts took their storage while they were hidden.
TEST_F(DrawListTest, LabelsComingIntoViewAllocateNothing) {
    const char* const words = "Americano 8$";
    // Its glyphs are in the atlas from a label already drawn.
    MakeRect(canvas->object(), "shown", {0, 600, 600, 100}).AddComponent<engine::Text>()->text =
        words;
    Object& viewport = MakeRect(canvas->object(), "viewport", {100, 100, 400, 300});
    viewport.AddComponent<engine::RectMask>();
    // Sits at y -200 to -100 in the viewport, below its lower edge, so the mask hides it during
    // the warm-up.
    Object& sliding = MakeRect(viewport, "sliding", {0, -200, 400, 100});
    Object& later = MakeRect(canvas->object(), "later", {0, 800, 600, 100});
    later.SetActive(false);
    // Filled after they were made, as list cells are.
    for (Object* label : {&sliding, &later}) {
        label->AddComponent<engine::Text>()->text = words;
    }
    DrawList list;
    // Room for all three labels is taken up front. The warm-up draws just one, so otherwise the
    // list's own growth would show up in the count.
    list.vertices.reserve(1024);
    list.indices.reserve(1536);
    list.items.reserve(16);
    for (int warmUp = 0; warmUp < 2; ++warmUp) {
        list.Clear();
        canvas->BuildDrawList(list);
    }
    // Only the first label is visible so far, which makes this the vertex count of a single label.
    const std::size_t oneLabel = list.vertices.size();
    ASSERT_GT(oneLabel, 0u);

    later.SetActive(true);
    // Moves it to y 100 to 200, well inside the 300 high view. Both changes come before the count
    // is read, so the count covers the build and not the cost of making them.
    Place(sliding, {0, 100, 400, 100});
    const std::uint64_t before = testsupport::HeapAllocations();
    list.Clear();
    canvas->BuildDrawList(list);
    EXPECT_EQ(testsupport::HeapAllocations() - before, 0u);
    // All three labels hold the same words, so three times the count proves that both newcomers
    // were really drawn in the frame that was measured.
    EXPECT_EQ(list.vertices.size(), 3 * oneLabel);
}

}  // namespace
