// Each screen drawn offscreen in windows of several shapes: something besides the paper
// background, the title's text inside the title's rectangle, the title and the exit button whole
// inside the picture, and primary buttons with really rounded corners.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <tuple>

#include "content/Content.h"
#include "engine/core/Object.h"
#include "engine/render/RenderFixture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using rendertest::At;

const rendertest::Rgba paper = rendertest::Bytes(glm::vec4(0xF6, 0xF1, 0xE9, 0xFF) / 255.0f);
const rendertest::Rgba primary = rendertest::Bytes(glm::vec4(0x2F, 0x6F, 0x5E, 0xFF) / 255.0f);

bool Ink(rendertest::Rgba pixel) {
    return !rendertest::Near(pixel, paper, 24);
}

// A window shape the game may be drawn in: the design size, a desktop's landscape windows, a
// narrow window and a taller phone.
struct WindowShape {
    const char* name;
    int width;
    int height;
};

const WindowShape windowShapes[] = {
    {"Design", 1080, 1920}, {"Landscape", 1920, 1080}, {"SmallLandscape", 1280, 720},
    {"Narrow", 600, 1400},  {"TallPhone", 720, 1600},  {"Square", 900, 900},
};

void PrintTo(const WindowShape& shape, std::ostream* out) {
    *out << shape.width << "x" << shape.height;
}

const char* const screens[] = {"Startup", "SignIn", "LanguageSelect", "LoadScene",
                               "GameModeSelection"};

// A UI object's rectangle in pixels from the top-left corner of the picture.
struct PictureRect {
    int left;
    int top;
    int right;
    int bottom;
};

PictureRect InPicture(engine::Object& o, const engine::Picture& shot) {
    const auto corners = engine::RectTransform::Of(o).GetWorldCorners();
    return {static_cast<int>(std::floor(corners[0].x)),
            shot.height - static_cast<int>(std::ceil(corners[2].y)),
            static_cast<int>(std::ceil(corners[2].x)),
            shot.height - static_cast<int>(std::floor(corners[0].y))};
}

::testing::AssertionResult Inside(const PictureRect& r, const engine::Picture& shot) {
    if (r.left >= 0 && r.top >= 0 && r.right <= shot.width && r.bottom <= shot.height) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom
           << ") is not inside the " << shot.width << "x" << shot.height << " picture";
}

class ScreenPicturesTest
    : public rendertest::GlTest,
      public ::testing::WithParamInterface<std::tuple<const char*, WindowShape>> {
protected:
    glm::ivec2 SurfaceSize() const override {
        const WindowShape& shape = std::get<1>(GetParam());
        return {shape.width, shape.height};
    }
};

TEST_P(ScreenPicturesTest, DrawsMoreThanTheBackgroundAndKeepsTheTitleAndExitInThePicture) {
    content::RegisterContent(engine);
    engine.LoadScene(std::get<0>(GetParam()));
    Step(2);
    const engine::Picture shot = Shot();
    ASSERT_TRUE(shot.Valid());
    ASSERT_EQ(shot.width, SurfaceSize().x);
    ASSERT_EQ(shot.height, SurfaceSize().y);
    // Counts of pixels shrink with the square of the design's scale on this surface.
    const float fit = std::min(shot.width / 1080.0f, shot.height / 1920.0f);

    int ink = 0;
    for (int y = 0; y < shot.height; y += 2) {
        for (int x = 0; x < shot.width; x += 2) {
            ink += Ink(At(shot, x, y)) ? 1 : 0;
        }
    }
    // Sampled every other pixel both ways, over the design screen's share of the picture.
    const float designPixels = 1080 * 1920 * fit * fit;
    EXPECT_GT(ink, designPixels / 4 / 100) << "less than 1% of the design screen is drawn";
    // The background itself is paper to the picture's edges, not the renderer's clear colour by
    // chance.
    EXPECT_TRUE(rendertest::Near(At(shot, 4, 4), paper));
    EXPECT_TRUE(rendertest::Near(At(shot, shot.width - 5, shot.height / 2), paper));
    EXPECT_TRUE(rendertest::Near(At(shot, 4, shot.height - 5), paper));

    engine::Object* title = engine.FindObject("Title");
    ASSERT_NE(title, nullptr);
    ASSERT_FALSE(title->GetComponent<engine::Text>()->text.empty());
    const PictureRect titleRect = InPicture(*title, shot);
    EXPECT_TRUE(Inside(titleRect, shot)) << "title";
    int inside = 0;
    int outside = 0;
    // The title's rows and a margin above and below, where nothing else is laid out.
    const int margin = static_cast<int>(20 * fit);
    for (int y = std::max(0, titleRect.top - margin);
         y < std::min(shot.height, titleRect.bottom + margin); ++y) {
        for (int x = 0; x < shot.width; ++x) {
            if (!Ink(At(shot, x, y))) {
                continue;
            }
            const bool in = x >= titleRect.left && x < titleRect.right && y >= titleRect.top &&
                            y < titleRect.bottom;
            (in ? inside : outside) += 1;
        }
    }
    EXPECT_GT(inside, 200 * fit * fit) << "the title shows no text";
    EXPECT_EQ(outside, 0) << "title text outside its rectangle";

    engine::Object* exit = engine.FindObject("ExitButton");
    if (exit == nullptr) {
        return;  // a screen that is never left by hand
    }
    const PictureRect exitRect = InPicture(*exit, shot);
    ASSERT_TRUE(Inside(exitRect, shot)) << "exit button";
    // Its deep green outline shows a little inside each edge, so no edge is cut off.
    const auto outlineNear = [&](int x, int y, int stepX, int stepY) {
        for (int i = 0; i < 8; ++i) {
            if (rendertest::Near(At(shot, x + i * stepX, y + i * stepY), primary, 64)) {
                return true;
            }
        }
        return false;
    };
    const int middleX = (exitRect.left + exitRect.right) / 2;
    const int middleY = (exitRect.top + exitRect.bottom) / 2;
    EXPECT_TRUE(outlineNear(exitRect.left, middleY, 1, 0)) << "left edge";
    EXPECT_TRUE(outlineNear(exitRect.right - 1, middleY, -1, 0)) << "right edge";
    EXPECT_TRUE(outlineNear(middleX, exitRect.top, 0, 1)) << "top edge";
    EXPECT_TRUE(outlineNear(middleX, exitRect.bottom - 1, 0, -1)) << "bottom edge";
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenPicturesTest,
                         ::testing::Combine(::testing::ValuesIn(screens),
                                            ::testing::ValuesIn(windowShapes)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) +
                                    std::get<1>(info.param).name;
                         });

