// Each screen drawn offscreen: something besides the paper background, the title's text inside
// the title's rectangle, and primary buttons with really rounded corners.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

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

class ScreenPicturesTest : public rendertest::GlTest,
                           public ::testing::WithParamInterface<const char*> {};

TEST_P(ScreenPicturesTest, DrawsMoreThanTheBackgroundAndKeepsTheTitleInItsRectangle) {
    content::RegisterContent(engine);
    engine.LoadScene(GetParam());
    Step(2);
    const engine::Picture shot = Shot();
    ASSERT_TRUE(shot.Valid());

    int ink = 0;
    for (int y = 0; y < shot.height; y += 2) {
        for (int x = 0; x < shot.width; x += 2) {
            ink += Ink(At(shot, x, y)) ? 1 : 0;
        }
    }
    EXPECT_GT(ink, shot.width * shot.height / 4 / 100) << "less than 1% of the screen is drawn";
    // The background itself is paper, not the renderer's clear colour by chance.
    EXPECT_TRUE(rendertest::Near(At(shot, 4, 4), paper));

    engine::Object* title = engine.FindObject("Title");
    ASSERT_NE(title, nullptr);
    ASSERT_FALSE(title->GetComponent<engine::Text>()->text.empty());
    const auto corners = engine::RectTransform::Of(*title).GetWorldCorners();
    const int left = static_cast<int>(std::floor(corners[0].x));
    const int right = static_cast<int>(std::ceil(corners[2].x));
    const int top = shot.height - static_cast<int>(std::ceil(corners[2].y));
    const int bottom = shot.height - static_cast<int>(std::floor(corners[0].y));
    int inside = 0;
    int outside = 0;
    // The title's rows and a margin above and below, where nothing else is laid out.
    for (int y = std::max(0, top - 20); y < std::min(shot.height, bottom + 20); ++y) {
        for (int x = 0; x < shot.width; ++x) {
            if (!Ink(At(shot, x, y))) {
                continue;
            }
            const bool in = x >= left && x < right && y >= top && y < bottom;
            (in ? inside : outside) += 1;
        }
    }
    EXPECT_GT(inside, 200) << "the title shows no text";
    EXPECT_EQ(outside, 0) << "title text outside its rectangle";
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenPicturesTest,
                         ::testing::Values("Startup", "SignIn", "LanguageSelect", "LoadScene",
                                           "GameModeSelection"));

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
