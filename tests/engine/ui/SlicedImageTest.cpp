// Nine-slice geometry, the shared rounded shapes and the shadow drawn with them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/pictures/Picture.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Image.h"
#include "engine/ui/RoundedShapes.h"
#include "engine/util/Log.h"

namespace {

using engine::DrawList;
using engine::Image;
using engine::ImageType;
using engine::Picture;
using engine::PixelRect;
using engine::Rect;

using uitest::SolidPicture;

// Adds up half the cross product of two sides for every triangle. The absolute value makes winding
// order irrelevant, and overlapping triangles count twice, so an overlap shows up as too much
// area.
float TotalArea(const DrawList& list) {
    float area = 0.0f;
    for (std::size_t i = 0; i + 2 < list.indices.size(); i += 3) {
        const glm::vec2 a(list.vertices[list.indices[i]].position);
        const glm::vec2 b(list.vertices[list.indices[i + 1]].position);
        const glm::vec2 c(list.vertices[list.indices[i + 2]].position);
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

// Whether (position, uv) is one of the grid lines' pairs.
bool OnLine(float position, float uv, const std::array<float, 4>& positions,
            const std::array<float, 4>& uvs) {
    // Position and texture coordinate must match at the same index: a vertex on the second line
    // with the third line's coordinate fails. Where two lines coincide, either one's coordinate
    // will do.
    for (std::size_t i = 0; i < 4; ++i) {
        if (std::abs(position - positions[i]) < 1e-3f && std::abs(uv - uvs[i]) < 1e-5f) {
            return true;
        }
    }
    return false;
}

using SlicedImageTest = uitest::CanvasTest;

struct SliceCase {
    const char* name;
    // Divides the border to give texture coordinates: a left border of 10 in a width of 100 is u
    // 0.1, and a right border of 20 is u 0.8.
    glm::ivec2 pictureSize;
    PixelRect region;  // empty: the whole picture
    glm::vec4 border;  // picture pixels: left, bottom, right, top
    float scale;       // UI units per picture pixel
    // In canvas units. The outer grid lines are its edges, and the inner ones lie a scaled border
    // width inside them.
    Rect rect;
    // Expected grid lines: positions, then texture coordinates.
    std::array<float, 4> xs;
    // From bottom to top, so the second value comes from the bottom border and the third from the
    // top one.
    std::array<float, 4> ys;
    std::array<float, 4> us;
    std::array<float, 4> vs;
    // Two for every slice that has an area: nine slices make 18, a collapsed middle column leaves
    // 12, and four corners alone make 8.
    std::size_t triangles;
};

// Two different limits appear here. A border too large for the rectangle shrinks by one factor on
// all sides: scaled borders of 10 + 30 in a height of 30 give 0.75, so the left border of 20
// becomes 15 as well. A border too large for the picture is cut down before that: 80 + 80 in a
// width of 100 becomes 50 and 50, which puts both inner lines at u 0.5. A negative border counts
// as zero.
const SliceCase sliceCases[] = {
    {"BorderKeepsItsSize",
     {100, 50},
     {},
     {10, 5, 20, 15},
     1.0f,
     {0, 0, 400, 200},
     {0, 10, 380, 400},
     {0, 5, 185, 200},
     {0, 0.1f, 0.8f, 1},
     {0, 0.1f, 0.7f, 1},
     18},
    {"BorderScaleAndPlace",
     {100, 50},
     {},
     {10, 5, 20, 15},
     2.0f,
     {10, 20, 400, 200},
     {10, 30, 370, 410},
     {20, 30, 190, 220},
     {0, 0.1f, 0.8f, 1},
     {0, 0.1f, 0.7f, 1},
     18},
    // 30 units of border in 15: every side halves, so round corners stay round.
    {"NarrowerThanTheBorderShrinksAllSidesAlike",
     {100, 50},
     {},
     {10, 5, 20, 15},
     1.0f,
     {0, 0, 15, 200},
     {0, 5, 5, 15},
     {0, 2.5f, 192.5f, 200},
     {0, 0.1f, 0.8f, 1},
     {0, 0.1f, 0.7f, 1},
     12},
    {"LowerThanTheScaledBorder",
     {100, 50},
     {},
     {10, 5, 20, 15},
     2.0f,
     {0, 0, 600, 30},
     {0, 15, 570, 600},
     {0, 7.5f, 7.5f, 30},
     {0, 0.1f, 0.8f, 1},
     {0, 0.1f, 0.7f, 1},
     12},
    {"ExactFitHasNoMiddle",
     {100, 50},
     {},
     {10, 5, 20, 15},
     1.0f,
     {0, 0, 30, 20},
     {0, 10, 10, 30},
     {0, 5, 5, 20},
     {0, 0.1f, 0.8f, 1},
     {0, 0.1f, 0.7f, 1},
     8},
    // The region is the picture's top-right quarter; v counts from the bottom.
    {"RegionOfALargerPicture",
     {200, 100},
     {100, 0, 100, 50},
     {10, 10, 10, 10},
     1.0f,
     {0, 0, 200, 100},
     {0, 10, 190, 200},
     {0, 10, 90, 100},
     {0.5f, 0.55f, 0.95f, 1},
     {0.5f, 0.6f, 0.9f, 1},
     18},
    {"BorderWiderThanThePictureIsShared",
     {100, 50},
     {},
     {80, 0, 80, 0},
     1.0f,
     {0, 0, 400, 100},
     {0, 50, 350, 400},
     {0, 0, 100, 100},
     {0, 0.5f, 0.5f, 1},
     {0, 0, 1, 1},
     6},
    {"NegativeBorderIsNone",
     {100, 50},
     {},
     {-10, 0, 0, 0},
     1.0f,
     {0, 0, 100, 100},
     {0, 0, 100, 100},
     {0, 0, 100, 100},
     {0, 0, 1, 1},
     {0, 0, 1, 1},
     2},
};

// Lets GoogleTest print a failing case by name and not as raw bytes.
void PrintTo(const SliceCase& c, std::ostream* out) {
    *out << c.name;
}

class SliceGeometryTest : public SlicedImageTest,
                          public ::testing::WithParamInterface<SliceCase> {};

TEST_P(SliceGeometryTest, PlacesTheGridLinesAndTheirTextureCoordinates) {
    const SliceCase& c = GetParam();
    // The colour is chosen to convert exactly: 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153, which
    // every vertex must carry.
    Image& image = MakeImage(canvas->object(), "panel", c.rect, {0.2f, 0.4f, 0.6f, 1.0f});
    image.picture = SolidPicture(c.pictureSize.x, c.pictureSize.y);
    image.type = ImageType::Sliced;
    image.slices.region = c.region;
    image.slices.border = c.border;
    image.borderScale = c.scale;

    const DrawList list = Build();
    // One picture means one draw item. The test stops here otherwise, because the first item is
    // read next.
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].texture, image.picture);
    // Slices without an area must be left out of the list and not sent as empty triangles.
    EXPECT_EQ(list.indices.size(), c.triangles * 3);
    // The slices tile the rectangle: no gap, no overlap.
    EXPECT_NEAR(TotalArea(list), c.rect.width * c.rect.height, 0.5f);
    // Each vertex lies on a grid line with that line's texture coordinate, and every line has
    // vertices.
    std::array<bool, 4> columns{};
    // Lines are ticked off as vertices are found on them. Checking the vertices alone would not
    // notice a line that none of them uses.
    std::array<bool, 4> rows{};
    for (const auto& v : list.vertices) {
        const glm::vec2 p(v.position);
        EXPECT_TRUE(OnLine(p.x, v.uv.x, c.xs, c.us)) << uitest::Show(p) << " u " << v.uv.x;
        EXPECT_TRUE(OnLine(p.y, v.uv.y, c.ys, c.vs)) << uitest::Show(p) << " v " << v.uv.y;
        EXPECT_EQ(v.colour, glm::u8vec4(51, 102, 153, 255));
        for (std::size_t i = 0; i < 4; ++i) {
            // Coinciding lines are still told apart by their texture coordinates, so each needs a
            // vertex of its own even where a slice has collapsed.
            columns[i] = columns[i] ||
                         (std::abs(p.x - c.xs[i]) < 1e-3f && std::abs(v.uv.x - c.us[i]) < 1e-5f);
            rows[i] =
                rows[i] || (std::abs(p.y - c.ys[i]) < 1e-3f && std::abs(v.uv.y - c.vs[i]) < 1e-5f);
        }
    }
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(columns[i]) << "no vertex on column " << i;
        EXPECT_TRUE(rows[i]) << "no vertex on row " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SliceGeometryTest, ::testing::ValuesIn(sliceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The bounds of vertices [first, last) of a list.
Rect Bounds(const DrawList& list, std::size_t first, std::size_t last) {
    // The limits start inside out, so the first vertex replaces both. The range must therefore
    // hold at least one vertex.
    glm::vec2 lo(1e9f);
    glm::vec2 hi(-1e9f);
    for (std::size_t i = first; i < last; ++i) {
        lo = glm::min(lo, glm::vec2(list.vertices[i].position));
        hi = glm::max(hi, glm::vec2(list.vertices[i].position));
    }
    return Rect::FromMinMax(lo, hi);
}

TEST_F(SlicedImageTest, RoundedImagesAndTheirShadowsShareOneDrawItem) {
    // Corners of 16 units: half the picture's radius, so the shadow reaches half as far too.
    const Rect buttonRect{100, 300, 400, 100};
    // The images that follow give three sliced grids of 4×4 vertices: the button's shadow at 0 to
    // 15, the button at 16 to 31 and the card at 32 to 47. The shadow comes first because it must
    // lie under its button.
    Image& button = MakeImage(canvas->object(), "button", buttonRect, {0, 0.5f, 0, 1});
    engine::MakeRounded(button, 16.0f);
    engine::AddRoundedShadow(button, {0, -6}, {0, 0, 0, 0.5f});
    button.tint = {1, 1, 1, 0.5f};  // greyed: the shadow fades with the button
    Image& card = MakeImage(canvas->object(), "card", {100, 500, 400, 300});
    engine::MakeRounded(card, 40.0f, engine::RoundedStyle::Outlined);

    const DrawList list = Build();
    // The shapes and the shadow sit in one shared picture, so different styles and corner sizes
    // still need no change of texture.
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].texture, engine::RoundedShapes::Shared().picture);
    ASSERT_EQ(list.vertices.size(), 48u);

    const float reach = engine::RoundedShapes::shadowReach * 0.5f;
    // The button's rectangle moved down by 6, from 300 to 294, then widened by the scaled reach on
    // every side.
    EXPECT_TRUE(uitest::Near(Bounds(list, 0, 16),
                             {100 - reach, 294 - reach, 400 + 2 * reach, 100 + 2 * reach}));
    // The shadow's own alpha of 0.5 times the tint's 0.5 is 0.25, which is 64 of 255.
    EXPECT_EQ(list.vertices[0].colour, glm::u8vec4(0, 0, 0, 64));
    // The button over its shadow, its corners 16 units plus the clear pixel round the shape.
    EXPECT_TRUE(uitest::Near(Bounds(list, 16, 32), buttonRect));
    // The tint halves the button's alpha, while its green of 0.5 is kept, and both round to 128.
    EXPECT_EQ(list.vertices[16].colour, glm::u8vec4(0, 128, 0, 128));
    std::vector<float> xs;
    // These four vertices are one row of the grid, so their x values are the four column lines.
    for (std::size_t i = 16; i < 20; ++i) {
        xs.push_back(list.vertices[i].position.x);
    }
    // The shape's edge lies one pixel inside its region, and that pixel is scaled along with the
    // radius.
    const float corner = (engine::RoundedShapes::radius + 1) * 0.5f;
    EXPECT_EQ(xs, (std::vector<float>{100, 100 + corner, 500 - corner, 500}));
    EXPECT_TRUE(uitest::Near(Bounds(list, 32, 48), {100, 500, 400, 300}));
}

TEST_F(SlicedImageTest, TheSharedPictureIsMadeOnceWithAntialiasedWhiteShapes) {
    const engine::RoundedShapes& shapes = engine::RoundedShapes::Shared();
    // The same address twice: later calls hand back the picture already made.
    EXPECT_EQ(&engine::RoundedShapes::Shared(), &shapes);
    ASSERT_NE(shapes.picture, nullptr);
    const Picture& picture = *shapes.picture;
    ASSERT_TRUE(picture.Valid());
    // Coordinates are relative to the region. Pixels are stored row by row across the whole
    // picture, four bytes each with alpha last, so the row step is the picture's width and not the
    // region's.
    const auto pixel = [&](const PixelRect& region, int x, int y) {
        const auto i = (static_cast<std::size_t>(region.y + y) * picture.width +
                        static_cast<std::size_t>(region.x + x)) *
                       4;
        return glm::u8vec4(picture.pixels[i], picture.pixels[i + 1], picture.pixels[i + 2],
                           picture.pixels[i + 3]);
    };
    const PixelRect filled = shapes.filled.region;
    const int size = static_cast<int>(filled.width);
    const int mid = size / 2;
    EXPECT_EQ(pixel(filled, 0, 0).a, 0);  // the corner is cut away
    EXPECT_EQ(pixel(filled, 2, 2).a, 0);
    EXPECT_EQ(pixel(filled, mid, mid).a, 255);  // solid inside
    EXPECT_EQ(pixel(filled, 1, mid).a, 255);    // up to the edge
    EXPECT_EQ(pixel(filled, 0, mid).a, 0);      // the clear pixel round the shape
    EXPECT_EQ(pixel(filled, size - 1, mid).a, 0);
    // Along the diagonal the edge fades over a pixel or two instead of stepping.
    int between = 0;
    // Walks in from the corner and counts the partly clear pixels. None would mean a hard, jagged
    // edge, and more than three a blurred one.
    for (int i = 0; i < engine::RoundedShapes::radius; ++i) {
        const int a = pixel(filled, i, i).a;
        between += a > 0 && a < 255 ? 1 : 0;
    }
    EXPECT_GE(between, 1);
    EXPECT_LE(between, 3);
    // The border covers the whole corner, and the middle is uniform.
    EXPECT_FLOAT_EQ(shapes.filled.border.x, engine::RoundedShapes::radius + 1.0f);

    const PixelRect outlined = shapes.outlined.region;
    // An outline is a ring: solid just inside the clear pixel, and clear again outlineWidth pixels
    // further in, through to the middle.
    EXPECT_EQ(pixel(outlined, mid, mid).a, 0);
    EXPECT_EQ(pixel(outlined, 2, mid).a, 255);
    EXPECT_EQ(pixel(outlined, 1 + engine::RoundedShapes::outlineWidth, mid).a, 0);

    // The shadow fades out from solid under the shape to nothing at its reach.
    const PixelRect shadow = shapes.shadow.region;
    const int shadowMid = static_cast<int>(shadow.width) / 2;
    EXPECT_EQ(pixel(shadow, shadowMid, shadowMid).a, 255);
    EXPECT_EQ(pixel(shadow, 0, shadowMid).a, 0);
    int previous = 0;
    // From the region's left edge to its middle, alpha may stay level or rise but must not drop,
    // or the shadow would show bands.
    for (int x = 0; x <= shadowMid; ++x) {
        const int a = pixel(shadow, x, shadowMid).a;
        EXPECT_GE(a, previous) << x;
        previous = a;
    }
    // Where the edge of the shape casting the shadow lies: past the clear pixel and the full
    // outward reach. The fade is about half done there, hence 128 with some room.
    const int edge = 1 + engine::RoundedShapes::shadowReach;
    EXPECT_NEAR(pixel(shadow, edge, shadowMid).a, 128, 12);
    // The border takes in the clear pixel, the reach and the rounded corner, so the stretched
    // middle slices contain no part of a corner.
    EXPECT_FLOAT_EQ(shapes.shadow.border.x, edge + engine::RoundedShapes::radius);

    // White everywhere, so the image's colour alone tints it.
    for (std::size_t i = 0; i < picture.pixels.size(); i += 4) {
        // Fully clear pixels are checked as well. An assertion is used so that a wrong picture
        // fails once and not for every pixel.
        ASSERT_EQ(glm::u8vec3(picture.pixels[i], picture.pixels[i + 1], picture.pixels[i + 2]),
                  glm::u8vec3(255));
    }
}

// Sliced type, border and shadow are set and none has an effect without a picture: four vertices
// leave no room for slices or a shadow, and the area is the plain 100 × 50.
TEST_F(SlicedImageTest, WithoutAPictureItIsThePlainRectangle) {
    Image& image = MakeImage(canvas->object(), "plain", {0, 0, 100, 50});
    image.type = ImageType::Sliced;
    image.slices.border = glm::vec4(20.0f);
    image.shadow = {engine::RoundedShapes::Shared().shadow, 24.0f};
    const DrawList list = Build();
    EXPECT_EQ(list.vertices.size(), 4u);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].texture, nullptr);
    EXPECT_NEAR(TotalArea(list), 5000.0f, 1e-2f);
}

TEST_F(SlicedImageTest, ABadBorderScaleIsReportedOnceAndOneIsUsed) {
    Image& image = MakeImage(canvas->object(), "odd", {0, 0, 400, 200});
    image.picture = SolidPicture(100, 50);
    image.type = ImageType::Sliced;
    image.slices.border = {10, 10, 10, 10};
    engine::LogCapture log;
    engine::Log::SetEchoToStderr(false);
    // Zero, negative and not-a-number are each replaced by 1.
    for (const float scale : {0.0f, -2.0f, std::nanf("")}) {
        image.borderScale = scale;
        const DrawList list = Build();
        ASSERT_EQ(list.vertices.size(), 16u);
        // Vertex 1 is on the second column line, so its x is the left border's width: 10 picture
        // pixels at a scale of 1 give 10.
        EXPECT_FLOAT_EQ(Bounds(list, 1, 2).x, 10.0f) << scale;
    }
    engine::Log::SetEchoToStderr(true);
    // Three builds with three bad values leave one entry, so an image that is drawn every frame
    // doesn't flood the log.
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_TRUE(log.ContainsError("'odd'"));
}

}  // namespace
