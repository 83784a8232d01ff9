#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/RootMotion.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {

class Object;
template <class T>
class ComponentType;

// Plays an AnimatorController on its object and the parts below it.
//
// Every step runs in Update, so that LateUpdate components (a head turning towards the player)
// override the parts it wrote. A step, with the scaled time step (a paused game leaves the pose
// as it is):
//  1. the current state's time advances by the step times its speed (and, while cross-fading,
//     the old state's time and the fade's);
//  2. when no cross-fade runs (the step that ends one does not start another), the first
//     transition that matches is taken: from the current state or any state, all its
//     conditions hold, its exit time (if any) is reached, and it does not lead into the
//     current state;
//  3. the parts get the current state's pose, while cross-fading mixed from the old state's
//     pose. A part only one of the two animates fades from or to the local placement it had
//     when it was bound; a part neither animates is left alone;
//  4. the root track's movement goes to the object's RootMotionReceiver if it has an enabled
//     one, else onto the object itself when applyRootMotion is set, else nowhere.
//
// Parts are bound by path once, at the first step after the controller was set, and held as
// Refs: a part destroyed later is skipped, a part made later is not seen. A path that leads
// nowhere is logged once at binding and its tracks are ignored. The receiver is looked up at
// the first step and again whenever the object's components change (their number or its last
// one), which costs two reads a step.
class Animator : public Component {
public:
    // Documents name the controller by its document ("controller": "Character", see
    // AnimationDocuments.h); one that cannot be read is logged and leaves the object still.
    static void Describe(ComponentType<Animator>& type);

    // Move the object by the root track when no receiver takes the motion over.
    bool applyRootMotion = false;

    // Starts over in the controller's first state with its parameters' defaults.
    void SetController(std::shared_ptr<const AnimatorController> controller);

    // An unknown name is logged once per name and otherwise ignored (reads as false).
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    // The state playing, or the one being faded to; empty without a controller.
    const std::string& currentStateName() const;
    // Plays of the current state's clip so far (see AnimationClip::NormalizedTime).
    float normalizedTime() const;
    bool isInTransition() const { return fading; }

protected:
    void Update() override;

private:
    static constexpr std::uint32_t unbound = 0xffffffffu;
    static constexpr std::uint8_t positionChannel = 1;
    static constexpr std::uint8_t rotationChannel = 2;

    struct Binding {
        Ref<Object> part;
        glm::vec3 restPosition{0.0f};
        glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    struct PartPose {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        std::uint8_t channels = 0;
    };

    void Bind();
    AnimationClip::Placement Advance(float dt);
    void TakeTransition();
    double Played(std::size_t state, double time) const;
    AnimationClip::Placement RootDelta(std::size_t state, double from, double to) const;
    void SamplePose(std::size_t state, double time, std::vector<PartPose>& poses) const;
    void WritePose();
    RootMotionReceiver* Receiver();
    void HandOver(const AnimationClip::Placement& motion);
    bool Unknown(std::string_view name) const;

    std::shared_ptr<const AnimatorController> ctrl;
    std::vector<std::uint8_t> values;

    std::size_t current = 0;
    double currentTime = 0.0;
    bool fading = false;
    std::size_t previous = 0;
    double previousTime = 0.0;
    float fadeElapsed = 0.0f;
    float fadeDuration = 0.0f;

    bool bound = false;
    bool posed = false;
    std::vector<Binding> bindings;
    // Per state, per track of its clip: the binding it writes, or `unbound`.
    std::vector<std::vector<std::uint32_t>> trackBindings;
    // Scratch for one step's poses, sized at binding so steps allocate nothing.
    std::vector<PartPose> fromPoses;
    std::vector<PartPose> toPoses;

    Ref<RootMotionReceiver> receiver;
    std::size_t seenComponentCount = 0;
    HandleId seenLastComponent;

    mutable std::vector<std::string> reportedNames;
};

}  // namespace engine
