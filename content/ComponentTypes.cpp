#include "content/ComponentTypes.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/documents/ComponentType.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/FigureBatch.h"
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
#include "game/audio/MuteButton.h"
#include "game/camera/CameraFillZoomSpot.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraRelativePosition.h"
#include "game/camera/CameraTableZoom.h"
#include "game/camera/CutSceneCamera.h"
#include "game/camera/CutSceneTarget.h"
#include "game/camera/FaceCamera.h"
#include "game/camera/PlayerSliding.h"
#include "game/camera/ZoomSpot.h"
#include "game/common/ImageAspectFill.h"
#include "game/common/MoveCurveAnimation.h"
#include "game/common/MoveOverTime.h"
#include "game/common/OrderList.h"
#include "game/common/OrderListCell.h"
#include "game/common/ScaleOverTime.h"
#include "game/common/UISafeArea.h"
#include "game/input/ButtonEvent.h"
#include "game/input/UIGraphicRaycastCatcher.h"
#include "game/input/UnitTouchController.h"
#include "game/localisation/LanguageChoiceManager.h"
#include "game/localisation/SetLocalizedText.h"
#include "game/menus/ComingSoonNotice.h"
#include "game/menus/GameSelectionScreen.h"
#include "game/menus/MainMenuCatagoryCell.h"
#include "game/menus/MainMenuDifficultyButtonChoice.h"
#include "game/menus/MainMenuDifficultyChooser.h"
#include "game/menus/MainMenuManager.h"
#include "game/menus/TransitionManager.h"
#include "game/menus/dev/CheatHiddenButton.h"
#include "game/menus/dev/DeveloperPanel.h"
#include "game/menus/dev/HiddenTapArea.h"
#include "game/service/IntializationScript.h"
#include "game/service/LoadingManager.h"
#include "game/service/MenuGetter.h"
#include "game/service/ResturantLoginManager.h"
#include "game/shift/LevelController.h"
#include "game/shift/autoplay/AutoPlayer.h"
#include "game/shift/customers/CharacterFaceCamera.h"
#include "game/shift/customers/Customer.h"
#include "game/shift/customers/CustomerAnimationHandler.h"
#include "game/shift/customers/CustomerManager.h"
#include "game/shift/customers/CustomerQuestionHandler.h"
#include "game/shift/customers/ResturantManager.h"
#include "game/shift/customers/Table.h"
#include "game/shift/customers/WillingToWaitTimer.h"
#include "game/shift/dialogue/AnswerSheet.h"
#include "game/shift/dialogue/BubbleFraming.h"
#include "game/shift/dialogue/CustomerQuestionPopup.h"
#include "game/shift/dialogue/CustomerQuestionTimer.h"
#include "game/shift/dialogue/QuestionManager.h"
#include "game/shift/dialogue/QuestionsAsker.h"
#include "game/shift/hud/EndScreenManager.h"
#include "game/shift/hud/GUIController.h"
#include "game/shift/hud/ScoreLabels.h"
#include "game/shift/hud/TextToCustomersServed.h"
#include "game/shift/kitchen/DraggableFood.h"
#include "game/shift/kitchen/FoodPoint.h"
#include "game/shift/kitchen/FoodTable.h"
#include "game/shift/kitchen/FoodTray.h"
#include "game/shift/kitchen/KitchenTV.h"
#include "game/shift/kitchen/KitchenTVCell.h"
#include "game/shift/kitchen/MealContainer.h"
#include "game/shift/kitchen/OneShotTriggers.h"
#include "game/shift/kitchen/TrayBackButton.h"
#include "game/shift/popups/DisappearOverTimeText.h"
#include "game/shift/popups/PopupCreator.h"
#include "game/shift/tablet/OrderAppManager.h"
#include "game/shift/tablet/OrdersComputer.h"
#include "game/shift/tablet/TabletScreen.h"
#include "game/shift/tutorial/TutorialStatements.h"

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
    // Presses on the world, and the UI that shields it.
    ComponentTypes::Register<UnitTouchController>("UnitTouchController");
    ComponentTypes::Register<UIGraphicRaycastCatcher>("UIGraphicRaycastCatcher");

    // The restaurant camera.
    ComponentTypes::Register<CameraManager>("CameraManager");
    ComponentTypes::Register<PlayerSliding>("PlayerSliding");
    ComponentTypes::Register<CameraTableZoom>("CameraTableZoom");
    ComponentTypes::Register<ZoomSpot>("ZoomSpot");
    ComponentTypes::Register<CameraFillZoomSpot>("CameraFillZoomSpot");
    ComponentTypes::Register<CutSceneCamera>("CutSceneCamera");
    ComponentTypes::Register<CutSceneTarget>("CutSceneTarget");
    ComponentTypes::Register<CameraRelativePosition>("CameraRelativePosition");
    ComponentTypes::Register<FaceCamera>("FaceCamera");

    // The shift's bubbles: speech bubbles, their countdowns and gauges, answer sheets, the
    // tutorial's sentences, and the world controls inside bubbles.
    ComponentTypes::Register<ButtonEvent>("ButtonEvent");
    ComponentTypes::Register<WillingToWaitTimer>("WillingToWaitTimer");
    ComponentTypes::Register<CustomerQuestionPopup>("CustomerQuestionPopup");
    ComponentTypes::Register<CustomerQuestionTimer>("CustomerQuestionTimer");
    ComponentTypes::Register<BubbleFraming>("BubbleFraming");
    ComponentTypes::Register<AnswerSheet>("AnswerSheet");
    ComponentTypes::Register<YesNoAnswerSheet>("YesNoAnswerSheet");
    ComponentTypes::Register<QuestionManager>("QuestionManager");
    ComponentTypes::Register<QuestionsAsker>("QuestionsAsker");
    ComponentTypes::Register<TutorialStatements>("TutorialStatements");
    ComponentTypes::Register<Statement>("Statement");
    // The shift's controller, HUD, end screen and pop-ups.
    ComponentTypes::Register<LevelController>("LevelController");
    ComponentTypes::Register<EndScreenManager>("EndScreenManager");
    ComponentTypes::Register<GUIController>("GUIController");
    ComponentTypes::Register<TextToCustomersServed>("TextToCustomersServed");
    ComponentTypes::Register<TextToMistakeCount>("TextToMistakeCount");
    ComponentTypes::Register<TextToNumberOfOrders>("TextToNumberOfOrders");
    ComponentTypes::Register<TextToTotalTip>("TextToTotalTip");
    ComponentTypes::Register<MistakesVisualizer>("MistakesVisualizer");
    ComponentTypes::Register<MuteButton>("MuteButton");
    ComponentTypes::Register<PopupCreator>("PopupCreator");
    ComponentTypes::Register<DisappearOverTimeText>("DisappearOverTimeText");
    ComponentTypes::Register<MoveOverTime>("MoveOverTime");
    // The restaurant's content: the room drawn in a few calls, the characters' animation, the
    // shift's music.
    ComponentTypes::Register<engine::StaticBatch>("StaticBatch");
    ComponentTypes::Register<engine::FigureBatch>("FigureBatch");
    ComponentTypes::Register<engine::DirectionalLight>("DirectionalLight");
    ComponentTypes::Register<engine::Animator>("Animator");
    ComponentTypes::Register<BGMusic>("BGMusic");
    // The shift's kitchen, plates and ordering tablet.
    ComponentTypes::Register<OrderList>("OrderList");
    ComponentTypes::Register<OrderListCell>("OrderListCell");
    ComponentTypes::Register<ImageAspectFill>("ImageAspectFill");
    ComponentTypes::Register<KitchenTV>("KitchenTV");
    ComponentTypes::Register<KitchenTVCell>("KitchenTVCell");
    ComponentTypes::Register<FoodPoint>("FoodPoint");
    ComponentTypes::Register<FoodTable>("FoodTable");
    ComponentTypes::Register<FoodTray>("FoodTray");
    ComponentTypes::Register<TrayBackButton>("TrayBackButton");
    ComponentTypes::Register<DraggableFood>("DraggableFood");
    ComponentTypes::Register<MealContainer>("MealContainer");
    ComponentTypes::Register<EventOnFoodOrdered>("EventOnFoodOrdered");
    ComponentTypes::Register<EventOnFoodRequested>("EventOnFoodRequested");
    ComponentTypes::Register<EventOnFoodPickup>("EventOnFoodPickup");
    ComponentTypes::Register<EventOnBackClicked>("EventOnBackClicked");
    ComponentTypes::Register<OrdersComputer>("OrdersComputer");
    ComponentTypes::Register<OrderAppManager>("OrderAppManager");
    ComponentTypes::Register<TabletScreen>("TabletScreen");
    // The shift's customers: the spawner, the restaurant's tables, the customers with their
    // dialogue and bodies.
    ComponentTypes::Register<CustomerManager>("CustomerManager");
    ComponentTypes::Register<ResturantManager>("ResturantManager");
    ComponentTypes::Register<Table>("Table");
    ComponentTypes::Register<Customer>("Customer");
    ComponentTypes::Register<CustomerQuestionHandler>("CustomerQuestionHandler");
    ComponentTypes::Register<CustomerAnimationHandler>("CustomerAnimationHandler");
    ComponentTypes::Register<CharacterFaceCamera>("CharacterFaceCamera");
    // The shift's built-in player.
    ComponentTypes::Register<AutoPlayer>("AutoPlayer");
    // The hidden developer panel: its tap area, which draws nothing, and its tools.
    ComponentTypes::Register<HiddenTapArea>("HiddenTapArea");
    ComponentTypes::Register<CheatHiddenButton>("CheatHiddenButton");
    ComponentTypes::Register<DeveloperPanel>("DeveloperPanel");
    // The main menu and its difficulty chooser.
    ComponentTypes::Register<MoveCurveAnimation>("MoveCurveAnimation");
    ComponentTypes::Register<ComingSoonNotice>("ComingSoonNotice");
    ComponentTypes::Register<MainMenuManager>("MainMenuManager");
    ComponentTypes::Register<MainMenuCatagoryCell>("MainMenuCatagoryCell");
    ComponentTypes::Register<MainMenuDifficultyChooser>("MainMenuDifficultyChooser");
    ComponentTypes::Register<MainMenuDifficultyButtonChoice>("MainMenuDifficultyButtonChoice");
}

}  // namespace content
