/*
 * Checks how a canvas scaler turns the screen's resolution into one factor, and how that factor
 * reaches the canvas and the rectangles under it. Layout is done in design units against a
 * 1080x1920 reference; world corners come out in screen pixels, which are units times the factor.
 * The resolution is static state on Screen, so a test sets it first and then lets the canvas catch
 * up through Refresh or Step before it reads corners.
 */
#include "engine/ui/CanvasScaler.h"

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/util/Log.h"

namespace {

using engine::CanvasScaler;
using engine::Screen;
using engine::ScreenMatchMode;
using uitest::Near;

struct ScaleCase {
    const char* name;
    int width;
    int height;
    // 0 takes the width ratio, 1 the height ratio, and values between blend the two. For 1080x2400
    // the ratios are 1 and 1.25, so the two ends give those factors.
    float match;
    float factor;
    // The default lets rows that test the blend leave the mode out; only the Expand rows name it.
    ScreenMatchMode mode = ScreenMatchMode::MatchWidthOrHeight;
};

constexpr ScreenMatchMode expand = ScreenMatchMode::Expand;

const ScaleCase scaleCases[] = {
    {"DesignSize", 1080, 1920, 0.0f, 1.0f},
    {"SmallerPortraitByWidth", 720, 1280, 0.0f, 2.0f / 3.0f},
    {"SmallerPortraitByHeight", 720, 1280, 1.0f, 2.0f / 3.0f},
    {"LargerPortrait", 1440, 2560, 0.0f, 4.0f / 3.0f},
    {"LandscapeByWidth", 1920, 1080, 0.0f, 1920.0f / 1080.0f},
    {"LandscapeByHeight", 1920, 1080, 1.0f, 1080.0f / 1920.0f},
    // Halfway on the log scale: the geometric mean of the two ratios, here exactly 1.
    {"LandscapeHalfway", 1920, 1080, 0.5f, 1.0f},
    {"TallerPhoneByWidth", 1080, 2400, 0.0f, 1.0f},
    {"TallerPhoneByHeight", 1080, 2400, 1.0f, 2400.0f / 1920.0f},
    // Expand takes the smaller ratio whatever the match says.
    {"ExpandDesignSize", 1080, 1920, 0.0f, 1.0f, expand},
    {"ExpandLandscape", 1920, 1080, 0.0f, 1080.0f / 1920.0f, expand},
    {"ExpandLandscapeMatchIgnored", 1920, 1080, 1.0f, 1080.0f / 1920.0f, expand},
    {"ExpandTallerPhone", 1080, 2400, 1.0f, 1.0f, expand},
    {"ExpandWidePortrait", 1440, 1920, 0.0f, 1.0f, expand},
    {"ExpandNarrow", 540, 1920, 1.0f, 0.5f, expand},
    {"ExpandSmallDesktop", 800, 600, 0.0f, 600.0f / 1920.0f, expand},
};

// The parameter comes in through WithParamInterface because UiTest already brings the test base
// class; TestWithParam would bring a second one.
class ScaleFactorTest : public uitest::UiTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaleFactorTest, BlendsWidthAndHeightRatios) {
    const ScaleCase& c = GetParam();
    Screen::SetResolution(c.width, c.height);
    engine::Canvas& canvas = MakeCanvas();
    auto* scaler = canvas.object().AddComponent<CanvasScaler>();
    scaler->matchWidthOrHeight = c.match;
    scaler->screenMatchMode = c.mode;

    // Both are read before the explicit Refresh below: the factor has to be right as soon as the
    // scaler's fields are set, and the canvas has to report the same one.
    EXPECT_NEAR(scaler->scaleFactor(), c.factor, 1e-5f);
    EXPECT_NEAR(canvas.scaleFactor(), c.factor, 1e-5f);
    // The canvas covers the screen in pixels and the screen divided by the factor in UI units.
    canvas.Refresh();
    const engine::Rect pixels = canvas.pixelRect();
    EXPECT_TRUE(Near(pixels.size(), {static_cast<float>(c.width), static_cast<float>(c.height)}));
    const engine::Rect units = engine::RectTransform::Of(canvas.object()).rect();
    // 800x600 under Expand has factor 0.3125, which makes 2560x1920 units. With sizes in the
    // thousands, float rounding needs this wider tolerance.
    EXPECT_TRUE(Near(units.size(), pixels.size() / c.factor, 1e-2f));
}

INSTANTIATE_TEST_SUITE_P(Screens, ScaleFactorTest, ::testing::ValuesIn(scaleCases),
                         [](const auto& info) { return std::string(info.param.name); });

class CanvasScalingTest : public uitest::UiTest {};

TEST_F(CanvasScalingTest, DesignPlacementsLandOnScaledScreenPixels) {
    Screen::SetResolution(720, 1280);
    engine::Canvas& canvas = MakeCanvas();
    canvas.object().AddComponent<CanvasScaler>();
    canvas.Refresh();
    // A 120×120 touch target at design position (540, 960).
    engine::Object& button = MakeRect(canvas.object(), "button", {540, 960, 120, 120});
    const auto corners = engine::RectTransform::Of(button).GetWorldCorners();
    // The scale is 2/3, so (540, 960) lands on (360, 640) and the 120 units become 80 pixels.
    // Corner 0 is the bottom left and corner 2 the top right.
    EXPECT_TRUE(Near(glm::vec2(corners[0]), {360, 640}));
    EXPECT_TRUE(Near(glm::vec2(corners[2]), {440, 720}));
}

