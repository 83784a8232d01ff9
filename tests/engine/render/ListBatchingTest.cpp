// Draw-list items sharing draw calls across graphics, lists and world-space canvases without
// changing which item covers which.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "RenderFixture.h"

namespace {

using namespace rendertest;
using engine::DrawList;
using engine::Rect;

// A square of one of three looks: a red picture, a blue picture or plain colour.
struct Square {
    int look;  // 0 red picture, 1 blue picture, 2 plain
    glm::vec2 min;
    float side;
    int list = 0;  // items of one list are consecutive; a new number starts a new list
};

struct OrderCase {
    const char* name;
    std::vector<Square> squares;
    int drawCalls;           // merged across items
    int neighbourDrawCalls;  // only neighbours merged
};

const std::vector<OrderCase>& OrderCases() {
    static const std::vector<OrderCase> cases = {
        {"cards and labels apart share a call per look",
         {{0, {0, 0}, 100}, {1, {0, 200}, 100}, {0, {200, 0}, 100}, {1, {200, 200}, 100}},
         2,
         4},
        {"a card over another look stays over it",
         {{0, {0, 0}, 100}, {1, {50, 50}, 100}, {0, {120, 120}, 100}},
         3,
         3},
        {"a card past an overlap joins the batch before it",
         {{0, {0, 0}, 100}, {1, {50, 50}, 100}, {0, {400, 400}, 100}, {1, {450, 450}, 100}},
         2,
         4},
        {"lists of several canvases merge as one",
         {{2, {0, 0}, 50, 0}, {0, {100, 0}, 50, 0}, {2, {0, 300}, 50, 1}, {0, {100, 300}, 50, 1}},
         2,
         4},
        {"a grid of alternating looks",
         {{0, {0, 0}, 100},
          {1, {200, 0}, 100},
          {0, {400, 0}, 100},
          {1, {0, 200}, 100},
          {0, {200, 200}, 100},
          {1, {400, 200}, 100}},
         2,
         6},
        {"squares just touching keep their order",
         {{0, {0, 0}, 100}, {1, {100, 0}, 100}, {0, {200, 0}, 100}},
         3,
         3},
    };
    return cases;
}

std::vector<DrawList> Lists(const std::vector<Square>& squares, Rgba tint = white) {
    static const std::shared_ptr<const engine::Picture> pictures[] = {Pixels({{red}}),
                                                                      Pixels({{blue}}), nullptr};
    std::vector<DrawList> lists;
    for (const Square& s : squares) {
        if (lists.size() <= static_cast<std::size_t>(s.list)) {
            lists.resize(s.list + 1);
        }
        AddRect(lists[s.list], s.min, s.min + s.side, pictures[s.look], s.look == 2 ? green : tint);
    }
    return lists;
}

class ListBatchingTest : public RenderTest {};

TEST_F(ListBatchingTest, ItemsOfALookShareACallUnlessSomethingBetweenOverlapsThem) {
    for (const OrderCase& c : OrderCases()) {
        SCOPED_TRACE(c.name);
        for (const bool merge : {true, false}) {
            renderer().settings.batchLists = merge;
            for (const DrawList& list : Lists(c.squares)) {
                renderer().SubmitScreen(list);
            }
            Step();
            EXPECT_EQ(renderer().stats().drawCalls, merge ? c.drawCalls : c.neighbourDrawCalls)
                << (merge ? "merged" : "neighbours only");
            EXPECT_EQ(renderer().stats().triangles, static_cast<int>(c.squares.size()) * 2);
        }
    }
}

// Canvases as the shift has them: one unit wide, 100 canvas pixels to the unit, facing a
// camera five units away.
glm::mat4 CanvasAt(glm::vec3 position) {
    return glm::scale(glm::translate(glm::mat4(1.0f), position), glm::vec3(0.01f));
}

TEST_F(ListBatchingTest, WorldCanvasesApartShareCallsAndOnesInFrontStayInFront) {
    struct CanvasCase {
        const char* name;
        glm::vec3 second;  // the first canvas is at (-1, 0, 5)
        int drawCalls;
    };
    const CanvasCase cases[] = {
        {"side by side", {1, 0, 5}, 2},
        {"the second over the first", {-0.5f, 0, 4}, 4},
        {"one behind the camera", {1, 0, -5}, 4},
    };
    AddCamera();
    const std::vector<Square> card = {{0, {0, 0}, 100}, {1, {25, 25}, 50}};
    for (const CanvasCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<DrawList> lists = Lists(card);
        renderer().SubmitWorld(lists[0], CanvasAt({-1, 0, 5}));
        renderer().SubmitWorld(lists[0], CanvasAt(c.second));
        Step();
        EXPECT_EQ(renderer().stats().drawCalls, c.drawCalls);
    }
}

// What the batches draw, pixel for pixel, is what the items draw one after another: see-through
// looks make any change of order show.
class ListBatchingPixelsTest : public GlTest {
protected:
    glm::ivec2 SurfaceSize() const override { return {640, 640}; }

