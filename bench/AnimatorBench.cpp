/*
 * Times engine frames with 50 animated characters and counts the heap allocations made in them.
 * The characters share one controller with two clips, whose tracks find the parts by path, so the
 * object names built here must match the paths in kParts. A flag flipped at staggered frames
 * drives the transitions, and a warm-up keeps start-up work out of the figures.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "bench/BenchSupport.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "support/HeapCounter.h"

namespace {

constexpr int kCharacters = 50;
constexpr float kStep = 1.0f / 60.0f;

// Ten objects a character: the root and nine parts, each part turned by both clips.
constexpr std::array<const char*, 9> kParts = {"Body",
                                               "Body/LegL",
                                               "Body/LegR",
                                               "Body/Spine",
                                               "Body/Spine/ArmL",
                                               "Body/Spine/ArmR",
                                               "Body/Spine/Neck",
                                               "Body/Spine/Neck/Head",
                                               "Body/Spine/Neck/Head/Hat"};

// The axis must have unit length, as angleAxis does not normalize it.
glm::quat Turn(float degrees, glm::vec3 axis) {
    return glm::angleAxis(glm::radians(degrees), axis);
}

// Gives every part a track that swings from -swing to +swing at half the length and back. The
// first and last keys are equal, so a repeat has no jump. Walk, with length 1 and swing 25, has
// keys of -25, 25 and -25 degrees at 0, 0.5 and 1 s. Parts at even indexes turn about x, the
// others about z.
std::shared_ptr<engine::AnimationClip> Clip(const char* name, float length, float swing) {
    auto clip = std::make_shared<engine::AnimationClip>(name, length, true);
    for (std::size_t i = 0; i < kParts.size(); ++i) {
        const glm::vec3 axis = i % 2 == 0 ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
        engine::AnimationClip::Track track{kParts[i],
                                           std::nullopt,
                                           {{0.0f, Turn(-swing, axis)},
                                            {length * 0.5f, Turn(swing, axis)},
                                            {length, Turn(-swing, axis)}}};
        // The first part, "Body", also bobs from height 1 to 1.05 and back; the other tracks leave
        // position unset.
        if (i == 0) {
            track.position = engine::AnimationClip::PositionCurves::Linear(
                {{0.0f, {0, 1, 0}}, {length * 0.5f, {0, 1.05f, 0}}, {length, {0, 1, 0}}});
        }
        clip->AddTrack(std::move(track));
    }
    return clip;
}

std::shared_ptr<const engine::AnimatorController> Controller() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddBool("walking");
    c->AddState("Idle", Clip("Idle", 2.0f, 3.0f));
    auto walk = Clip("Walk", 1.0f, 25.0f);
    // Over the clip's one second the root moves 1.2 units along z and turns 10 degrees about y.
    // Unlike the part tracks, this does not return to its start, so walkers keep advancing.
    walk->SetRootMotion(
        {"",
         engine::AnimationClip::PositionCurves::Linear({{0.0f, {0, 0, 0}}, {1.0f, {0, 0, 1.2f}}}),
         {{0.0f, Turn(0, {0, 1, 0})}, {1.0f, Turn(10, {0, 1, 0})}}});
    c->AddState("Walk", walk);
    // The two transitions test opposite values of one flag, so a character heads for one state at
    // a time. A cross-fade of 0.25 s spans 15 frames of kStep.
    c->AddTransition("Idle", "Walk", {{"walking", true}}, {.duration = 0.25f});
    c->AddTransition("Walk", "Idle", {{"walking", false}}, {.duration = 0.25f});
    return c;
}

// Root plus the parts in kParts, each under the part its path names before the last "/".
engine::Object& BuildCharacter(engine::Engine& e, int index) {
    engine::Object& root = e.CreateObject("Customer" + std::to_string(index));
    root.transform.SetLocalPosition({static_cast<float>(index), 0, 0});
    std::vector<engine::Object*> made;
    for (const char* path : kParts) {
        const std::string_view p(path);
        const auto slash = p.rfind('/');
        engine::Object* parent = &root;
        for (std::size_t i = 0; i < made.size() && slash != std::string_view::npos; ++i) {
            // For "Body/Spine/ArmL" the text before the last slash is "Body/Spine", entry 3 of
            // kParts, so made[3] becomes the parent and the child is named "ArmL". "Body" has no
            // slash and stays under the root. Parents must come before their children in kParts,
            // since the search covers just the parts already made.
            if (p.substr(0, slash) == kParts[i]) {
                parent = made[i];
            }
        }
        made.push_back(&e.CreateChild(
            *parent, std::string(slash == std::string_view::npos ? p : p.substr(slash + 1))));
    }
    return root;
}

// Every character switches between idling and walking once a second, at its own moment, so
// some cross-fade in most frames; walkers move by root motion.
void BM_Animator_50Characters10Parts(benchmark::State& state) {
    const auto dataDir = mtbench::MakeDataDir();
    {
        // The inner block destroys the engine before its data folder is removed.
        engine::Engine e{engine::EngineConfig{dataDir.string(), 1}};
        const auto controller = Controller();
        std::vector<engine::Animator*> animators;
        for (int i = 0; i < kCharacters; ++i) {
            auto* animator = BuildCharacter(e, i).AddComponent<engine::Animator>();
            animator->SetController(controller);
            animator->applyRootMotion = true;
            animators.push_back(animator);
        }
        std::uint64_t frame = 0;
        auto step = [&] {
            for (int i = 0; i < kCharacters; ++i) {
                // Each character walks for 60 frames and idles for 60, shifted by its index:
                // character 0 stops walking at frame 60, character 10 at frame 50.
                animators[static_cast<std::size_t>(i)]->SetBool(
                    "walking", (frame + static_cast<std::uint64_t>(i)) % 120 < 60);
            }
            e.Frame(kStep);
            ++frame;
        };
        // Start and binding run in the first frame; the rest reaches every transition once.
        for (int i = 0; i < 240; ++i) {
            // 240 frames are two full cycles of walking and idling.
            step();
        }

        // Read after the warm-up, so allocations for start and binding are not counted.
        const std::uint64_t allocsBefore = testsupport::HeapAllocations();
        for (auto _ : state) {
            step();
            // Makes the compiler assume that memory is read here, so the frame's writes cannot be
            // optimized away.
            benchmark::ClobberMemory();
        }
        const std::uint64_t allocs = testsupport::HeapAllocations() - allocsBefore;

        // An item is one character updated for one frame, so the reported rate is characters per
        // second.
        state.SetItemsProcessed(state.iterations() * kCharacters);
        // kAvgIterations divides the total by the number of iterations, which gives allocations
        // per frame.
        state.counters["allocs_per_iter"] =
            benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
    }
    mtbench::RemoveDataDir(dataDir);
}

}  // namespace

BENCHMARK(BM_Animator_50Characters10Parts);
