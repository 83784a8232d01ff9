/*
 * Makes the scene objects for the two halves of a dialogue: each handler asks GameResources for a
 * fresh instance and returns the component found on it. The shared helpers deal with failure, so a
 * handler returns null instead of a half-usable bubble or sheet. The path travels along only to
 * name the template in the log.
 */
#include "game/shift/dialogue/QuestionHandlers.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "engine/util/Log.h"
#include "game/common/GameResources.h"
#include "game/shift/dialogue/AnswerSheet.h"
#include "game/shift/dialogue/CustomerQuestionPopup.h"

namespace {

// The component T on a fresh instance; an instance without one is content gone wrong: it is
// logged and thrown away. A missing template was logged by GameResources.
template <class T>
T* TakeFrom(engine::Object* instance, std::string_view path, const char* typeName) {
    if (instance == nullptr) {
        return nullptr;
    }
    if (T* found = instance->GetComponent<T>()) {
        return found;
    }
    engine::Log::Error(std::string(path) + ": the template has no " + typeName +
                       " on its root; the bubble is left out");
    // The whole instance goes, not just the reference to it, or an object nobody controls would
    // stay in the scene.
    engine::Engine::Current().Destroy(instance);
    return nullptr;
}

CustomerQuestionPopup* Bubble(engine::Object* instance, std::string_view path) {
    return TakeFrom<CustomerQuestionPopup>(instance, path, "CustomerQuestionPopup");
}

CustomerQuestionPopup* BubbleSaying(engine::Object* instance, std::string_view path,
                                    const std::string& text) {
    CustomerQuestionPopup* popup = Bubble(instance, path);
    engine::Text* label = popup != nullptr ? popup->popupText.Get() : nullptr;
    // A bubble without a text label is still returned, just with nothing written on it.
    if (label != nullptr) {
        label->text = text;
    }
    return popup;
}

}  // namespace

CustomerQuestionPopup* StringQuestionHandler::CreateQuestionPopup() {
    return BubbleSaying(GameResources::GetCustomerQuestionBubble(),
                        GameResources::customerQuestionBubblePath, question);
}

// The text comes from the inherited `question`; only the template differs from the plain bubble.
CustomerQuestionPopup* OrderQuestionHandler::CreateQuestionPopup() {
    return BubbleSaying(GameResources::GetOrderBubble(), GameResources::orderBubblePath, question);
}

CustomerQuestionPopup* ReminderQuestionHandler::CreateQuestionPopup() {
    // Uses Bubble and not BubbleSaying, as there is no text to write over the template's.
    return Bubble(GameResources::GetReminderBubble(), GameResources::reminderBubblePath);
}

CustomerQuestionPopup* StringMistakeQuestionHandler::CreateQuestionPopup() {
    return BubbleSaying(GameResources::GetPointingOutMistakeBubble(),
                        GameResources::pointingOutMistakeBubblePath, question);
}

AnswerSheet* OkAnswerHandler::CreateAnswerSheet() {
    return TakeFrom<AnswerSheet>(GameResources::GetOkAnswerBubble(),
                                 GameResources::okAnswerBubblePath, "AnswerSheet");
}

AnswerSheet* YesNoAnswerHandler::CreateAnswerSheet() {
    // The sheet is the same whichever answer is right; that stays in this handler and is read
    // through rightAnswer.
    return TakeFrom<AnswerSheet>(GameResources::GetYesNoAnswerBubble(),
                                 GameResources::yesNoAnswerBubblePath, "AnswerSheet");
}
