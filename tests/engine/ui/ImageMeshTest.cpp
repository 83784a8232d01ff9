/*
 * Builds draw lists from images on a test canvas and checks the mesh that results: area,
 * positions, texture coordinates, colours and texture. Each test makes an Image, sets its fields
 * and only then calls Build, whose returned list is examined by value. Radial fills run from one
 * table through one parameterised body, which measures them with the area helpers; the other tests
 * look at single quads.
 */
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "UiFixture.h"
#include "engine/pictures/Picture.h"
#include "engine/render/DrawList.h"
#include "engine/util/Log.h"

namespace {

using engine::DrawList;
using engine::FillOrigin;
using engine::Image;
using engine::ImageType;
using engine::Picture;
using engine::Rect;

using uitest::SolidPicture;

// Half the absolute cross product of two edges, so the winding does not matter. Corners (0, 0),
// (100, 0), (0, 50) give 5000 / 2 = 2500. Two more indices must follow first.
float TriangleArea(const DrawList& list, std::size_t first) {
    const glm::vec2 a(list.vertices[list.indices[first]].position);
    const glm::vec2 b(list.vertices[list.indices[first + 1]].position);
    const glm::vec2 c(list.vertices[list.indices[first + 2]].position);
    return std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
}

float TotalArea(const DrawList& list) {
    float area = 0.0f;
    // Adding 2 to i, rather than taking 2 from the unsigned size, keeps an empty list from
    // wrapping round; its area is 0. Overlapping triangles count twice and so show up as too much
    // area.
    for (std::size_t i = 0; i + 2 < list.indices.size(); i += 3) {
        area += TriangleArea(list, i);
    }
    return area;
}

using ImageMeshTest = uitest::CanvasTest;

// A 400×200 image at (100, 200): its centre is (300, 300).
constexpr Rect fillRect{100, 200, 400, 200};

// The amount may lie outside 0 to 1; areaShare is what should be covered after clamping.
struct FillCase {
    const char* name;
    float amount;
    FillOrigin origin;
    bool clockwise;
    float areaShare;
    Rect region;  // where every vertex must lie
};

// Y grows upwards, so clockwise from the bottom heads left: a quarter fills x 100 to 300, y 200 to
// 300. An eighth must reach the corner: the triangle (300, 300), (300, 200), (100, 200) has area
// 10000, which is 0.125 of 80000. A true 45 degree sweep would cover only half of that in this 2:1
// rectangle.
const FillCase fillCases[] = {
    {"Empty", 0.0f, FillOrigin::Bottom, true, 0.0f, fillRect},
    {"EighthFromBottom", 0.125f, FillOrigin::Bottom, true, 0.125f, {100, 200, 200, 100}},
    {"QuarterFromBottomClockwise", 0.25f, FillOrigin::Bottom, true, 0.25f, {100, 200, 200, 100}},
    {"QuarterFromBottomAnticlockwise",
     0.25f,
     FillOrigin::Bottom,
     false,
     0.25f,
     {300, 200, 200, 100}},
    {"QuarterFromTop", 0.25f, FillOrigin::Top, true, 0.25f, {300, 300, 200, 100}},
    {"QuarterFromLeft", 0.25f, FillOrigin::Left, true, 0.25f, {100, 300, 200, 100}},
    {"HalfFromRight", 0.5f, FillOrigin::Right, true, 0.5f, {100, 200, 400, 100}},
    {"ThreeQuarters", 0.75f, FillOrigin::Bottom, true, 0.75f, fillRect},
    {"Full", 1.0f, FillOrigin::Bottom, true, 1.0f, fillRect},
    {"MoreThanFullIsFull", 1.5f, FillOrigin::Top, false, 1.0f, fillRect},
    {"NegativeIsEmpty", -0.5f, FillOrigin::Top, false, 0.0f, fillRect},
};

class RadialFillTest : public ImageMeshTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(RadialFillTest, CoversItsShareOfTheRectangle) {
    const FillCase& c = GetParam();
    Image& image = MakeImage(canvas->object(), "timer", fillRect);
    image.picture = SolidPicture(2, 2);
    image.type = ImageType::Filled;
    image.fillAmount = c.amount;
    image.fillOrigin = c.origin;
    image.fillClockwise = c.clockwise;

