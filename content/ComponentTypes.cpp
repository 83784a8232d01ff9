#include "content/ComponentTypes.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/documents/ComponentType.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/StaticBatch.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/audio/BGMusic.h"
#include "game/common/ScaleOverTime.h"
#include "game/common/UISafeArea.h"
#include "game/localisation/LanguageChoiceManager.h"
#include "game/localisation/SetLocalizedText.h"
#include "game/menus/GameSelectionScreen.h"
#include "game/menus/TransitionManager.h"
#include "game/service/IntializationScript.h"
#include "game/service/LoadingManager.h"
#include "game/service/MenuGetter.h"
#include "game/service/ResturantLoginManager.h"

namespace content {

// Documents name component types by these names. A type without a Describe has no fields.
void RegisterComponentTypes() {
    using engine::ComponentTypes;
    // Engine: UI.
    ComponentTypes::Register<engine::RectTransform>("RectTransform");
    ComponentTypes::Register<engine::Canvas>("Canvas");
    ComponentTypes::Register<engine::CanvasScaler>("CanvasScaler");
    ComponentTypes::Register<engine::Graphic>("Graphic");
    ComponentTypes::Register<engine::Image>("Image");
    ComponentTypes::Register<engine::Text>("Text");
    ComponentTypes::Register<engine::Button>("Button");
    ComponentTypes::Register<engine::InputField>("InputField");
    ComponentTypes::Register<engine::ScrollRect>("ScrollRect");
    ComponentTypes::Register<engine::RectMask>("RectMask");
    // Engine: world, physics, sound.
    ComponentTypes::Register<engine::Camera>("Camera");
    ComponentTypes::Register<engine::MeshRenderer>("MeshRenderer");
    ComponentTypes::Register<engine::SpriteRenderer>("SpriteRenderer");
    ComponentTypes::Register<engine::TextMesh>("TextMesh");
    ComponentTypes::Register<engine::BoxCollider>("BoxCollider");
    ComponentTypes::Register<engine::SphereCollider>("SphereCollider");
    ComponentTypes::Register<engine::AudioSource>("AudioSource");
    ComponentTypes::Register<engine::AudioListener>("AudioListener");
    // Game.
    ComponentTypes::Register<UISafeArea>("UISafeArea");
    ComponentTypes::Register<ScaleOverTime>("ScaleOverTime");
    ComponentTypes::Register<SetLocalizedText>("SetLocalizedText");
    ComponentTypes::Register<LanguageChoiceManager>("LanguageChoiceManager");
    ComponentTypes::Register<IntializationScript>("IntializationScript");
    ComponentTypes::Register<ResturantLoginManager>("ResturantLoginManager");
    ComponentTypes::Register<MenuGetter>("MenuGetter");
    ComponentTypes::Register<LoadingManager>("LoadingManager");
    ComponentTypes::Register<GameSelectionScreen>("GameSelectionScreen");
    ComponentTypes::Register<TransitionManager>("TransitionManager");
    ComponentTypes::Register<AudioManager>("AudioManager");
    // The restaurant's content: the room drawn in a few calls, the characters' animation, the
    // shift's music.
    ComponentTypes::Register<engine::StaticBatch>("StaticBatch");
    ComponentTypes::Register<engine::DirectionalLight>("DirectionalLight");
    ComponentTypes::Register<engine::Animator>("Animator");
    ComponentTypes::Register<BGMusic>("BGMusic");
}

}  // namespace content
