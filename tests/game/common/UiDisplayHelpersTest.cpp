/*
 * Checks three display components: ImageAspectFill grows a rectangle to suit its picture's shape,
 * UISafeArea sets anchors to the safe part of the screen, and SetAspectBasedHeight derives a
 * height from the width and the main camera's aspect. The shared fixture makes rectangles and
 * cameras; the tests let the components work, mostly by stepping frames, and read the rectangle
 * afterwards. Where something is missing they count the matching log errors, since a component
 * that runs for several frames has to report it once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/pictures/Picture.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/util/Log.h"
#include "game/common/ImageAspectFill.h"
#include "game/common/SetAspectBasedHeight.h"
#include "game/common/UISafeArea.h"
#include "support/EngineFixture.h"

namespace {

constexpr float tolerance = 1e-3f;

// The pixels are zeros; what the tests use of the picture is its width and height.
std::shared_ptr<const engine::Picture> MakePicture(int width, int height) {
    return std::make_shared<engine::Picture>(
        width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4)));
}

int ErrorsMentioning(const engine::LogCapture& log, const std::string& fragment) {
    // Leaves out entries below or above the error level, so a test can ask for exactly one error
    // over many frames.
    return static_cast<int>(
        std::count_if(log.Entries().begin(), log.Entries().end(), [&](const engine::LogEntry& e) {
            return e.level == engine::LogLevel::Error &&
                   e.message.find(fragment) != std::string::npos;
        }));
}

class UiDisplayHelpersTest : public testsupport::EngineTest {
protected:
    // size is a size delta: it is the actual size while the anchors meet in one point, and is
    // added to the stretched span otherwise.
    engine::RectTransform& MakeRect(const std::string& name, glm::vec2 size,
                                    engine::Object* parent = nullptr) {
        engine::Object& o = engine.CreateObject(name);
        if (parent != nullptr) {
            o.SetParent(parent, false);
        }
        engine::RectTransform& rect = engine::RectTransform::Of(o);
        rect.SetSizeDelta(size);
        return rect;
    }

    engine::Camera& MakeMainCamera(float aspect) {
        auto* camera = engine.CreateObject("camera").AddComponent<engine::Camera>();
        // SetAspectBasedHeight works from the main camera, so this flag is what makes the camera
        // count for it.
        camera->isMainCamera = true;
        camera->SetAspect(aspect);
        return *camera;
    }
};

// ---- ImageAspectFill ----

// The parent is wider than tall, so mixing up its width and height shows.
constexpr glm::vec2 parentSize{200.0f, 100.0f};

class ImageAspectFillTest : public UiDisplayHelpersTest {
protected:
    // A centred image of `ownSize` under a parent of parentSize, showing a picture of
    // `pictureSize` (no picture when it is zero).
    engine::RectTransform& MakeImage(glm::ivec2 pictureSize, glm::vec2 ownSize) {
        engine::Object& parent = MakeRect("plate", parentSize).object();
        engine::Object& o = engine.CreateObject("meal");
        o.SetParent(&parent, false);
        auto* image = o.AddComponent<engine::Image>();
        if (pictureSize.x > 0) {
            image->picture = MakePicture(pictureSize.x, pictureSize.y);
        }
        engine::RectTransform& rect = *image->rectTransform();
        rect.SetSizeDelta(ownSize);
        // Points to the component of the latest image, so a test with several images has to finish
        // with one before it makes the next.
        fill = o.AddComponent<ImageAspectFill>();
        return rect;
    }

    ImageAspectFill* fill = nullptr;
};

// filledSize differs from ownSize in one direction at most: the fill sets either the height or the
// width and leaves the other as it was.
struct FillCase {
    const char* name;
    glm::ivec2 pictureSize;
    glm::vec2 ownSize;
    glm::vec2 filledSize;
};

TEST_F(ImageAspectFillTest, GrowsTheRectangleByTheShapeRatio) {
    // r is the picture's width over height divided by the rectangle's. Below 1 the height becomes
    // 2 - r parent heights: 50 x 100 in a square rectangle gives r = 0.5 and 1.5 * 100 = 150. From
    // 1 up the width becomes r parent widths: 200 x 100 in a square gives 2 * 200 = 400.
    const FillCase cases[] = {
        // r = 0.5: k = 0.75 of the parent's height each way, 1.5 parent heights in all.
        {"tall picture, square rect", {50, 100}, {100, 100}, {100, 150}},
        {"square picture, wide rect", {100, 100}, {100, 50}, {100, 150}},
        {"square picture, rect twice as wide", {100, 100}, {200, 100}, {200, 150}},
        // r = 2: two parent widths.
        {"wide picture, square rect", {200, 100}, {100, 100}, {400, 100}},
        {"square picture, tall rect", {100, 100}, {50, 100}, {400, 100}},
        // r = 1 takes the width branch: one parent width.
        {"same shapes", {100, 100}, {100, 100}, {200, 100}},
        {"same shapes, not square", {300, 150}, {80, 40}, {200, 40}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RectTransform& rect = MakeImage(c.pictureSize, c.ownSize);
        fill->UpdateImage();
        const engine::Rect r = rect.rect();
        EXPECT_NEAR(r.width, c.filledSize.x, tolerance);
        EXPECT_NEAR(r.height, c.filledSize.y, tolerance);
        EXPECT_NEAR(r.center().x, 0.0f, tolerance) << "stays centred";
        EXPECT_NEAR(r.center().y, 0.0f, tolerance) << "stays centred";
    }
}

TEST_F(ImageAspectFillTest, KeepsTheEdgesItDoesNotGrow) {
    engine::RectTransform& tall = MakeImage({50, 100}, {100, 100});
    tall.SetOffsetMin({-30.0f, -50.0f});  // off-centre left edge: width 80, r = 0.625
    fill->UpdateImage();
    EXPECT_NEAR(tall.offsetMin().x, -30.0f, tolerance);
    EXPECT_NEAR(tall.offsetMax().x, 50.0f, tolerance);
    // The height reaches 1.375 * 50 = 68.75 to each side of the parent's centre, while the left
    // and right edges stay where they were.
    EXPECT_NEAR(tall.offsetMin().y, -(2.0f - 0.625f) * 0.5f * parentSize.y, tolerance);

    engine::RectTransform& wide = MakeImage({200, 100}, {100, 100});
    wide.SetOffsetMax({50.0f, 20.0f});  // height 70, r = 2 / (100 / 70)
    fill->UpdateImage();
    EXPECT_NEAR(wide.offsetMin().y, -50.0f, tolerance);
    EXPECT_NEAR(wide.offsetMax().y, 20.0f, tolerance);
    // The picture's 2 over the rectangle's 100 / 70 is 1.4, so the right edge goes to 1.4 * 100 =
    // 140 and the uneven top and bottom are kept.
    EXPECT_NEAR(wide.offsetMax().x, 1.4f * 0.5f * parentSize.x, tolerance);
}

TEST_F(ImageAspectFillTest, UpdatesOnceThreeFramesAfterItStarts) {
    engine::RectTransform& rect = MakeImage({50, 100}, {100, 100});
    Step();  // starts here
    Step(2);
    EXPECT_NEAR(rect.rect().height, 100.0f, tolerance) << "two frames after the start";
    Step();
    EXPECT_NEAR(rect.rect().height, 150.0f, tolerance) << "three frames after the start";

    // Back to the old size, from which a second run would give a height of 150 again.
    rect.SetSizeDelta({100, 100});
    Step(5);
    EXPECT_NEAR(rect.rect().height, 100.0f, tolerance) << "runs only once";
}

// logged is a piece of the expected message that names the cause.
struct MissingPieceCase {
    const char* name;
    bool withImage;
    bool withPicture;
    bool withParentRect;
    glm::vec2 ownSize;
    const char* logged;
};

TEST_F(ImageAspectFillTest, MissingPiecesAreLoggedOnceAndChangeNothing) {
    // The errors are expected, so they are kept off the terminal. The setting is not tied to this
    // test, so it is switched back on at the end; the checks are EXPECTs, which do not return
    // early and let that line run.
    engine::Log::SetEchoToStderr(false);
    const MissingPieceCase cases[] = {
        {"no image", false, true, true, {100, 100}, "has no Image"},
        {"no picture", true, false, true, {100, 100}, "without a picture"},
        {"no parent rectangle", true, true, false, {100, 100}, "no parent rectangle"},
        {"zero width", true, true, true, {0, 100}, "empty rectangle"},
        {"zero height", true, true, true, {100, 0}, "empty rectangle"},
    };
    for (const MissingPieceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so the counts start from zero.
        engine::LogCapture log;
        // The plain object has no rectangle, which leaves the fill without a parent size to work
        // from.
        engine::Object* parent =
            c.withParentRect ? &MakeRect("plate", parentSize).object() : &engine.CreateObject("p");
        engine::Object& o = engine.CreateObject(c.name);
        o.SetParent(parent, false);
        engine::RectTransform& rect = engine::RectTransform::Of(o);
        rect.SetSizeDelta(c.ownSize);
        if (c.withImage) {
            auto* image = o.AddComponent<engine::Image>();
            if (c.withPicture) {
                image->picture = MakePicture(50, 100);
            }
        }
        auto* missing = o.AddComponent<ImageAspectFill>();
        // Five frames take in the component's own update, three frames after its start. The direct
        // call then fails for the same reason and must not log again.
        Step(5);
        missing->UpdateImage();
        EXPECT_EQ(ErrorsMentioning(log, "ImageAspectFill on \"" + std::string(c.name) + "\""), 1);
        EXPECT_EQ(ErrorsMentioning(log, c.logged), 1);
        EXPECT_NEAR(rect.rect().width, c.ownSize.x, tolerance);
        EXPECT_NEAR(rect.rect().height, c.ownSize.y, tolerance);
    }
    engine::Log::SetEchoToStderr(true);
}

// ---- UISafeArea ----

struct SafeAreaCase {
    // safeArea is left, bottom, width and height in canvas pixels. y runs upwards, so a notch at
    // the top lowers the upper anchor.
    const char* name;
    engine::Rect safeArea;
    glm::vec2 canvasSize;
    glm::vec2 anchorMin;
    glm::vec2 anchorMax;
};

TEST(UISafeAreaAnchorsTest, CoverTheSafeAreaOfTheCanvas) {
    // An anchor is an edge divided by the canvas size. With cut-outs on every side the right edge
    // is (54 + 972) / 1080 = 0.95 and the top (96 + 1632) / 1920 = 0.9.
    const SafeAreaCase cases[] = {
        {"whole screen", {0, 0, 1080, 1920}, {1080, 1920}, {0, 0}, {1, 1}},
        {"notch at the top", {0, 0, 1080, 1800}, {1080, 1920}, {0, 0}, {1, 0.9375f}},
        {"bar at the bottom", {0, 120, 1080, 1800}, {1080, 1920}, {0, 0.0625f}, {1, 1}},
        {"cut-outs on every side",
         {54, 96, 972, 1632},
         {1080, 1920},
         {0.05f, 0.05f},
         {0.95f, 0.9f}},
        {"landscape, notch on the left", {200, 0, 1800, 1000}, {2000, 1000}, {0.1f, 0}, {1, 1}},
    };
    for (const SafeAreaCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A static function that works from its arguments, so this test needs no engine and no
        // frames.
        const UISafeArea::Anchors anchors = UISafeArea::AnchorsFor(c.safeArea, c.canvasSize);
        EXPECT_NEAR(anchors.min.x, c.anchorMin.x, 1e-6f);
        EXPECT_NEAR(anchors.min.y, c.anchorMin.y, 1e-6f);
        EXPECT_NEAR(anchors.max.x, c.anchorMax.x, 1e-6f);
        EXPECT_NEAR(anchors.max.y, c.anchorMax.y, 1e-6f);
    }
}

class UISafeAreaTest : public UiDisplayHelpersTest {
protected:
    engine::RectTransform& MakePanel(engine::Object& canvasObject) {
        engine::RectTransform& panel = MakeRect("safe panel", {0, 0}, &canvasObject);
        // No test expects these anchors as a computed result, so untouched ones can be told from
        // ones the component has set. With a size delta of zero the panel is exactly as large as
        // its anchored area.
        panel.SetAnchors({0.2f, 0.3f}, {0.4f, 0.5f});
        panel.object().AddComponent<UISafeArea>();
        return panel;
    }
};

TEST_F(UISafeAreaTest, OnAnOverlayTheSafeScreenIsTheWholeCanvas) {
    engine::Screen::SetResolution(720, 1280);
    engine::Object& canvasObject = engine.CreateObject("overlay");
    canvasObject.AddComponent<engine::Canvas>();
    engine::RectTransform& panel = MakePanel(canvasObject);
    Step();
    EXPECT_EQ(panel.anchorMin(), glm::vec2(0, 0));
    EXPECT_EQ(panel.anchorMax(), glm::vec2(1, 1));
    EXPECT_NEAR(panel.rect().width, 720.0f, tolerance);
    EXPECT_NEAR(panel.rect().height, 1280.0f, tolerance);
}

TEST_F(UISafeAreaTest, MeasuresTheSafeAreaInTheCanvasPixelsEveryFrame) {
    // A world-space canvas twice the screen's size: the safe screen covers its lower-left
    // quarter.
    engine::Object& canvasObject = engine.CreateObject("world canvas");
    canvasObject.AddComponent<engine::Canvas>(engine::RenderMode::WorldSpace);
    engine::RectTransform& canvasRect = engine::RectTransform::Of(canvasObject);
    canvasRect.SetSizeDelta(
        {2.0f * engine::Screen::designWidth, 2.0f * engine::Screen::designHeight});
    engine::RectTransform& panel = MakePanel(canvasObject);
    Step();
    EXPECT_EQ(panel.anchorMin(), glm::vec2(0, 0));
    EXPECT_EQ(panel.anchorMax(), glm::vec2(0.5f, 0.5f));

    // Changing the canvas under a running panel shows that the anchors are computed anew: four
    // screens wide gives 1 / 4, one screen high gives 1.
    canvasRect.SetSizeDelta({4.0f * engine::Screen::designWidth, engine::Screen::designHeight});
    Step();
    EXPECT_EQ(panel.anchorMax(), glm::vec2(0.25f, 1.0f));
}

TEST_F(UISafeAreaTest, WithoutACanvasItLogsOnceAndLeavesTheAnchors) {
    engine::Log::SetEchoToStderr(false);
    engine::LogCapture log;
    engine::RectTransform& panel = MakePanel(engine.CreateObject("no canvas"));
    // The panel meets the same problem in three frames and may log it once.
    Step(3);
    EXPECT_EQ(ErrorsMentioning(log, "UISafeArea on \"safe panel\""), 1);
    EXPECT_EQ(panel.anchorMin(), glm::vec2(0.2f, 0.3f));
    EXPECT_EQ(panel.anchorMax(), glm::vec2(0.4f, 0.5f));

    engine::Object& canvasObject = engine.CreateObject("empty world canvas");
    canvasObject.AddComponent<engine::Canvas>(engine::RenderMode::WorldSpace);
    // Anchors are shares of the canvas size, so a size of zero would mean a division by zero. The
    // panel has to keep its anchors and log the reason.
    engine::RectTransform::Of(canvasObject).SetSizeDelta({0, 0});
    engine::RectTransform& onEmpty = MakePanel(canvasObject);
    Step(3);
    // The first panel is still there and has the same name, so the fragment includes the reason
    // and counts the second one alone.
    EXPECT_EQ(ErrorsMentioning(log, "UISafeArea on \"safe panel\" sits on an empty canvas"), 1);
    EXPECT_EQ(onEmpty.anchorMax(), glm::vec2(0.4f, 0.5f));
    engine::Log::SetEchoToStderr(true);
}

// ---- SetAspectBasedHeight ----

struct AspectCase {
    const char* name;
    float aspect;
    float width;
    float height;
};

TEST_F(UiDisplayHelpersTest, AspectBasedHeightIsTheWidthOverTheCameraAspect) {
    // The height is width / aspect: 900 / (9 / 16) = 1600 and 1600 / (16 / 9) = 900.
    const AspectCase cases[] = {
        {"portrait 9:16", 9.0f / 16.0f, 900.0f, 1600.0f},
        {"landscape 16:9", 16.0f / 9.0f, 1600.0f, 900.0f},
    };
    engine::Camera& camera = MakeMainCamera(1.0f);
    for (const AspectCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The camera is shared, so it has to take this case's aspect before the frame in which the
        // new rectangle is measured.
        camera.SetAspect(c.aspect);
        engine::RectTransform& rect = MakeRect("screen shaped", {c.width, 10.0f});
        rect.object().AddComponent<SetAspectBasedHeight>();
        Step();
        EXPECT_NEAR(rect.rect().width, c.width, tolerance);
        EXPECT_NEAR(rect.rect().height, c.height, tolerance);
    }
}

TEST_F(UiDisplayHelpersTest, AspectBasedHeightFollowsTheCameraAndAStretchedWidth) {
    engine::Camera& camera = MakeMainCamera(9.0f / 16.0f);
    engine::RectTransform& parent = MakeRect("column", {450.0f, 300.0f});
    engine::RectTransform& rect = MakeRect("screen shaped", {0.0f, 10.0f}, &parent.object());
    rect.SetAnchors({0.0f, 0.5f}, {1.0f, 0.5f});  // width from the parent: 450
    rect.object().AddComponent<SetAspectBasedHeight>();
    Step();
    // 450 / (9 / 16) = 800. The wider camera below gives 450 * 9 / 16 = 253.125, and doubling the
    // parent's width doubles that to 506.25.
    EXPECT_NEAR(rect.rect().height, 800.0f, tolerance);

    camera.SetAspect(16.0f / 9.0f);
    Step();
    EXPECT_NEAR(rect.rect().height, 253.125f, tolerance);

    parent.SetSizeDelta({900.0f, 300.0f});
    Step();
    EXPECT_NEAR(rect.rect().height, 506.25f, tolerance);
}

TEST_F(UiDisplayHelpersTest, AspectBasedHeightWithoutMainCameraLogsOnceAndWaits) {
    engine::Log::SetEchoToStderr(false);
    engine::LogCapture log;
    engine::RectTransform& rect = MakeRect("screen shaped", {900.0f, 10.0f});
    rect.object().AddComponent<SetAspectBasedHeight>();
    // With no camera to take an aspect from, the height has to stay at its initial 10.
    Step(3);
    EXPECT_EQ(ErrorsMentioning(log, "SetAspectBasedHeight on \"screen shaped\""), 1);
    EXPECT_NEAR(rect.rect().height, 10.0f, tolerance);

    // Logging must not switch the component off: it goes on looking, and a camera that arrives
    // late gives 900 / (9 / 16) = 1600 in the next frame.
    MakeMainCamera(9.0f / 16.0f);
    Step();
    EXPECT_NEAR(rect.rect().height, 1600.0f, tolerance) << "picks the camera up when it comes";
    engine::Log::SetEchoToStderr(true);
}

}  // namespace