    engine::Picture Draw(bool merge, const std::vector<DrawList>& screen,
                         const std::vector<DrawList>& world) {
        renderer().settings.batchLists = merge;
        for (std::size_t i = 0; i < world.size(); ++i) {
            renderer().SubmitWorld(world[i], CanvasAt({-1.5f + 0.6f * static_cast<float>(i), -1.0f,
                                                       5.0f - 0.5f * static_cast<float>(i)}));
        }
        for (const DrawList& list : screen) {
            renderer().SubmitScreen(list);
        }
        return Shot();
    }
};

TEST_F(ListBatchingPixelsTest, MergedCallsDrawWhatTheItemsDrawInTheirOrder) {
    AddCamera();
    const Rgba seeThrough{255, 255, 255, 140};
    for (const OrderCase& c : OrderCases()) {
        SCOPED_TRACE(c.name);
        const std::vector<DrawList> screen = Lists(c.squares, seeThrough);
        // The same squares on overlapping world canvases, one nearer than the other.
        const std::vector<DrawList> world = {Lists(c.squares, seeThrough)[0],
                                             Lists(c.squares, seeThrough)[0]};
        const engine::Picture neighbours = Draw(false, screen, world);
        const int neighbourCalls = renderer().stats().drawCalls;
        const engine::Picture merged = Draw(true, screen, world);
        EXPECT_LE(renderer().stats().drawCalls, neighbourCalls);
        ASSERT_EQ(merged.pixels.size(), neighbours.pixels.size());
        EXPECT_TRUE(merged.pixels == neighbours.pixels);
    }
}

TEST_F(ListBatchingPixelsTest, WorldListsPastThePaletteAreDrawnWhereTheyArePlaced) {
    // More world-space canvases than the palette has slots: the last ones take another path.
    constexpr int canvases = 140;
    engine::Camera& camera = AddCamera();
    const std::vector<DrawList> square = Lists({{0, {0, 0}, 10}, {1, {2, 2}, 6}});
    std::vector<glm::vec3> centres;
    for (int i = 0; i < canvases; ++i) {
        const glm::vec3 corner(-1.4f + 0.2f * static_cast<float>(i % 14),
                               -1.0f + 0.2f * static_cast<float>(i / 14), 5.0f);
        renderer().SubmitWorld(square[0], CanvasAt(corner));
        centres.push_back(corner + glm::vec3(0.05f, 0.05f, 0.0f));
    }
    const engine::Picture shot = Shot();
    EXPECT_EQ(renderer().stats().drawCalls, 2);
    for (const int i : {0, canvases / 2, canvases - 1}) {
        SCOPED_TRACE(i);
        const glm::vec3 screen = camera.WorldToScreenPoint(centres[static_cast<std::size_t>(i)]);
        EXPECT_TRUE(
            Near(At(shot, static_cast<int>(screen.x), shot.height - 1 - static_cast<int>(screen.y)),
                 blue));
    }
}

TEST_F(ListBatchingPixelsTest, AGraphicOverAnotherOfADifferentPictureStaysOverIt) {
    const std::vector<Square> squares = {
        {0, {0, 0}, 200}, {1, {100, 100}, 200}, {0, {250, 250}, 100}, {0, {500, 0}, 100}};
    const std::vector<DrawList> lists = Lists(squares);
    renderer().SubmitScreen(lists[0]);
    const engine::Picture shot = Shot();
    const auto at = [&](int x, int y) { return At(shot, x, shot.height - 1 - y); };
    EXPECT_TRUE(Near(at(50, 50), red));
    EXPECT_TRUE(Near(at(150, 150), blue));  // the blue card over the first red one
    EXPECT_TRUE(Near(at(275, 275), red));   // the second red over the blue
    EXPECT_TRUE(Near(at(550, 50), red));
    EXPECT_EQ(renderer().stats().drawCalls, 3);  // the last red joins the red before it
}

}  // namespace
