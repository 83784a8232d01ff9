#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Animator;
class Object;
template <class T>
class ComponentType;
}  // namespace engine

class CharacterFaceCamera;
class MoveTowardsOverTime;

// A customer's body: one of the character templates drawn at random, its animation driven by
// what the customer does (walking to its seat, sitting, talking while a bubble shows), and its
// head turned to the camera while it talks.
class CustomerAnimationHandler : public engine::Component {
public:
    static void Describe(engine::ComponentType<CustomerAnimationHandler>& type);

    // The animation set played when the body brings no animator of its own.
    std::string animatorController = "Character";
    engine::Ref<CharacterFaceCamera> charFaceCamera;
    bool _facingCamera = false;

    bool facingCamera() const { return _facingCamera; }
    // Turns the head to the camera and plays the talking animation, or stops both.
    void SetFacingCamera(bool value);

    engine::Object* charchter() const;
    engine::Animator* animator() const;

protected:
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::Object> _charchter;
    engine::Ref<engine::Animator> _animator;
    // The customer's walk to its seat, if it is on its way.
    engine::Ref<MoveTowardsOverTime> walk;
};
