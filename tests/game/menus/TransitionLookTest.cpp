// The transition overlay as the player sees it: it grows from the middle, and at its covered
// point it hides the whole screen, the scene's own canvas included, but for the emblem.
#include <gtest/gtest.h>

#include <string>

#include "content/Content.h"
#include "engine/core/Object.h"
#include "engine/render/RenderFixture.h"
#include "game/menus/TransitionManager.h"

namespace {

using rendertest::At;

const rendertest::Rgba primary = rendertest::Bytes(glm::vec4(0x2F, 0x6F, 0x5E, 0xFF) / 255.0f);
const rendertest::Rgba accent = rendertest::Bytes(glm::vec4(0xE8, 0xA3, 0x3D, 0xFF) / 255.0f);

class TransitionLookTest : public rendertest::GlTest {
protected:
    // Pixels of the shot that are not the overlay's green, outside a square of `hole` pixels
    // in the middle.
    static int Uncovered(const engine::Picture& shot, int hole) {
        int count = 0;
        for (int y = 0; y < shot.height; y += 3) {
            for (int x = 0; x < shot.width; x += 3) {
                const bool inHole = std::abs(x - shot.width / 2) < hole / 2 &&
                                    std::abs(y - shot.height / 2) < hole / 2;
                count += !inHole && !rendertest::Near(At(shot, x, y), primary) ? 1 : 0;
            }
        }
        return count;
    }
};

TEST_F(TransitionLookTest, AtItsCoveredPointItHidesTheWholeScreenOverTheScenesCanvas) {
    content::RegisterContent(engine);
    engine.LoadScene("SignIn");
    Step(2);
    const engine::Picture before = Shot();
    ASSERT_TRUE(before.Valid());
    ASSERT_GT(Uncovered(before, 0), before.width * before.height / 9 / 2)
        << "the scene's own canvas shows before the transition";

    bool covered = false;
    TransitionManager::StartTransition([&] { covered = true; });
    const engine::Picture growing = Shot();
    EXPECT_FALSE(rendertest::Near(At(growing, 2, 2), primary)) << "it grows from the middle";
    int frames = 0;
    while (!covered && frames++ < 120) {
        Step();
    }
    ASSERT_TRUE(covered);

    // The emblem is 360 design pixels, 450 at the covered scale; the rest is the green sheet.
    const engine::Picture shot = Shot();
    EXPECT_EQ(Uncovered(shot, 460), 0);
    for (const auto& [x, y] :
         {std::pair{0, 0}, std::pair{shot.width - 1, 0}, std::pair{0, shot.height - 1},
          std::pair{shot.width - 1, shot.height - 1}}) {
        EXPECT_TRUE(rendertest::Near(At(shot, x, y), primary)) << "corner " << x << ", " << y;
    }
    EXPECT_TRUE(rendertest::Near(At(shot, shot.width / 2, shot.height / 2), accent, 6))
        << "the emblem's saffron plate in the middle";
    EXPECT_TRUE(TransitionManager::transitioning);
}

}  // namespace
