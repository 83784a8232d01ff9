// The first screens' illustration, drawn offscreen in a portrait and a landscape window: it is
// on the screen, whole, shows its cloche and its saffron, and covers no other graphic's
// rectangle (controls, texts, cards), so it never hides or crowds a control.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "content/Content.h"
#include "engine/core/Object.h"
#include "engine/render/RenderFixture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace {

using rendertest::At;

const rendertest::Rgba primary = rendertest::Bytes(glm::vec4(0x2F, 0x6F, 0x5E, 0xFF) / 255.0f);
const rendertest::Rgba accent = rendertest::Bytes(glm::vec4(0xE8, 0xA3, 0x3D, 0xFF) / 255.0f);

struct Box {
    glm::vec2 min;
    glm::vec2 max;
};

Box ScreenBox(engine::Object& o) {
    const auto corners = engine::RectTransform::Of(o).GetWorldCorners();
    return {glm::vec2(corners[0]), glm::vec2(corners[2])};
}

// Sharing an edge is not overlapping.
bool Overlap(const Box& a, const Box& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

struct Shape {
    const char* name;
    int width;
    int height;
};

void PrintTo(const Shape& shape, std::ostream* out) {
    *out << shape.width << "x" << shape.height;
}

const char* const screens[] = {"Startup", "SignIn", "LanguageSelect", "GameModeSelection"};
const Shape shapes[] = {{"Portrait", 1080, 1920}, {"Landscape", 1600, 900}};

class HeaderIllustrationTest
    : public rendertest::GlTest,
      public ::testing::WithParamInterface<std::tuple<const char*, Shape>> {
protected:
    glm::ivec2 SurfaceSize() const override {
        return {std::get<1>(GetParam()).width, std::get<1>(GetParam()).height};
    }
};

TEST_P(HeaderIllustrationTest, ShowsWholeAndCoversNoOtherGraphic) {
    content::RegisterContent(engine);
    const std::string scene = std::get<0>(GetParam());
    engine.LoadScene(scene);
    Step();
    // The start-up moves on by itself at the next frame; the picture is of this one.
    ASSERT_EQ(engine.ActiveSceneName(), scene);
    const engine::Picture shot = renderer().Screenshot();
    ASSERT_TRUE(shot.Valid());

    engine::Object* illustration = engine.FindObject("HeaderIllustration");
    ASSERT_NE(illustration, nullptr);
    const Box own = ScreenBox(*illustration);
    EXPECT_GE(own.min.x, 0.0f);
    EXPECT_GE(own.min.y, 0.0f);
    EXPECT_LE(own.max.x, static_cast<float>(shot.width));
    EXPECT_LE(own.max.y, static_cast<float>(shot.height));

    int green = 0;
    int saffron = 0;
    const int top = shot.height - static_cast<int>(own.max.y);
    const int bottom = shot.height - static_cast<int>(own.min.y);
    for (int y = std::max(0, top); y < std::min(shot.height, bottom); ++y) {
        for (int x = std::max(0, static_cast<int>(own.min.x));
             x < std::min(shot.width, static_cast<int>(own.max.x)); ++x) {
            green += rendertest::Near(At(shot, x, y), primary, 10) ? 1 : 0;
            saffron += rendertest::Near(At(shot, x, y), accent, 10) ? 1 : 0;
        }
    }
    // The dome takes about a fifth of the rectangle, the knob and the twinkles well under 1%.
    const float area = (own.max.x - own.min.x) * (own.max.y - own.min.y);
    EXPECT_GT(green, area * 0.1f) << "the cloche does not show";
    EXPECT_GT(saffron, area * 0.002f) << "the knob and the twinkles do not show";

    const float canvasWidth = static_cast<float>(shot.width);
    int others = 0;
    for (engine::Object* root : engine.Roots(engine::ObjectHome::Scene)) {
        for (engine::Graphic* graphic : root->GetComponentsInChildren<engine::Graphic>()) {
            engine::Object& o = graphic->object();
            const Box box = ScreenBox(o);
            // The paper behind everything spans the window.
            if (&o == illustration || box.max.x - box.min.x >= canvasWidth) {
                continue;
            }
            ++others;
            EXPECT_FALSE(Overlap(own, box)) << o.name << " lies under the illustration";
        }
    }
    EXPECT_GT(others, 1) << "no other graphic was looked at";
}

INSTANTIATE_TEST_SUITE_P(Screens, HeaderIllustrationTest,
                         ::testing::Combine(::testing::ValuesIn(screens),
                                            ::testing::ValuesIn(shapes)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
