/*
 * Gives a customer a random body and keeps its animation flags in step with what it does. Start
 * attaches the body, its animator and the head turning; Update then reads the walk on the parent
 * object to choose between walking and sitting. Talking is set from outside through
 * SetFacingCamera, independent of the other two.
 */
#include "game/shift/customers/CustomerAnimationHandler.h"

#include "engine/anim/AnimationDocuments.h"
#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "game/common/Extentions.h"
#include "game/common/GameResources.h"
#include "game/common/MoveTowardsOverTime.h"
#include "game/shift/customers/CharacterFaceCamera.h"

namespace {

// Closer than this to the seat counts as seated, as the walk itself snaps there.
constexpr float seatedDistance = 0.02f;

}  // namespace

engine::Object* CustomerAnimationHandler::charchter() const {
    return _charchter.Get();
}

engine::Animator* CustomerAnimationHandler::animator() const {
    return _animator.Get();
}

// May be called before Start: the value is kept, and Start hands it to the head and the animator
// once they exist.
void CustomerAnimationHandler::SetFacingCamera(bool value) {
    _facingCamera = value;
    if (CharacterFaceCamera* head = charFaceCamera.Get()) {
        head->SetEnabled(value);
    }
    if (engine::Animator* body = _animator.Get()) {
        body->SetBool("Talking", value);
    }
}

void CustomerAnimationHandler::Start() {
    engine::Object* body = GameResources::GetRandomCustomerCharchter(object());
    if (body == nullptr) {
        return;  // logged by the catalogue; the customer plays on without a body
    }
    _charchter = body->ref();
    body->transform.SetLocalPosition(glm::vec3(0.0f));
    // A body with its own animator keeps it as it is; animatorController is used only for one
    // added here.
    engine::Animator* player = body->GetComponent<engine::Animator>();
    if (player == nullptr) {
        player = body->AddComponent<engine::Animator>();
        player->SetController(engine::Animations::Controller(animatorController));
    }
    _animator = engine::Ref(player);
    // A body without a part named Neck still animates but never turns its head.
    if (engine::Object* neck = Extentions::FindDeepChild(*body, "Neck")) {
        auto* head = neck->AddComponent<CharacterFaceCamera>();
        head->SetEnabled(_facingCamera);
        charFaceCamera = engine::Ref(head);
    }
    if (engine::Object* customer = object().parent()) {
        walk = engine::Ref(customer->GetComponent<MoveTowardsOverTime>());
    }
    player->SetBool("Talking", _facingCamera);
}

void CustomerAnimationHandler::Update() {
    engine::Animator* body = _animator.Get();
    if (body == nullptr) {
        return;
    }
    if (!walk) {
        // The customer's walk is added in its own start step, which may come after this one.
        if (engine::Object* customer = object().parent()) {
            walk = engine::Ref(customer->GetComponent<MoveTowardsOverTime>());
        }
    }
    const MoveTowardsOverTime* mover = walk.Get();
    const bool walking = mover != nullptr && glm::distance(mover->object().transform.position(),
                                                           mover->targetPos) >= seatedDistance;
    body->SetBool("Walking", walking);
    // Without a walk both flags are false. With one, 0.5 from the target is walking and 0.01 is
    // sitting, so the two are never true together.
    body->SetBool("Sitting", mover != nullptr && !walking);
}

void CustomerAnimationHandler::Describe(engine::ComponentType<CustomerAnimationHandler>& type) {
    type.Field("animatorController", &CustomerAnimationHandler::animatorController)
        .Setter("facingCamera", &CustomerAnimationHandler::SetFacingCamera);
}