struct ButtonCase {
    const char* scene;
    const char* button;
};

void PrintTo(const ButtonCase& c, std::ostream* out) {
    *out << c.scene << " " << c.button;
}

class RoundedButtonPicturesTest : public rendertest::GlTest,
                                  public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(RoundedButtonPicturesTest, TheTopCornersShowTheBackgroundAndTheEdgesTheButton) {
    content::RegisterContent(engine);
    engine.LoadScene(GetParam().scene);
    Step(2);
    const engine::Picture shot = Shot();
    ASSERT_TRUE(shot.Valid());
    engine::Object* button = engine.FindObject(GetParam().button);
    ASSERT_NE(button, nullptr);
    // The button's rectangle in pixels from the top-left corner of the picture.
    const auto corners = engine::RectTransform::Of(*button).GetWorldCorners();
    const int left = static_cast<int>(std::lround(corners[0].x));
    const int right = static_cast<int>(std::lround(corners[2].x));
    const int top = shot.height - static_cast<int>(std::lround(corners[2].y));
    const int bottom = shot.height - static_cast<int>(std::lround(corners[0].y));
    ASSERT_GT(right - left, 200);
    ASSERT_GT(bottom - top, 100);
    const int middleX = (left + right) / 2;
    const int middleY = (top + bottom) / 2;

    // The shadow falls below, so the top corners are the paper itself.
    EXPECT_TRUE(rendertest::Near(At(shot, left + 1, top + 1), paper, 6)) << "top left";
    EXPECT_TRUE(rendertest::Near(At(shot, right - 2, top + 1), paper, 6)) << "top right";
    // A few pixels in from each edge's middle is the button's own green.
    EXPECT_TRUE(rendertest::Near(At(shot, left + 4, middleY + 30), primary)) << "left edge";
    EXPECT_TRUE(rendertest::Near(At(shot, right - 5, middleY + 30), primary)) << "right edge";
    EXPECT_TRUE(rendertest::Near(At(shot, middleX + 300, top + 4), primary)) << "top edge";
    EXPECT_TRUE(rendertest::Near(At(shot, middleX + 300, bottom - 5), primary)) << "bottom edge";
    // Along the diagonal the green starts where a round corner of 32 pixels puts it.
    int firstGreen = -1;
    for (int i = 0; i < 40 && firstGreen < 0; ++i) {
        firstGreen = rendertest::Near(At(shot, left + i, top + i), primary, 24) ? i : -1;
    }
    EXPECT_GE(firstGreen, 6);
    EXPECT_LE(firstGreen, 14);
}

INSTANTIATE_TEST_SUITE_P(Screens, RoundedButtonPicturesTest,
                         ::testing::Values(ButtonCase{"SignIn", "SignInButton"},
                                           ButtonCase{"GameModeSelection", "PairingButton"}),
                         [](const auto& info) { return std::string(info.param.button); });

}  // namespace