    const DrawList list = Build();
    // An empty fill has no triangles to measure, and the checks further down expect exactly one
    // draw item.
    if (c.areaShare == 0.0f) {
        EXPECT_TRUE(list.indices.empty());
        return;
    }
    EXPECT_NEAR(TotalArea(list), c.areaShare * fillRect.width * fillRect.height, 0.5f);
    // The area alone would also accept the right amount in the wrong quarter; the region settles
    // the origin and direction.
    for (const auto& v : list.vertices) {
        const glm::vec2 p(v.position);
        EXPECT_TRUE(c.region.Contains(p)) << uitest::Show(p);
        // Texture coordinates follow the position across the whole picture.
        EXPECT_TRUE(uitest::Near(v.uv, (p - fillRect.min()) / fillRect.size(), 1e-4f));
    }
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].texture, image.picture);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RadialFillTest, ::testing::ValuesIn(fillCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageMeshTest, SimpleImagesAreOneTintedQuad) {
    Image& image = MakeImage(canvas->object(), "panel", {10, 20, 100, 50}, {1, 0.5f, 0, 1});
    image.tint = {1, 1, 1, 0.5f};
    const DrawList list = Build();
    ASSERT_EQ(list.vertices.size(), 4u);
    ASSERT_EQ(list.indices.size(), 6u);
    EXPECT_NEAR(TotalArea(list), 5000.0f, 1e-2f);
    for (const auto& v : list.vertices) {
        // Colour times tint, per channel: 0.5 green and 1 × 0.5 alpha both give 127.5, rounded up
        // to 128.
        EXPECT_EQ(v.colour, glm::u8vec4(255, 128, 0, 128));
    }
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].texture, nullptr);
    EXPECT_FALSE(list.items[0].clipped);
}

TEST_F(ImageMeshTest, SpritesSampleTheirPartOfThePicture) {
    // The sprite is the 2×2 top-left quarter of a 4×4 texture.
    auto picture = std::make_shared<Picture>(4, 4, std::vector<std::uint8_t>(64, 255));
    picture->rect = {0, 0, 2, 2};
    Image& image = MakeImage(canvas->object(), "icon", {0, 0, 100, 100});
    image.picture = picture;
    const DrawList list = Build();
    ASSERT_EQ(list.vertices.size(), 4u);
    for (const auto& v : list.vertices) {
        const glm::vec2 t = glm::vec2(v.position) / 100.0f;
        // The top-left quarter spans u 0 to 0.5 and v 0.5 to 1, as v grows upwards. Position (50,
        // 50) should sample (0.25, 0.75).
        EXPECT_TRUE(uitest::Near(v.uv, glm::vec2(0.0f, 0.5f) + t * 0.5f, 1e-5f));
    }
}

TEST_F(ImageMeshTest, PreserveAspectFitsThePictureInside) {
    Image& image = MakeImage(canvas->object(), "photo", {0, 0, 100, 100});
    image.picture = SolidPicture(200, 100);
    image.preserveAspect = true;
    const DrawList list = Build();
    // The bounds start inside out, so the first vertex replaces both; with no vertices the checks
    // fail.
    glm::vec2 lo(1e9f);
    glm::vec2 hi(-1e9f);
    for (const auto& v : list.vertices) {
        lo = glm::min(lo, glm::vec2(v.position));
        hi = glm::max(hi, glm::vec2(v.position));
    }
    // 200×100 scaled by 0.5 is 100×50, centred with 25 left below and above.
    EXPECT_TRUE(uitest::Near(lo, {0, 25}));
    EXPECT_TRUE(uitest::Near(hi, {100, 75}));
}

TEST_F(ImageMeshTest, AnInvalidPictureIsReportedOnceAndDrawnPlain) {
    Image& image = MakeImage(canvas->object(), "broken", {0, 0, 100, 100});
    image.picture = std::make_shared<const Picture>();
    engine::LogCapture log;
    engine::Log::SetEchoToStderr(false);
    const DrawList first = Build();
    const DrawList second = Build();
    // Restored before the first ASSERT, which would leave the test early on failure and keep the
    // echo off for later tests.
    engine::Log::SetEchoToStderr(true);
    ASSERT_EQ(first.items.size(), 1u);
    EXPECT_EQ(first.items[0].texture, nullptr);
    EXPECT_EQ(second.indices.size(), 6u);
    // Two builds, one entry: the second build draws the quad again without repeating the error.
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_TRUE(log.ContainsError("'broken'"));
}

}  // namespace
