#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class Object;
struct Picture;
}  // namespace engine

// The one place that knows the resource paths of the object templates the game instantiates at
// run time. Each template is loaded on first use and kept for the rest of the process; every
// call returns a fresh instance, owned by the scene that is active then.
//
// A path without a registered template is a content error: the engine logs it, naming the
// path, and the accessor returns nullptr. Returned pointers are borrowed for the calling step;
// keep a Ref to hold on to the object.
class GameResources {
public:
    static constexpr std::string_view customerQuestionBubblePath =
        "Prefabs/QuestionAnswer/CustomerQuestionBubble";
    static constexpr std::string_view orderBubblePath = "Prefabs/QuestionAnswer/OrderBubble";
    static constexpr std::string_view reminderBubblePath = "Prefabs/QuestionAnswer/ReminderBubble";
    static constexpr std::string_view pointingOutMistakeBubblePath =
        "Prefabs/QuestionAnswer/PointingOutMistakeBubble";
    static constexpr std::string_view foodTrayPath = "Prefabs/QuestionAnswer/FoodTray";
    static constexpr std::string_view yesNoAnswerBubblePath =
        "Prefabs/QuestionAnswer/YesNoAnswerHolder";
    static constexpr std::string_view okAnswerBubblePath = "Prefabs/QuestionAnswer/AnswerHolder";
    static constexpr std::string_view customerPath = "Prefabs/People/Customer";
    static constexpr std::string_view textPopupPath = "Prefabs/UI/PopupText";
    static constexpr std::string_view mealContainerPath = "Prefabs/Food/MealContainer";
    static constexpr std::string_view gameUIPath = "Prefabs/UI/GameUI";
    static constexpr std::string_view timerPath = "Prefabs/UI/Timer";
    static constexpr std::string_view customerCharactersFolder = "Prefabs/People/Characters";
    static constexpr std::string_view transitionManagerPath = "Prefabs/UI/Transition";
    static constexpr std::string_view audioManagerPath = "Audio/AudioManager";
    static constexpr std::string_view faceSpritesFolder = "Sprites/Face/CustomerFaces/";

    // New root objects of the active scene, with the template's own placement.
    static engine::Object* GetCustomerQuestionBubble();
    static engine::Object* GetOrderBubble();
    static engine::Object* GetReminderBubble();
    static engine::Object* GetPointingOutMistakeBubble();
    static engine::Object* GetFoodTray();
    static engine::Object* GetYesNoAnswerBubble();
    static engine::Object* GetOkAnswerBubble();
    static engine::Object* GetCustomer();
    static engine::Object* GetTextPopup();
    static engine::Object* GetMealContainer();
    static engine::Object* GetGameUI();
    static engine::Object* GetTimer();
    static engine::Object* GetTransitionManager();
    static engine::Object* GetAudioManager();

    // A copy of one character template of the folder, drawn uniformly, as a child of `parent`
    // with its placement taken relative to `parent`. The folder is read once per process, so
    // templates registered later never appear. An empty folder logs an error and gives nullptr.
    static engine::Object* GetRandomCustomerCharchter(engine::Object& parent);

    // Every picture in the faces folder, read once per process; the same array on every call.
    // Pictures that fail to load are logged and left out.
    static const std::vector<std::shared_ptr<const engine::Picture>>& GetFaceSprites();
};
