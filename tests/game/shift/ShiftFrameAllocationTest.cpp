// The steady frames of a running shift allocate nothing: customers seated, bubbles up, clocks
// running and the built-in player aiming and pressing. Moments (an object made, destroyed,
// shown or hidden, a finger going down, the frame after) may allocate; SteadyFrames tells
// them apart. Counted by the binary's replaced operator new, which sanitizer builds keep too.
//
// A buffer kept from frame to frame still grows when a frame first needs more of it than any
// before (the renderer's frame plan does, now and then); that happens in a frame or two, where
// a fault allocates in most frames or at every press.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/core/Object.h"
#include "game/catalogue/Catagory.h"
#include "game/catalogue/MealManager.h"
#include "game/menus/LevelLoader.h"
#include "game/shift/autoplay/AutoPlayer.h"
#include "support/EngineFixture.h"
#include "support/HeapCounter.h"
#include "support/SteadyFrames.h"

namespace {

// The first customers have come in and ordered by then.
constexpr int warmUpFrames = 30 * 60;
constexpr int measuredFrames = 20 * 60;

constexpr int growingFramesAllowed = 2;

struct Played {
    int steadyFrames = 0;
    int allocatingSteadyFrames = 0;
    std::uint64_t steadyAllocations = 0;
    std::uint64_t momentAllocations = 0;
};

class ShiftFrameAllocationTest : public testsupport::EngineTest,
                                 public ::testing::WithParamInterface<AutoPlayMode> {
protected:
    ShiftFrameAllocationTest() { content::RegisterContent(engine); }

    // Seven customers at difficulty 2, launched as the main menu does, then played.
    Played Play(AutoPlayMode mode) {
        Played played;
        MealManager::allCatagories.back()->LoadAsLevel(2);
        for (int i = 0; i < 600 && engine.ActiveSceneName() != LevelLoader::gameSceneName; ++i) {
            Step();
        }
        EXPECT_EQ(engine.ActiveSceneName(), LevelLoader::gameSceneName);
        engine.CreateObject("AutoPlayer").AddComponent<AutoPlayer>()->mode = mode;
        Step(warmUpFrames);
        testsupport::SteadyFrames steady(engine);
        for (int i = 0; i < measuredFrames; ++i) {
            const std::uint64_t before = testsupport::HeapAllocations();
            Step();
            const std::uint64_t made = testsupport::HeapAllocations() - before;
            if (steady.Next(engine)) {
                ++played.steadyFrames;
                played.allocatingSteadyFrames += made > 0 ? 1 : 0;
                played.steadyAllocations += made;
            } else {
                played.momentAllocations += made;
            }
        }
        return played;
    }
};

TEST_P(ShiftFrameAllocationTest, SteadyFramesAllocateNothing) {
    const Played played = Play(GetParam());
    // Most frames are steady, and the moments in between did allocate: the count is live.
    EXPECT_GT(played.steadyFrames, measuredFrames / 2);
    EXPECT_GT(played.momentAllocations, 0u);
    EXPECT_LE(played.allocatingSteadyFrames, growingFramesAllowed)
        << played.steadyAllocations << " allocations over " << played.steadyFrames
        << " steady frames";
}

INSTANTIATE_TEST_SUITE_P(Modes, ShiftFrameAllocationTest,
                         ::testing::Values(AutoPlayMode::win, AutoPlayMode::mistakes,
                                           AutoPlayMode::idle),
                         [](const ::testing::TestParamInfo<AutoPlayMode>& info) {
                             for (const auto& [name, mode] : autoPlayModeNames) {
                                 if (mode == info.param) {
                                     return std::string(name);
                                 }
                             }
                             return std::string("other");
                         });

}  // namespace
