/*
 * Checks the renderer without a window, where frame statistics stand in for the missing picture. A
 * list gets into a frame either by a direct SubmitScreen or SubmitWorld before Step, or from a
 * submitter callback that the renderer runs inside Step. Either way it lasts for that one frame,
 * so stats read after Step tell of the newest frame alone. The closing test runs one scene in two
 * engines, one with no window and one with an offscreen GL surface, and holds their counts equal,
 * which ties the counts of the null backend to real drawing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "RenderFixture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/util/Log.h"

namespace {

using namespace rendertest;
using engine::DrawList;
using engine::Rect;

class NullRendererTest : public RenderTest {};

TEST_F(NullRendererTest, DrawsNoPixelsUntilAWindowIsOpened) {
    Step();
    EXPECT_FALSE(renderer().drawsPixels());
    EXPECT_FALSE(renderer().Screenshot().Valid());
}

// Items of one submitted list: which picture (0 none, 1 or 2) and which clip (0 none, 1 and 2
// equal rects, 3 another); a negative picture makes an item with no indices.
struct Submission {
    bool world;
    int place;  // world lists: 0 or 1, two different model matrices
    std::vector<std::pair<int, int>> items;
};

// One row of the table below: the lists are submitted in this order within a single frame, and
// drawCalls is what that frame must report.
struct BatchCase {
    const char* name;
    std::vector<Submission> submissions;
    int drawCalls;
};

TEST_F(NullRendererTest, ConsecutiveItemsWithTheSameTextureClipAndTargetShareADrawCall) {
    const std::shared_ptr<const engine::Picture> pictures[] = {nullptr, Pixels({{red}}),
                                                               Pixels({{blue}})};
    // Clips 1 and 2 are separate entries with equal values, so a case using both shows that clips
    // are compared by value. Clip 3 is one unit taller, enough to break a batch.
    const Rect clips[] = {{}, {0, 0, 10, 10}, {0, 0, 10, 10}, {0, 0, 10, 11}};
    const glm::mat4 places[] = {glm::mat4(1.0f), glm::translate(glm::mat4(1.0f), {1, 0, 0})};
    // Each rectangle covers the same unit square, so an item of another look always overlaps its
    // neighbours and cannot be drawn out of turn. That is why pictures 1, 2, 1 need three calls:
    // joining the two outer items would change what covers the middle one.
    const BatchCase cases[] = {
        {"one picture", {{false, 0, {{1, 0}, {1, 0}, {1, 0}}}}, 1},
        {"pictures alternate", {{false, 0, {{1, 0}, {2, 0}, {1, 0}}}}, 3},
        {"plain colour items", {{false, 0, {{0, 0}, {0, 0}}}}, 1},
        {"equal clips", {{false, 0, {{1, 1}, {1, 2}}}}, 1},
        {"clip differs, then none", {{false, 0, {{1, 1}, {1, 3}, {1, 0}}}}, 3},
        {"two screen lists in a row", {{false, 0, {{1, 0}}}, {false, 0, {{1, 0}}}}, 1},
        {"screen then world", {{false, 0, {{1, 0}}}, {true, 0, {{1, 0}}}}, 2},
        // Placed in the world when batched, world lists share calls across placements.
        {"world lists at two places",
         {{true, 0, {{1, 0}}}, {true, 1, {{1, 0}}}, {true, 1, {{1, 0}}}},
         1},
        {"empty items are no draw calls", {{false, 0, {{1, 0}, {-1, 0}, {1, 0}}}}, 1},
    };
    AddCamera();
    for (const BatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        int triangles = 0;
        for (const Submission& submission : c.submissions) {
            DrawList list;
            for (const auto& [picture, clip] : submission.items) {
                // A negative picture is raised to 0 to keep the array index valid. Clip 0 is
                // passed as a null pointer, which leaves the item unclipped rather than clipped to
                // the empty rect in clips[0].
                AddRect(list, {0, 0}, {1, 1}, pictures[std::max(picture, 0)], white,
                        clip == 0 ? nullptr : &clips[clip]);
                if (picture < 0) {
                    // The vertices and indices stay in the list; only the item is emptied. It lies
                    // between two items of one picture, so the expected single call also shows
                    // that an empty item does not split a batch.
                    list.items.back().indexCount = 0;
                } else {
                    triangles += 2;
                }
            }
            if (submission.world) {
                renderer().SubmitWorld(list, places[submission.place]);
            } else {
                renderer().SubmitScreen(list);
            }
        }
        Step();
        // Merging lowers the calls but must not lose geometry, hence both checks: three items of
        // one picture give 1 call and 6 triangles.
        EXPECT_EQ(renderer().stats().drawCalls, c.drawCalls);
        EXPECT_EQ(renderer().stats().triangles, triangles);
    }
}

// In the first frame only the outer submitter runs. In the second both do, and in the third
// neither.
TEST_F(NullRendererTest, SubmittersRunJustBeforeEachFrameIsDrawnUntilRemoved) {
    DrawList list;
    AddRect(list, {0, 0}, {1, 1}, nullptr, red);
    int runs = 0;
    std::uint64_t second = 0;
    const std::uint64_t first = renderer().AddSubmitter([&] {
        ++runs;
        // The callback submits anew on each run because a list is not carried over to the next
        // frame.
        renderer().SubmitScreen(list);
        // Added while running: from the next frame on.
        if (second == 0) {
            // The zero check makes this happen once, provided that AddSubmitter returns a nonzero
            // id.
            second = renderer().AddSubmitter([&] { renderer().SubmitScreen(list); });
        }
    });
    // A reader of the drawn frame sees the submitter's list in the same frame.
    int drawCallsSeenByLaterHook = -1;
    // The starting value of -1 would remain if this hook did not run, so it cannot be taken for a
    // frame with no calls.
    engine.AddFrameHook(engine::FrameSlot::AfterRender,
                        [&] { drawCallsSeenByLaterHook = renderer().stats().drawCalls; });
    Step();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(drawCallsSeenByLaterHook, 1);
    Step();
    // Two submitters with one rectangle each give 4 triangles. Draw calls would not show the
    // second one, since equal neighbouring items merge into one call.
    EXPECT_EQ(renderer().stats().triangles, 4);
    renderer().RemoveSubmitter(first);
    renderer().RemoveSubmitter(second);
    Step();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(renderer().stats().drawCalls, 0);
}

TEST_F(NullRendererTest, AReaderMadeBeforeTheRendererStillSeesTheFrameDrawn) {
    int drawCallsSeen = -1;
    // Added before this test first asks for the renderer. The hook must still run after the
    // drawing, whatever the order of registration. A result of -2 would mean that it ran with no
    // renderer there, and -1 that it did not run.
    engine.AddFrameHook(engine::FrameSlot::AfterRender, [&] {
        drawCallsSeen = engine.HasService<engine::Renderer>() ? renderer().stats().drawCalls : -2;
    });
    DrawList list;
    AddRect(list, {0, 0}, {1, 1}, nullptr, red);
    renderer().AddSubmitter([&] { renderer().SubmitScreen(list); });
    Step();
    EXPECT_EQ(drawCallsSeen, 1);
}

TEST_F(NullRendererTest, OverlaySubmittersRunAfterEveryOtherWhenEverTheyWereAdded) {
    std::string order;
    // Added first on purpose: the layer has to put it last, while "a" and "b" keep the order in
    // which they were added.
    renderer().AddSubmitter([&] { order += "o"; }, engine::Renderer::SubmitLayer::Overlay);
    renderer().AddSubmitter([&] { order += "a"; });
    renderer().AddSubmitter([&] { order += "b"; });
    Step();
    EXPECT_EQ(order, "abo");
}

TEST_F(NullRendererTest, StatsAreLoggedOncePerSecondOfTheEngineClock) {
    engine::LogCapture log;
    renderer().SetStatsLogging(true);
    DrawList list;
    AddRect(list, {0, 0}, {1, 1}, nullptr, red);
    renderer().AddSubmitter([&] { renderer().SubmitScreen(list); });
    // Counts from the start of the capture on each call, so the expected numbers below are running
    // totals.
    auto lines = [&] {
        int count = 0;
        for (const engine::LogEntry& entry : log.Entries()) {
            count += entry.message.starts_with("render stats: ") ? 1 : 0;
        }
        return count;
    };
    // The lines come at steps 61 and 121: sixty steps do not yet complete the first interval, one
    // more does, and the next line follows sixty steps later.
    Step(60);
    EXPECT_EQ(lines(), 0);
    Step(1);
    EXPECT_EQ(lines(), 1);
    EXPECT_TRUE(log.Contains("1 draw calls, 2 triangles"));
    Step(60);
    EXPECT_EQ(lines(), 2);
    renderer().SetStatsLogging(false);
    // Long enough for two more lines if logging were still on.
    Step(120);
    EXPECT_EQ(lines(), 2);
}

// The same scene on either backend: three meshes, two sprites, and lists of both kinds.
void BuildScene(engine::Engine& engine) {
    engine::Object& camera = engine.CreateObject("camera");
    camera.AddComponent<engine::Camera>()->isMainCamera = true;
    const engine::PrimitiveType shapes[] = {engine::PrimitiveType::Box,
                                            engine::PrimitiveType::Capsule,
                                            engine::PrimitiveType::Cylinder};
    for (int i = 0; i < 3; ++i) {
        engine::Object& o = engine.CreateObject("mesh");
        o.transform.SetLocalPosition({static_cast<float>(i) - 1.0f, 0.0f, 5.0f});
        o.AddComponent<engine::MeshRenderer>(shapes[i]);
    }
    for (int i = 0; i < 2; ++i) {
        engine::Object& o = engine.CreateObject("sprite");
        o.transform.SetLocalPosition({0.0f, static_cast<float>(i), 3.0f});
        // Pixels is called once per sprite, so the two sprites hold separate picture objects with
        // the same colours.
        o.AddComponent<engine::SpriteRenderer>()->sprite = Pixels({{red, blue}});
    }
}

// Draws the scene for two frames and returns the stats of the second, so the counts are those of a
// frame that follows another, not a sum over both.
engine::RenderStats RunScene(engine::Engine& engine, engine::Renderer& renderer) {
    BuildScene(engine);
    const auto picture = Pixels({{green}});
    const Rect clip{10, 10, 100, 100};
    DrawList screen;
    AddRect(screen, {0, 0}, {50, 50}, picture);
    // This item and the next share a clip and have no texture, so they form one batch. The
    // textured item before them needs its own.
    AddRect(screen, {0, 0}, {50, 50}, nullptr, red, &clip);
    AddRect(screen, {0, 0}, {50, 50}, nullptr, red, &clip);
    DrawList world;
    AddRect(world, {0, 0}, {1, 1}, picture);
    for (int frame = 0; frame < 2; ++frame) {
        renderer.SubmitScreen(screen);
        renderer.SubmitWorld(world, glm::mat4(1.0f));
        engine.Frame(1.0f / 60.0f);
    }
    return renderer.stats();
}

TEST(RendererBackendsTest, NullAndGlCountTheSameDrawCallsForTheSameScene) {
    engine::RenderStats counted;
    {
        // The inner scope ends this engine and its data directory before the second engine is
        // made; only the copied counts outlive it.
        testsupport::TempDir dir;
        engine::Engine engine(engine::EngineConfig{dir.str(), 1});
        counted = RunScene(engine, engine.Service<engine::Renderer>());
    }
    testsupport::TempDir dir;
    engine::Engine engine(engine::EngineConfig{dir.str(), 1});
    auto& renderer = engine.Service<engine::Renderer>();
    std::string error;
    if (!renderer.OpenWindow(engine::WindowOptions{.offscreen = true}, &error)) {
        GTEST_SKIP() << "no OpenGL context can be made here: " << error;
    }
    const engine::RenderStats drawn = RunScene(engine, renderer);
    // 3 meshes + 2 sprites + 3 batches (picture, clipped pair, world list).
    EXPECT_EQ(counted.drawCalls, 8);
    EXPECT_EQ(drawn.drawCalls, counted.drawCalls);
    EXPECT_EQ(drawn.triangles, counted.triangles);
    // 12 triangles for the box, 4 for two sprites and 8 for the four list rectangles make 24. The
    // capsule and cylinder must bring the total above that.
    EXPECT_GT(counted.triangles, 12 + 4 + 8);
}

}  // namespace