TEST_F(CanvasScalingTest, FollowsAScreenThatChangesSize) {
    engine::Canvas& canvas = MakeCanvas();
    canvas.object().AddComponent<CanvasScaler>();
    engine::RectTransform& full =
        engine::RectTransform::Of(engine.CreateChild(canvas.object(), "full"));
    // Anchors on the parent's opposite corners with no extra size make this rectangle equal to the
    // canvas, so its rect shows the canvas in units and its corners show the screen in pixels.
    full.SetAnchors({0, 0}, {1, 1});
    full.SetSizeDelta({0, 0});
    // Lays everything out at the starting resolution, so the checks below see an update and not a
    // first layout.
    Step();

    Screen::SetResolution(1440, 2560);
    Step();
    EXPECT_TRUE(Near(glm::vec2(full.GetWorldCorners()[2]), {1440, 2560}));
    // Both sides grew by 4/3, so the size in units stays that of the design.
    EXPECT_TRUE(Near(full.rect().size(), {1080, 1920}));

    // Landscape, matching width: the UI is 1080 units wide and only 607.5 tall.
    Screen::SetResolution(1920, 1080);
    Step();
    EXPECT_TRUE(Near(glm::vec2(full.GetWorldCorners()[2]), {1920, 1080}));
    EXPECT_TRUE(Near(full.rect().size(), {1080, 607.5f}));
}

TEST_F(CanvasScalingTest, ExpandKeepsTheDesignRectangleWholeAndCentredOnALandscapeScreen) {
    Screen::SetResolution(1920, 1080);
    engine::Canvas& canvas = MakeCanvas();
    canvas.object().AddComponent<CanvasScaler>()->screenMatchMode = expand;
    canvas.Refresh();
    // The design screen's extent, centred: 1080x1920 units, 607.5x1080 pixels.
    engine::RectTransform& design =
        engine::RectTransform::Of(engine.CreateChild(canvas.object(), "design"));
    design.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    design.SetSizeDelta({1080, 1920});
    design.SetAnchoredPosition({0, 0});
    // The factor is 1080 / 1920 = 0.5625, which makes the design 607.5 pixels wide. The rest of
    // the width, 1312.5, is split evenly: 656.25 on the left, and the right edge at 656.25 + 607.5
    // = 1263.75.
    EXPECT_TRUE(Near(glm::vec2(design.GetWorldCorners()[0]), {656.25f, 0}));
    EXPECT_TRUE(Near(glm::vec2(design.GetWorldCorners()[2]), {1263.75f, 1080}));
    // The canvas itself still covers the whole screen, for the background.
    EXPECT_TRUE(Near(engine::RectTransform::Of(canvas.object()).rect().size(),
                     {1920 * 1920.0f / 1080.0f, 1920}, 1e-2f));
}

TEST_F(CanvasScalingTest, ACanvasBuiltInASceneLaysItsChildrenOutWhenItWakes) {
    // Inside a scene build the canvas wakes (and gets its rectangle) only after the builder
    // has placed the children.
    Screen::SetResolution(720, 1280);
    engine.RegisterScene("menu", [](engine::Engine& e) {
        engine::Object& root = e.CreateObject("canvas");
        root.AddComponent<engine::Canvas>();
        root.AddComponent<CanvasScaler>();
        engine::RectTransform& bar = engine::RectTransform::Of(e.CreateChild(root, "bar"));
        // Anchored along the whole top edge, so both offsets count from there: x from the left and
        // right ends, y downwards as negative numbers. On a canvas of 1080x1920 units the bar
        // spans 30 to 1050 across and 1770 to 1890 up.
        bar.SetAnchors({0, 1}, {1, 1});
        bar.SetPivot({0.5f, 1.0f});
        bar.SetOffsetMin({30, -150});
        bar.SetOffsetMax({-30, -30});
    });
    engine.LoadScene("menu");
    Step();
    const auto* bar = engine.FindObject("bar")->GetComponent<engine::RectTransform>();
    // 30 to 150 design units below the top, 30 in from the sides, at 2/3 scale.
    EXPECT_TRUE(Near(glm::vec2(bar->GetWorldCorners()[0]), {20, 1280 - 100}));
    EXPECT_TRUE(Near(glm::vec2(bar->GetWorldCorners()[2]), {700, 1280 - 20}));
}

TEST_F(CanvasScalingTest, BadReferenceResolutionIsReportedOnceAndNotScaled) {
    Screen::SetResolution(720, 1280);
    engine::Canvas& canvas = MakeCanvas();
    auto* scaler = canvas.object().AddComponent<CanvasScaler>();
    engine::LogCapture log;
    engine::Log::SetEchoToStderr(false);
    // A zero width leaves no usable width ratio, so the scaler has to fall back to a factor of 1.
    scaler->referenceResolution = {0, 1920};
    EXPECT_FLOAT_EQ(scaler->scaleFactor(), 1.0f);
    // The second read repeats the bad state on purpose: it must give 1 again without logging
    // another error.
    EXPECT_FLOAT_EQ(scaler->scaleFactor(), 1.0f);
    // The echo is a static setting that would carry over into later tests. The checks above do not
    // end the test when they fail, so this line is still reached.
    engine::Log::SetEchoToStderr(true);
    std::size_t errors = 0;
    for (const auto& entry : log.Entries()) {
        // Only entries at error level count, so other messages in the capture cannot upset the
        // total.
        errors += entry.level == engine::LogLevel::Error ? 1 : 0;
    }
    EXPECT_EQ(errors, 1u);
    EXPECT_TRUE(log.ContainsError("reference resolution"));
}

}  // namespace
